#pragma once
// The business's own products and their bills of material, apart from the panel that shows
// them: which rows a list holds, how a component line is written, how a product goes.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace stockora {

class Database;

// One line of a bill of materials, in the order the lines table keeps its fields.
struct BomLine
{
    qint64 productId = 0;
    qint64 partId = 0;
    QString partName;
    double qty = 0;
    QVariant vendorUnitPrice;
};

class Products
{
public:
    explicit Products(Database &db);

    // The saved query the panel lists by default.
    static QString defaultList() { return QStringLiteral("OurProducts"); }
    // The product grid's fields (all item fields up to the note) and their headers.
    static QStringList gridFields();
    static QStringList gridHeaders();
    // The part list's fields: the same, so that the vendor price stands at position 10.
    static QStringList partFields() { return gridFields(); }

    // A page of a product list: the rows of the saved query `list` whose name follows `after`,
    // in name order. The list's name is data (a sub-category's), so it goes in as a name,
    // never as SQL.
    QList<QVariantList> listPage(const QString &list, const QString &after, int limit);
    // A page of the items of a category, for picking components.
    QList<QVariantList> partPage(const QString &category, const QString &after, int limit);
    // Every category name in table order (the part list's chooser).
    QStringList categoryNames();

    // Makes `productId` the current product for the saved query of the lines, as other
    // workstations' reports may read it. Throws DbError.
    void setCurrentProduct(qint64 productId);
    // The lines of one product in table order, read by the product itself: the shared current
    // product may be changed at any moment by another workstation. Throws DbError.
    QList<BomLine> lines(qint64 productId);

    // The line editor's confirmation.
    enum class Mode { Add, Remove };
    struct LineRequest
    {
        Mode mode = Mode::Add;
        QString productId; // the product ID box
        QString partId;    // "Part ID"
        QString partName;  // "Part Name"
        QString quantity;  // "QUANTITY" as typed
        QVariant pickedVendorPrice; // Add: the picked item's vendor price
    };
    struct LineResult
    {
        enum Kind {
            Incomplete, // the quantity or the product is empty: nothing written, the editor stays
            Refused,    // the quantity is no number: nothing written, message says so
            Added,
            Changed,
            Removed,
            Failed,     // the engine refused: nothing written, message has its text
        };
        Kind kind = Incomplete;
        QString message;
    };
    // One line per product and component: a listed component's line changes (quantity 0 or
    // less removes it), another is appended whatever its quantity. Add takes the picked
    // item's vendor price, Remove keeps the line's. One transaction.
    LineResult writeLine(const LineRequest &request);

    // The product's lines and its item row, together or not at all. Lines of other products
    // that list it as a component stay. Throws DbError.
    void deleteProduct(qint64 productId);

    // Writes typed texts into the product's item row (field name -> text as typed); only these
    // fields are written. A text where a number belongs is refused: nothing written, the
    // returned message says which. Empty: written. Throws DbError on the engine's refusal.
    QString saveProduct(qint64 productId, const QList<QPair<QString, QString>> &typed);
    // Fields the product grid lets the operator type into.
    static bool editable(const QString &field);
    static bool numeric(const QString &field);

private:
    Database &m_db;
};

} // namespace stockora
