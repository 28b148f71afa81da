#pragma once
// The printed sales documents as page compositions on the business page (12540 x 15000 twips):
// the invoice, its duplicate and the packing slip of an order, a customer's statement of
// account and the income report. Building reads the database; SalesPrinting sends the pages.
#include "ui/print/ReportViewer.h"
#include "sales/CustomerOrders.h"
#include "sales/InvoiceOptions.h"
#include "store/Seams.h"
#include "store/Settings.h"
#include "ui/print/PageComposition.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

namespace stockora {

class Database;

enum class SaleDocument { Invoice, Duplicate, PackingSlip };

// What every sales document prints besides its own rows.
struct DocumentSetting
{
    AppConfig config;
    TaxConfig taxes;
    InvoiceOptions options;
    QDate today;
    QImage logo; // null: no logo (also when options.printLogo is off)
};

// Order rows a page of the income report holds (header row aside).
constexpr int IncomeReportRowsPerPage = 35;


// One document of the order as stored: its pages in order. The caller gives the numbers and
// dates first (numberOrderForPrinting). Throws DbError (NoCurrentRow when the order is gone).
QList<PageComposition> saleDocumentPages(Database &db, qint64 orderNo, SaleDocument kind, const DocumentSetting &setting);

// "Print Statement": a customer's orders of every year (the settled ones left off when
// hideSettled) with the overdue ones flagged, and the totals as the statement frame shows them.
struct StatementRequest
{
    QString customer;
    bool hideSettled = false;
    QString note;                  // typed on the sales tab, not stored
    std::array<QString, 9> totals; // NET ... PAYMENT DUE, already formatted
};
QList<PageComposition> statementPages(Database &db, const StatementRequest &request, const DocumentSetting &setting);

// "Print Report": the counted orders one after another, 35 a page, and the totals as the
// income totals grid shows them.
struct IncomeReportRequest
{
    QList<SaleRow> orders;         // the counted orders, in grid order
    std::array<QString, 9> totals; // NET ... Customers - DUE, already formatted
    QDate incomeDate;
};
QList<PageComposition> incomeReportPages(const IncomeReportRequest &request, const DocumentSetting &setting);

// The printing window's sequencing of the sales documents, and which of them closes it.
class SalesPrinting : public QObject
{
    Q_OBJECT
public:
    // setting() is read each time a document prints (the configuration may have changed).
    SalesPrinting(Database &db, const Services &services, std::function<DocumentSetting()> setting,
                  QObject *parent = nullptr);

    // The document whose printing closes the printing window.
    enum class ClosingDocument { Invoice, Duplicate, PackingSlip };
    ClosingDocument closingDocument() const { return m_closing; }

    // The invoice, then the duplicate (PrintCopy) and the packing slip (PrintPackList). False
    // when nothing could be printed (the message has been shown).
    bool printInvoiceSet(qint64 orderNo);
    bool printPackingSlip(qint64 orderNo);
    bool printStatement(const StatementRequest &request);
    bool printIncomeReport(const IncomeReportRequest &request);

    // The printing window of the last document set, while it is open.
    QPointer<ReportViewer> viewer() const { return m_viewer; }

signals:
    // An order was given numbers or dates: the listings showing it are read again.
    void ordersChanged();

private:
    ClosingDocument m_closing = ClosingDocument::Invoice;
    std::optional<DocumentSetting> setting();
    bool number(qint64 orderNo);
    // The order numbered and dated, then the setting its documents print with.
    std::optional<DocumentSetting> numbered(qint64 orderNo);
    ReportToPrint document(qint64 orderNo, SaleDocument kind, const DocumentSetting &setting);
    QPointer<ReportViewer> openViewer(const DocumentSetting &setting, ReportToPrint first);

    Database &m_db;
    Services m_services;
    std::function<DocumentSetting()> m_setting;
    QPointer<ReportViewer> m_viewer;
};

} // namespace stockora
