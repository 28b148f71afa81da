/*
 * Builds and writes the item sheet. kCaptions and kFields name each Field for the check boxes and
 * the Parts columns. page assembles the HTML from eight fixed template pieces, one row per ticked
 * field and the company's lines, with every value escaped through html::text. write finds or
 * creates the picture, copies it next to the sheet and then saves the page through QSaveFile.
 * Callers fill Values and Choices and call write, which calls page.
 */
#include "reports/ItemSheet.h"

#include "items/ItemPictures.h"
#include "ui/HtmlText.h"

#include <QDir>
#include <QColor>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace stockora::ItemSheet {

namespace {

// Both tables are indexed by Field, so their order must match the enum; each holds FieldCount
// entries.
const char *const kCaptions[FieldCount] = {
    "Product ID", "Product Name", "Category", "Description", "Location", "In Stock Qty", "Unit Price", "Vendor",
    "Vendor Catalog Nr.", "Vendor Price", "On Order Qty", "Order Nr.", "Order Date", "Note", "Item Nr.(Catalog)",
};
const char *const kFields[FieldCount] = {
    "PartID", "PartName", "Category", "Description", "Location", "InStock", "UnitPrice", "Vendor",
    "CatalogNo", "VendorPrice", "InOrder", "OrderNo", "OrderDate", "Note", "Catalog",
};

// page and templateText use these as T0 to T7. The pieces are joined in order with the rows in
// between, so changing one piece changes the table layout of every sheet.
const QString kTemplates[8] = {
    QStringLiteral("<BODY BGCOLOR=\"#f9fada\">\r\n<CENTER\r\n>\n  \r\n<TABLE BORDER CELLPADDING=\"2\" ALIGN=\"Center\">\n    <TR>\n      \r\n"),
    QStringLiteral("</TD>\n      <TD><P ALIGN=Center>\r\n"),
    QStringLiteral("</TD>\n    </TR>\n    <TR>\n      \r\n"),
    QStringLiteral("</TD>\n    </TR>\n  </TABLE>\n</CENTER>\n<P ALIGN=Center>\n<IMG BORDER=\"0\" ALIGN=\"Middle\" SRC=\"\r\n"),
    QStringLiteral("\">\n<P ALIGN=Center>\n<CENTER>\n  <TABLE CELLPADDING=\"2\" ALIGN=\"Center\">\n    <TR>\n      <TD><P>\n\t<UL>\n\t  <LI>\n\t    &nbsp;\r\n"),
    QStringLiteral("</UL>\n      </TD>\n    </TR>\n  </TABLE>\n</CENTER>\n<P>\n<CENTER>\r\n  <TABLE BORDER CELLPADDING=\"2\" ALIGN=\"Center\">\n    <TR>\n      \r\n"),
    QStringLiteral("</TD>\n    </TR>\n  </TABLE>\n</CENTER>\n<P>\n  <HR>\n<CENTER>\n  \r\n"),
    QStringLiteral("<TABLE CELLPADDING=\"2\" ALIGN=\"Center\">\n    <TR>\n      <TD></TD>\n      <TD>&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp;\n"
                   "\t&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp;\n"
                   "\t&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp;\n"
                   "\t&nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp; &nbsp;</TD>\n    </TR>\n    <TR>\n      \r\n"),
};

} // namespace

QString caption(int field)
{
    // An index outside the table gives an empty string.
    return field >= 0 && field < FieldCount ? QString::fromLatin1(kCaptions[field]) : QString();
}

QString partsField(int field)
{
    return field >= 0 && field < FieldCount ? QString::fromLatin1(kFields[field]) : QString();
}

Choices initialChoices()
{
    Choices c{};
    // Every other field starts unticked because the array is zero-initialised.
    c[Note] = true;
    return c;
}

const QString &templateText(int index)
{
    // Valid indexes are 0 to 7.
    return kTemplates[index];
}

QString fileName(const QString &itemName)
{
    const QString safe = html::safeFileName(itemName);
    // A name with nothing left once made safe gives an empty result, which write turns into a
    // refusal.
    return safe.isEmpty() ? QString() : safe + QStringLiteral(".html");
}

QString pictureName(const QString &pictureField)
{
    return pictureField.isEmpty() ? kNoPicture : pictureField;
}

QByteArray page(const Values &v, const Choices &on, const QString &currency, const QString &picture,
                const AppConfig &company)
{
    // h escapes a value as HTML text. Labels and template pieces are added as they stand.
    auto h = &html::text;
    const QString &T1 = kTemplates[1], &T2 = kTemplates[2];
    const QString name = h(v[ProductName]);
    const QString cur = h(currency);
    QByteArray out;
    auto put = [&out](const QString &text) { out += html::line(text); };
    // Each field row is the label cell, T1, the escaped value, and then T2, which closes this row
    // and opens the next one.
    auto row = [&](const char *label, int field) {
        put(QStringLiteral("<TD>") + QString::fromLatin1(label) + T1 + h(v[field]) + T2);
    };

    put(QStringLiteral("<HTML><HEAD><TITLE>") + name + QStringLiteral("</TITLE></HEAD>") + name + QStringLiteral("<BR><BR>"));
    put(kTemplates[0]);
    if (on[ProductId])
        row("Product ID", ProductId);
    if (on[ProductName])
        row("Product Name &nbsp; ", ProductName);
    if (on[Category])
        row("Category", Category);
    if (on[Description])
        row("Description", Description);
    if (on[Location])
        row("Location", Location);
    // The price row stays open: the next line closes it.
    if (on[UnitPrice])
        put(QStringLiteral("<TD>Unit Price") + T1 + h(v[UnitPrice]) + QLatin1Char(' ') + cur);
    // T2 is written in both branches, so the row that the price line left open gets closed.
    if (on[Catalog])
        put(T2 + QStringLiteral("<TD>Catalog Nr.") + T1 + h(v[Catalog]) + T2);
    else
        put(T2);
    // The IMG SRC is the bare picture name, so the sheet shows the copy that write places next to
    // it.
    put(kTemplates[3] + h(picture) + kTemplates[4]);
    if (on[Note])
        put(html::multiLineText(v[Note]));
    put(kTemplates[5]);
    // Like the price row, this row has no T2 of its own; the T6 that follows closes it along with
    // its table.
    if (on[InStock])
        put(QStringLiteral("<TD>Stock Qty = ") + T1 + h(v[InStock]));
    put(kTemplates[6] + kTemplates[7]);
    if (on[Vendor])
        row("VENDOR", Vendor);
    if (on[VendorCatalog])
        row("Vendor Catalog Nr.", VendorCatalog);
    if (on[VendorPrice])
        put(QStringLiteral("<TD>Vendor Price") + T1 + h(v[VendorPrice]) + QLatin1Char(' ') + cur + T2);
    if (on[InOrder])
        row("On Order Qty", InOrder);
    if (on[OrderNo])
        row("Order Nr.", OrderNo);
    if (on[OrderDate])
        row("Order Date", OrderDate);
    // Closes the vendor table after its last row.
    put(QStringLiteral("</TR></TABLE></CENTER><P><HR>"));
    // Each company line is escaped and starts a new line; an empty field still writes its <BR>.
    for (const QString *line : {&company.companyName, &company.address, &company.city, &company.zip, &company.country})
        put(QStringLiteral("<BR>") + h(*line));
    put(QStringLiteral("<BR>Phone: ") + h(company.phone));
    put(QStringLiteral("<BR>Fax  : ") + h(company.fax));
    const QString mail = h(company.email);
    // The escaped address fills both the mailto target and the link text.
    put(QStringLiteral("<BR><A HREF=\"mailto:") + mail + QStringLiteral("\">") + mail + QStringLiteral("</A>"));
    put(QStringLiteral("</BODY></HTML>"));
    return out;
}

bool write(const QString &folder, const QString &dbFolder, const Values &values, const Choices &choices,
           const QString &currency, const QString &pictureField, const AppConfig &company, Written *out,
           QString *error)
{
    // Stores the reason when error is given and returns false, so each failure is a single return.
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QString sheetName = fileName(values[ProductName]);
    if (sheetName.isEmpty())
        return refuse(QStringLiteral("The item has no name to name its sheet."));
    const QString picture = pictureName(pictureField);
    // source can be empty; that case is refused below.
    const QString source = picturePath(dbFolder, picture);
    // Items without a picture show "npa.JPG"; a Pictures folder that never had one gets a plain
    // grey one, so an item without a picture can still be exported and printed.
    if (picture == kNoPicture && !source.isEmpty() && !QFileInfo::exists(source)) {
        // For an item with an empty picture field, if npa.JPG is missing a 320 by 240 light-grey
        // JPEG is created there. A failed save is not checked here; the isFile test below catches
        // it.
        QDir().mkpath(QFileInfo(source).absolutePath());
        QImage blank(320, 240, QImage::Format_RGB32);
        blank.fill(QColor(235, 235, 235));
        blank.save(source, "JPG");
    }
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return refuse(QStringLiteral("The picture file ") + picture + QStringLiteral(" is not in the folder ")
                      + QDir::toNativeSeparators(picturesFolder(dbFolder)) + QLatin1Char('.'));

    const QDir dir(folder);
    // Both names are joined onto folder, so written holds the full paths.
    Written written{dir.filePath(sheetName), dir.filePath(picture)};
    // A copy left by an export that could not move it is replaced by the current picture.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(written.picture).canonicalFilePath()) {
        // QFile::copy does not overwrite, so an older copy is removed first.
        QFile::remove(written.picture);
        QFile copy(source);
        if (!copy.copy(written.picture))
            return refuse(QDir::toNativeSeparators(written.picture) + QStringLiteral(": ") + copy.errorString());
    }
    const QByteArray content = page(values, choices, currency, picture, company);
    // QSaveFile writes to a temporary file and replaces the sheet only on commit, so a failed or
    // short write leaves any older sheet in place.
    QSaveFile file(written.sheet);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return refuse(QDir::toNativeSeparators(written.sheet) + QStringLiteral(": ") + file.errorString());
    // out is filled only on success.
    if (out)
        *out = written;
    return true;
}

} // namespace stockora::ItemSheet
