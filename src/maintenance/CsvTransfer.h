#pragma once
// Items, customers and vendors to and from CSV files, as spreadsheets keep them: the menu's
// "Import Items (CSV)" / "Export Items (CSV)" (and the same pair for customers and vendors) and
// the command-line tool stockora-items share it.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace stockora {

class Database;

namespace CsvTransfer {

enum class Table { Items, Customers, Vendors };

// A column of the file and the field it fills.
struct Field {
    enum class Type { Text, Money, Whole, Count, Rate };
    QString header;      // as Export writes it
    QString column;      // the table's column
    Type type = Type::Text;
    QStringList aliases; // other headers read as this one
    int maxLength = 0;   // the most characters the field's window holds; 0: no limit
};
const std::vector<Field> &fields(Table table);
// "Items", "Customers", "Vendors".
QString tableWord(Table table);

// The file's header matched to the fields: for each column of the file, the field's index or
// -1 when it matches none (shown and skipped).
struct Header {
    QStringList names;
    QList<int> field;
};
Header matchHeader(Table table, const QStringList &names);

// The first rows of a file as the import would read them.
struct Preview {
    QString error; // empty when the file can be read so far
    char separator = ',';
    Header header;
    QList<QStringList> rows;
};
Preview preview(const QString &path, Table table, int rows = 100);

// What a row whose name is already in the table does.
enum class Existing { Update, Skip };

struct Outcome {
    bool ok = false;
    bool cancelled = false;
    QString message; // the refusal, or what was done
    int added = 0, updated = 0, skipped = 0;
};
// How far it is (0 to 1); false stops it, and nothing is written.
using Progress = std::function<bool(double done)>;

// Reads the whole file first: any row that cannot be taken stops the import before anything is
// written, and is named ("Row 17: UnitPrice "abc" is not a number."). Then every row in one
// transaction: new names are added (items with their best-price row, and the categories,
// locations and vendors they name that are not there yet), existing names updated (an empty
// cell leaves the field as it is) or skipped.
Outcome importFile(Database &db, const QString &path, Table table, Existing existing, const Progress &progress = {});
// Writes every row of the table, in table order, under the header Import reads.
Outcome exportFile(Database &db, const QString &path, Table table, const Progress &progress = {});

} // namespace CsvTransfer
} // namespace stockora
