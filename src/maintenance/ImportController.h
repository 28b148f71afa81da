#pragma once
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class ImportWindow;
class MainWindow;
class Session;

// The menu's "Database Import": the import window over the disabled main window; Yes to its
// restart question starts the program again and ends this one.
class ImportController : public QObject
{
    Q_OBJECT
public:
    ImportController(MainWindow &main, Session &session, const Services &services);
    void open();
    ImportWindow *window() const;
    // The program file started again after an import: the one running now.
    static QString programFile();

private:
    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QPointer<ImportWindow> m_window;
};

} // namespace stockora
