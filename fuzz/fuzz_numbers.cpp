// What the windows read from the keyboard (or a barcode reader) as numbers: quantities, prices
// and amounts with a comma or a point, the leading number of a text, dates as stored, and the
// typed item names.
#include "FuzzSupport.h"
#include "sales/CustomerPayments.h"
#include "sales/SaleOrders.h"
#include "store/Values.h"

#include <QVariant>

using namespace stockora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    leadingNumber(text);
    commaToPoint(text);
    if (const std::optional<double> n = typedNumber(text)) {
        formatAmount(*n);
        formatUnitPrice(*n);
        formatMoney(*n, QStringLiteral("$"));
    }
    SaleOrders::amount(text);
    CustomerPayments::amount(text);
    parseStoredDate(QVariant(text));
    formatShortDate(QVariant(text));
    cleanTypedName(text);
    itemName(text);
    return 0;
}
