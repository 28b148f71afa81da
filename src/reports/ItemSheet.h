#pragma once
// The item sheet: one HTML page describing an item (the fields the operator ticked, its
// picture, its note and the company's address), written into the program folder with the
// picture beside it, to be moved to a folder or printed.
#include "store/Settings.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace stockora {

namespace ItemSheet {

constexpr int FieldCount = 15;
enum Field {
    ProductId, ProductName, Category, Description, Location, InStock, UnitPrice, Vendor, VendorCatalog,
    VendorPrice, InOrder, OrderNo, OrderDate, Note, Catalog,
};
// The texts of the fields as the window shows them, by Field.
using Values = std::array<QString, FieldCount>;
// Which fields the sheet shows, by Field.
using Choices = std::array<bool, FieldCount>;

// The check box captions, by Field.
QString caption(int field);
// The Parts field each box shows, by Field.
QString partsField(int field);
// The choices of a new user: only the note.
Choices initialChoices();

// The page's fixed pieces T0 to T7.
const QString &templateText(int index);
// The picture of items that have none, expected in the Pictures folder.
inline const QString kNoPicture = QStringLiteral("npa.JPG");

// The file name of an item's sheet: the item name made safe for a file name, + ".html".
QString fileName(const QString &itemName);
// The picture file a sheet shows: the item's own, or kNoPicture.
QString pictureName(const QString &pictureField);

// The page, line by line, each line ending with CR LF. Every value (item fields, currency,
// picture name, company lines) is written as HTML text; the page's own markup as it stands.
QByteArray page(const Values &values, const Choices &choices, const QString &currency, const QString &picture,
                const AppConfig &company);

struct Written
{
    QString sheet;   // the page
    QString picture; // the picture copied beside it
};
// Copies the picture from the Pictures folder of dbFolder into folder (replacing a copy left
// there earlier) and writes the page there (replacing an older one). False, with the reason in
// *error, when the picture is missing or a file cannot be written; nothing is written then.
bool write(const QString &folder, const QString &dbFolder, const Values &values, const Choices &choices,
           const QString &currency, const QString &pictureField, const AppConfig &company, Written *out,
           QString *error);

} // namespace ItemSheet

} // namespace stockora
