#include "purchasing/VendorSheet.h"

#include "store/Fields.h"
#include "store/Settings.h"
#include "ui/print/PrintSurface.h"
#include "purchasing/Vendors.h"

namespace stockora {

namespace {

const QColor kDarkBlue(0, 0, 192);
const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A rule across the page, `below` twips under the current line position, in the text colour.
// Writing continues from the rule's height, as on the classic printer, so the next line of
// text starts under the rule instead of being struck through by it.
void rule(PrintSurface &s, int below)
{
    const int y = s.currentY() + below;
    s.drawLine(QPoint(250, y), QPoint(s.scaleWidth(), y), s.textColor());
    s.setCurrentY(y);
}

void line(PrintSurface &s, int column, const QString &text)
{
    s.printLine({LineItem{column, text}});
}

} // namespace

void printVendorSheet(PrintSurface &s, const VendorRow &v, const AppConfig &config, const TaxConfig &taxes)
{
    const QString gap = QStringLiteral("    ");

    s.setCurrentY(800);
    s.setFontSize(8);
    s.setBold(false);
    s.setLeftOffset(-200);
    // A job started after another document may inherit its colour; the heading is black.
    s.setTextColor(kBlack);

    line(s, 10, QStringLiteral("Rivazurod"));
    line(s, 120, QStringLiteral("Page:") + gap + QString::number(s.pageNumber()));
    rule(s, 20);
    s.printLine({});

    s.setFontSize(20);
    s.setBold(true);
    s.setTextColor(kDarkBlue);
    line(s, 30, QStringLiteral("VENDOR"));
    rule(s, 30);
    s.setCurrentY(s.currentY() + 250);
    s.setTextColor(kBlack);
    s.setFontSize(10);
    s.setBold(false);

    const auto field = [&](const char *label, int position) {
        line(s, 30, QString::fromLatin1(label) + gap + v[position]);
    };
    field("Company:", VendorsField::Name);
    field("Address:", VendorsField::Address);
    field("City:", VendorsField::City);
    field("Province:", VendorsField::Prov);
    field("Country:", VendorsField::Pays);
    field("ZIP:", VendorsField::PC);
    rule(s, 30);

    field("Contact Name:", VendorsField::Contact);
    field("Phone:", VendorsField::Phone);
    field("Fax:", VendorsField::Fax);
    field("E-Mail:", VendorsField::Email);
    rule(s, 30);

    line(s, 30, taxes.name1 + QStringLiteral(" No#:") + gap + v[VendorsField::TPSno]);
    line(s, 30, taxes.name2 + QStringLiteral(" No#:") + gap + v[VendorsField::TVQno]);
    rule(s, 30);

    field("Acount No#:", VendorsField::Account);
    field("My Customer No#:", VendorsField::CustNo);
    field("Access ID:", VendorsField::AccessID);
    field("Web ID:", VendorsField::WebID);

    s.setTextColor(kRed);
    rule(s, 30);
    rule(s, 30);
    rule(s, 30);

    s.setCurrentY(12000);
    for (const QString &companyLine : config.companyLines())
        line(s, 80, companyLine);

    s.endDocument();
}

} // namespace stockora
