/*
 * Reads and writes the product tables: paged lists of parts and saved lists, category names, a
 * product's component lines, and the edits typed for a product. Reads go through readRows or the
 * query by column position. writeLine, deleteProduct and saveProduct run their changes inside
 * m_db.transaction, and writeLine and saveProduct turn bad input into a message instead of
 * writing.
 */
#include "products/Products.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Values.h"

#include <QSqlQuery>

namespace stockora {

namespace {

// Copies each result row as exactly the given number of values, index i matching the i-th selected
// field.
QList<QVariantList> readRows(QSqlQuery &q, int columns)
{
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

} // namespace

Products::Products(Database &db)
    : m_db(db)
{
}

QStringList Products::gridFields()
{
    QStringList out;
    // PartsField's values from 0 through Note index PartsField::Names, so a field's position in
    // this list equals its enumerator; gridHeaders relies on that.
    for (int i = 0; i <= PartsField::Note; ++i)
        out << QString::fromLatin1(PartsField::Names[std::size_t(i)]);
    return out;
}

QStringList Products::gridHeaders()
{
    QStringList out = gridFields();
    out[PartsField::PartID] = QStringLiteral("Product ID");
    out[PartsField::PartName] = QStringLiteral("Product Name");
    out[PartsField::Catalog] = QStringLiteral("Catalog Number");
    return out;
}

QList<QVariantList> Products::listPage(const QString &list, const QString &after, int limit)
{
    // Each page starts after the last name of the one before: with limit 50, the next call passes
    // the fiftieth row's PartName as after.
    const QStringList fields = gridFields();
    // Walks the list in name order a page at a time; the saved query's name is quoted whole.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE PartName > ? ORDER BY PartName LIMIT ?")
                                .arg(fields.join(QStringLiteral(", ")), m_db.quoteIdentifier(list)),
                            {fromStart(after), limit});
    return readRows(q, int(fields.size()));
}

QList<QVariantList> Products::partPage(const QString &category, const QString &after, int limit)
{
    // partFields, not gridFields, chooses these columns, so the rows' width comes from that list.
    const QStringList fields = partFields();
    // The (Category, PartName) index: a category of any size shows its first page at once.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM Parts WHERE Category = ? AND PartName > ? ORDER BY PartName LIMIT ?")
                                .arg(fields.join(QStringLiteral(", "))),
                            {category, fromStart(after), limit});
    return readRows(q, int(fields.size()));
}

QStringList Products::categoryNames()
{
    // Names come in CatId order, not by name.
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT CategoryName FROM Category ORDER BY CatId"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void Products::setCurrentProduct(qint64 productId)
{
    // There is no WHERE, so F10 is set on every Init row.
    m_db.exec(QStringLiteral("UPDATE Init SET F10 = ?"), {productId});
}

QList<BomLine> Products::lines(qint64 productId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT ProductID, PartID, PartName, Qty, VendorUnitPrice FROM Components "
                                           "WHERE ProductID = ? ORDER BY %1")
                                .arg(m_db.rowKey(QStringLiteral("Components"))),
                            {productId});
    QList<BomLine> out;
    while (q.next()) {
        BomLine line;
        line.productId = q.value(0).toLongLong();
        line.partId = q.value(1).toLongLong();
        line.partName = q.value(2).toString();
        line.qty = q.value(3).toDouble();
        line.vendorUnitPrice = q.value(4);
        out << line;
    }
    return out;
}

Products::LineResult Products::writeLine(const LineRequest &request)
{
    LineResult result;
    if (request.quantity.trimmed().isEmpty() || request.productId.trimmed().isEmpty())
        return result; // Incomplete: the editor stays open
    // typedNumber decides what counts as a number; a value beyond MaxAmount in either sign is
    // refused like text.
    const std::optional<double> qty = typedNumber(request.quantity);
    if (!qty || std::abs(*qty) > MaxAmount) {
        result.kind = LineResult::Refused;
        result.message = QStringLiteral("The quantity \"%1\" is not a number. Type the quantity of the part in one "
                                        "product (0 removes the line); nothing was saved.")
                             .arg(request.quantity.trimmed());
        return result;
    }
    bool okProduct = false, okPart = false;
    const qint64 productId = request.productId.trimmed().toLongLong(&okProduct);
    const qint64 partId = request.partId.trimmed().toLongLong(&okPart);
    // An empty or non-numeric part ID is refused here, since only the quantity and product ID were
    // checked for blanks above.
    if (!okProduct || !okPart) {
        result.kind = LineResult::Refused;
        result.message = QStringLiteral("No product or part is chosen; nothing was saved.");
        return result;
    }
    try {
        m_db.transaction([&] {
            // One line per product and component (the unique index keeps it so).
            const bool listed = m_db.scalar(QStringLiteral("SELECT 1 FROM Components WHERE ProductID = ? AND PartID = ?")
                                                + m_db.forUpdate(),
                                            {productId, partId})
                                    .isValid();
            // A quantity of 0 or below deletes an existing line; an existing line with a positive
            // quantity is updated, and Add mode also replaces its price with the picked vendor
            // price.
            if (listed && *qty <= 0) {
                m_db.exec(QStringLiteral("DELETE FROM Components WHERE ProductID = ? AND PartID = ?"), {productId, partId});
                result.kind = LineResult::Removed;
            } else if (listed) {
                if (request.mode == Mode::Add)
                    m_db.exec(QStringLiteral("UPDATE Components SET PartName = ?, Qty = ?, VendorUnitPrice = ? "
                                             "WHERE ProductID = ? AND PartID = ?"),
                              {request.partName, *qty, request.pickedVendorPrice, productId, partId});
                else
                    m_db.exec(QStringLiteral("UPDATE Components SET PartName = ?, Qty = ? WHERE ProductID = ? AND PartID = ?"),
                              {request.partName, *qty, productId, partId});
                result.kind = LineResult::Changed;
            } else {
                // A new line gets the picked vendor price only in Add mode; otherwise
                // VendorUnitPrice is left out of the insert.
                if (request.mode == Mode::Add)
                    m_db.exec(QStringLiteral("INSERT INTO Components (ProductID, PartID, PartName, Qty, VendorUnitPrice) "
                                             "VALUES (?, ?, ?, ?, ?)"),
                              {productId, partId, request.partName, *qty, request.pickedVendorPrice});
                else
                    m_db.exec(QStringLiteral("INSERT INTO Components (ProductID, PartID, PartName, Qty) VALUES (?, ?, ?, ?)"),
                              {productId, partId, request.partName, *qty});
                result.kind = LineResult::Added;
            }
        });
    } catch (const DbError &e) {
        // Any database error thrown inside the transaction comes back as Failed with the error's
        // text rather than propagating.
        result.kind = LineResult::Failed;
        result.message = e.text();
    }
    return result;
}

void Products::deleteProduct(qint64 productId)
{
    m_db.transaction([&] {
        // The product's component lines and its own Parts row, keyed by the same ID, are removed
        // in one transaction.
        m_db.exec(QStringLiteral("DELETE FROM Components WHERE ProductID = ?"), {productId});
        m_db.exec(QStringLiteral("DELETE FROM Parts WHERE PartID = ?"), {productId});
    });
}

bool Products::editable(const QString &field)
{
    // The key, and what the purchase orders give an item, are not typed here.
    return field != QLatin1String("PartID") && field != QLatin1String("OrderNo") && field != QLatin1String("OrderDate");
}

bool Products::numeric(const QString &field)
{
    return field == QLatin1String("InStock") || field == QLatin1String("UnitPrice")
           || field == QLatin1String("VendorPrice") || field == QLatin1String("InOrder");
}

QString Products::saveProduct(qint64 productId, const QList<QPair<QString, QString>> &typed)
{
    QStringList sets;
    QVariantList values;
    const QStringList fields = gridFields();
    for (const auto &[field, text] : typed) {
        // Fields outside the grid, or not editable, are skipped silently rather than reported.
        if (!fields.contains(field) || !editable(field))
            continue;
        QVariant value;
        if (numeric(field)) {
            // A blank numeric box saves as 0; a bad one returns the message before anything is
            // written, since the update runs after the loop.
            const std::optional<double> n = text.trimmed().isEmpty() ? std::optional<double>(0) : typedNumber(text);
            if (!n || std::abs(*n) > MaxAmount)
                return QStringLiteral("%1: \"%2\" is not a number. Type a number (a comma counts as the point); "
                                      "nothing was saved.")
                    .arg(field, text.trimmed());
            const bool whole = field == QLatin1String("InStock") || field == QLatin1String("InOrder");
            // Counts are rounded to whole numbers (12.6 becomes 13) and prices to four decimals
            // (1.234567 becomes 1.2346).
            value = whole ? QVariant(qint64(std::llround(*n))) : QVariant(std::round(*n * 10000) / 10000);
        } else if (field == QLatin1String("PartName")) {
            value = itemName(text);
        } else {
            value = text;
        }
        sets << field + QStringLiteral(" = ?");
        values << value;
    }
    // Nothing to save gives the same empty string as a successful save, with no write.
    if (sets.isEmpty())
        return {};
    // The product ID is appended last so it fills the WHERE's placeholder after the SET values, in
    // the order the sets were built.
    values << productId;
    m_db.transaction([&] {
        m_db.exec(QStringLiteral("UPDATE Parts SET %1 WHERE PartID = ?").arg(sets.join(QStringLiteral(", "))), values);
    });
    return {};
}

} // namespace stockora
