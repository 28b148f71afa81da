/*
 * Builds a read-only card for one vendor. The constructor looks the vendor up by name and turns
 * its fields into fifteen texts, in the same order as captions(). Each caption is laid out beside
 * a selectable plain-text label, and the labels are kept in m_values keyed by caption so that
 * value() can read them back. A vendor that is missing or fails to load gives an empty row, so
 * every text is blank.
 */
#include "purchasing/VendorCard.h"

#include "store/Database.h"
#include "purchasing/Vendors.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace stockora {

// The order here must match the texts list in the constructor, because the two are paired by
// index.
QStringList VendorCard::captions()
{
    return {QStringLiteral("Vendor"),  QStringLiteral("Address"),  QStringLiteral("City"),
            QStringLiteral("Province"), QStringLiteral("Country"), QStringLiteral("ZIP"),
            QStringLiteral("CONTACT"), QStringLiteral("Phone"),    QStringLiteral("Fax"),
            QStringLiteral("AccNo"),   QStringLiteral("CustNo"),   QStringLiteral("AccessID"),
            QStringLiteral("WebID"),   QStringLiteral("E-mail"),   QStringLiteral("Web")};
}

VendorCard::VendorCard(Database &db, const QString &vendorName, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent,
                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());

    VendorRow vendor;
    try {
        // A name that is not found yields a default VendorRow through value_or, so it shows the
        // same as a read failure.
        vendor = VendorList(db).findFirst(vendorName).value_or(VendorRow{});
    } catch (const DbError &) {
        // An unreadable vendor shows as an empty card.
    }
    // The province comes from province() rather than a field index, unlike the other fourteen
    // texts.
    const QStringList texts{vendor[VendorsField::Name],    vendor[VendorsField::Address], vendor[VendorsField::City],
                            vendor.province(),             vendor[VendorsField::Pays],    vendor[VendorsField::PC],
                            vendor[VendorsField::Contact], vendor[VendorsField::Phone],   vendor[VendorsField::Fax],
                            vendor[VendorsField::Account], vendor[VendorsField::CustNo],  vendor[VendorsField::AccessID],
                            vendor[VendorsField::WebID],   vendor[VendorsField::Email],   vendor[VendorsField::Web]};

    auto *layout = new QGridLayout(this);
    const QStringList names = captions();
    for (int i = 0; i < names.size(); ++i) {
        auto *label = new QLabel(names[i], this);
        // texts.value(i) gives an empty string for any index past the end of texts, so an extra
        // caption shows blank instead of reading out of range.
        auto *value = new QLabel(texts.value(i), this);
        // With plain text, stored characters such as "<" show as typed and are not read as
        // rich-text markup.
        value->setTextFormat(Qt::PlainText);
        value->setAccessibleName(names[i]);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(240);
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        layout->addWidget(label, i, 0);
        layout->addWidget(value, i, 1);
        // A caption that appeared twice would replace the earlier label in the map, and value()
        // would return the later one.
        m_values.insert(names[i], value);
    }
    m_close = new QPushButton(QStringLiteral("CLOSE"), this);
    // The button goes on the row after the last caption and spans both columns.
    layout->addWidget(m_close, int(names.size()), 0, 1, 2, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(m_close, &QPushButton::clicked, this, &VendorCard::close);
    m_close->setFocus();
}

QString VendorCard::value(const QString &caption) const
{
    const QLabel *label = m_values.value(caption);
    // An unknown caption finds no label (null) and yields an empty string.
    return label ? label->text() : QString();
}

} // namespace stockora
