#pragma once
#include "maintenance/CsvTransfer.h"
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class CsvImportWindow;
class MainWindow;
class Session;

// The menu's "Import Items (CSV)" and "Export Items (CSV)", and the same pair for customers and
// vendors: a file chosen, then the "Import Items" window over the disabled main window, or the
// file written at once.
class CsvController : public QObject
{
    Q_OBJECT
public:
    CsvController(MainWindow &main, Session &session, const Services &services);

    void importFrom(CsvTransfer::Table table);
    void exportTo(CsvTransfer::Table table);
    CsvImportWindow *window() const;

    static QString importEntry(CsvTransfer::Table table);
    static QString exportEntry(CsvTransfer::Table table);

private:
    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    QPointer<CsvImportWindow> m_window;
};

} // namespace stockora
