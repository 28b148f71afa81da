#pragma once
#include "store/Seams.h"

#include <QString>

namespace stockora {

// The decisions of the start window and the initialisation window, apart from the windows.
class StartupFlow
{
public:
    explicit StartupFlow(const Services &services) : m_services(services) {}

    enum class Outcome {
        LoadMain,     // the database opened: load the main window
        Initialise,   // open the initialisation window
        StayOnSplash, // the operator said No: the start window stays, its "X" ends the program
        Quit,         // a fatal message was shown
    };

    // What the start window does 500 ms after it shows.
    Outcome checkDatabase();

    // The initialisation window's work: finds "GL.mdb" in the current folder (or lets the
    // operator point at one) and writes a fresh "Rivazurod.ini". LoadMain or Quit.
    Outcome initialise(const QString &currentFolder);
    // The workstation's server instead of the shared file: retried while it cannot be reached,
    // laid out when it is empty and the operator agrees.
    Outcome checkServer(const QString &target, const QString &folder);

    // A throw-away open of the database file: it must exist, be a database and hold the
    // program's tables.
    static bool canOpenDatabase(const QString &file, QString *error = nullptr);

    // Rewrites "Rivazurod.ini" through "Rivazurod.tmp" with the program folder as the
    // database folder, keeping every further value.
    static bool switchToLocalDatabase(QString *error = nullptr);

private:
    Services m_services;
};

} // namespace stockora
