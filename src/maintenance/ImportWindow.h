#pragma once
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenuBar;

namespace stockora {

class Database;
class DatabaseImport;
class EllipseButton;

// The window "db Import": the source chosen from its menu, the eleven groups to copy with their
// status marks, "START", and the restart question when it closes after an import.
class ImportWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // dest: the current database; destFolder: its folder. The window deletes itself on close.
    ImportWindow(Database &dest, const QString &destFolder, const Services &services, QWidget *parent = nullptr);
    ~ImportWindow() override;

    static inline const QString kRestartQuestion =
        QStringLiteral("To take effects Rivazurod must restart.") + QLatin1Char('\n') + QStringLiteral("Do you want to restart now?");
    // The question asked by "START" (with the pictures' lines when that group is checked).
    static QString startQuestion(bool pictures);
    // The names as the labels show them.
    static QString shortDestination(const QString &path);
    static QString shortSource(const QString &path);

    void chooseSource();
    void start();
    bool importRan() const { return m_ran; }

    QMenuBar *menuBar;
    QAction *sourceAction;
    QGroupBox *selectTables;
    QList<QCheckBox *> groups;
    QList<QLabel *> marks; // "done" or "failed" as accessible name, the reason as tool tip
    EllipseButton *startButton;
    QLabel *fromLabel, *toLabel;

signals:
    // Yes to the restart question: start the program again and end this one.
    void restartProgramRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void setMark(int group, bool ok, const QString &why);

    Database &m_dest;
    QString m_destFile;
    Services m_services;
    std::unique_ptr<DatabaseImport> m_import;
    QString m_source;
    bool m_ran = false;
    bool m_running = false;
};

} // namespace stockora
