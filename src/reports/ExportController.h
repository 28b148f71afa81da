#pragma once
// Puts the item sheet's export on the main window's export tab: the fields of the current
// item, "Export Html" into a chosen folder and "Print", and the clean-up of printed sheets
// when the operator changes tab.
#include "reports/ItemSheet.h"
#include "store/Seams.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace stockora {

class ExportTab;
class FieldBinder;
class MainWindow;
class Session;

class ExportController : public QObject
{
    Q_OBJECT
public:
    ExportController(MainWindow &main, Session &session, const Services &services);
    // A printed sheet not yet cleaned up goes with the window (a restart, the end).
    ~ExportController() override;

    // Made when the tab first shows.
    ExportTab *tab();

    // "Export Html" and "Print".
    void exportHtml();
    void print();
    // The files of the last print, deleted at the next change of tab.
    QStringList printedFiles() const { return m_printed; }

private:
    // Writes the sheet of the current item into the program folder; false (with a message)
    // when it could not.
    bool writeSheet(ItemSheet::Written *written);
    void showPicture();
    void onTabLeaving();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QPointer<ExportTab> m_tab;
    FieldBinder *m_binder = nullptr;
    QStringList m_printed;
};

} // namespace stockora
