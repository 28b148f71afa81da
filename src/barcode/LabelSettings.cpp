/*
 * Reads and writes the label settings through UserSettings. Top and height are read back through
 * typedNumber, with their defaults when a value is missing or not finite. Numbers are written as
 * text with seven significant digits.
 */
#include "barcode/LabelSettings.h"

#include "store/Settings.h"
#include "store/Values.h"

#include <cmath>

namespace stockora {

namespace {
double numberOr(const QString &key, double fallback)
{
    // A value typedNumber cannot read, or an infinity or NaN, gives the fallback.
    const std::optional<double> v = typedNumber(UserSettings::value(key));
    return v && std::isfinite(*v) ? *v : fallback;
}
} // namespace

LabelSettings LabelSettings::load()
{
    LabelSettings s;
    s.top = numberOr(QStringLiteral("Barcode.Top"), DefaultTop);
    s.height = numberOr(QStringLiteral("Barcode.Height"), DefaultHeight);
    s.printer = UserSettings::intValue(QStringLiteral("Barcode.Printer"));
    s.orientation = UserSettings::intValue(QStringLiteral("Barcode.Printer.Orientation"));
    return s;
}

void LabelSettings::savePlacement() const
{
    // The printer position is not written here; savePrinter stores it as soon as it is chosen.
    UserSettings::setValue(QStringLiteral("Barcode.Top"), numberText(top));
    UserSettings::setValue(QStringLiteral("Barcode.Height"), numberText(height));
    UserSettings::setValue(QStringLiteral("Barcode.Printer.Orientation"), QString::number(orientation));
}

void LabelSettings::savePrinter(int position)
{
    UserSettings::setValue(QStringLiteral("Barcode.Printer"), QString::number(position));
}

QString LabelSettings::numberText(double value)
{
    // The float cast rounds the value to single precision before seven significant digits are
    // written, so 980 becomes "980".
    return QString::number(double(float(value)), 'g', 7);
}

} // namespace stockora
