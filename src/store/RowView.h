#pragma once
#include "store/Values.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace stockora {

// One row of a select, read value by value as the listing needs it: text, number or whole
// number straight from the engine, without a QVariant made and dropped for each value. A
// listing of hundreds of rows spends more on those than on reading the rows otherwise.
// Each reads as the same QVariant's toString(), toDouble() or toLongLong() would (a null
// value is a null text and zero).
class RowView
{
public:
    virtual ~RowView() = default;
    virtual int columns() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual QString text(int column) const = 0;
    virtual double number(int column) const = 0;
    virtual qint64 whole(int column) const = 0;
    virtual QVariant value(int column) const = 0;
    // A switch stored as a number: set when it is there and not zero.
    bool isSet(int column) const { return !isNull(column) && number(column) != 0.0; }
    // Every value of the row, in order, added to `values` (a listing kept whole).
    virtual void appendTo(QVariantList &values) const
    {
        const int n = columns();
        values.reserve(values.size() + n);
        for (int i = 0; i < n; ++i)
            values.emplace_back(value(i));
    }
};

// A row already read as values (a server's rows come whole).
class ValuesRowView final : public RowView
{
public:
    explicit ValuesRowView(const QVariantList &values)
        : m_values(values)
    {
    }
    int columns() const override { return int(m_values.size()); }
    // Outside the row: none (a null value), as on the file.
    bool isNull(int column) const override { return value(column).isNull(); }
    QString text(int column) const override { return isNull(column) ? QString() : value(column).toString(); }
    double number(int column) const override { return numberValue(value(column)); }
    qint64 whole(int column) const override { return value(column).toLongLong(); }
    QVariant value(int column) const override { return m_values.value(column); }

private:
    const QVariantList &m_values;
};

} // namespace stockora
