#pragma once
#include "store/Settings.h"
#include "ui/print/PageComposition.h"
#include "purchasing/OrderEntry.h"
#include "ui/print/ReportViewer.h"
#include "purchasing/Vendors.h"

#include <QDate>
#include <QString>

#include <array>

namespace stockora {

class Database;

// The printed purchasing documents as page compositions on the business page (12540 x 15000
// twips). Building a document reads the database but prints nothing; the printing window
// (ReportViewer) sends the pages.

// The purchase order being entered: its vendor, lines and amounts as the order entry holds
// them, and the header the operator typed.
struct EnteredOrder
{
    QString vendorName;
    VendorRow vendor;    // the vendor's row; Prov holds the province as the window shows it
    QString po;          // "Purchase Order #"
    QString shipMethod;
    QString orderDate;   // the date pickers' values as text
    QString shipDate;
    std::array<QString, 7> amounts; // the amounts as texts, by OrderEntry::Amount
    QList<EntryLine> lines;

    static EnteredOrder fromEntry(const OrderEntry &entry, const OrderHeader &header);
};

// A stored order (" Print" on the purchase-order tab): the order row, its lines in table order,
// the vendor (the first with the order's vendor name; a vendor that no longer exists prints
// empty values) and the company data. Throws DbError (NoCurrentRow when the order is gone).
PageComposition storedOrderPage(Database &db, qint64 orderNo, const AppConfig &config, const TaxConfig &taxes,
                            const QImage &logo);

// The order being entered ("PRINT" in the purchase-order window).
PageComposition enteredOrderPage(const EnteredOrder &order, const AppConfig &config, const TaxConfig &taxes,
                        const QImage &logo);

// The "Product Pricing Report" of an item: writes the item's name into Init.Price (for the
// saved query B_Price), reads the item's best-price row by its name (the first one in table
// order), and lays out the company block, the item's
// picture (pictureName in the database folder's pictures; a missing picture leaves its box
// empty), the five vendor slots, the note lines and today's date. Throws DbError.
PageComposition pricingReport(Database &db, const QString &itemName, const QString &pictureName,
                              const QString &dbFolder, const AppConfig &config, const QDate &today,
                              const QImage &logo);

// The documents as the printing window prints them (ReportViewer::print(services, ...)). The
// database must outlive the printing window; the pages are built when it opens, and a DbError
// then is shown in a plain message box and nothing is printed.
// " Print" on the purchase-order tab: in portrait.
ReportToPrint storedOrderReport(Database &db, qint64 orderNo, const AppConfig &config, const TaxConfig &taxes);
// "PRINT" in the purchase-order window: the order as it is now; orientation unchanged.
ReportToPrint enteredOrderReport(const EnteredOrder &order, const AppConfig &config, const TaxConfig &taxes);
// "Product Pricing Report" for the current item; orientation unchanged.
ReportToPrint pricingReportToPrint(Database &db, const QString &itemName, const QString &pictureName,
                                   const QString &dbFolder, const AppConfig &config, const QDate &today);

// How many order lines fit below the header row of the stored order's line grid.
int storedOrderGridLines();
// How many lines fit into a text column of the entered order's line table.
int enteredOrderColumnLines();

} // namespace stockora
