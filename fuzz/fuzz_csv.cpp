// A spreadsheet's CSV file as Menu > Import Items (CSV) reads it: the preview, the import into a
// fresh database (items; customers when the first byte is odd), and what the export writes of it
// read back. A refused file is an answer, not a fault; an import that was done must export and
// import again to the same rows.
#include "FuzzSupport.h"
#include "maintenance/CsvTransfer.h"
#include "store/Csv.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <cstdlib>

using namespace stockora;

namespace {

struct Files
{
    QTemporaryDir dir;
    QString dbTemplate, db, exported, again;
    Files()
    {
        dbTemplate = dir.filePath(QStringLiteral("template.mdb"));
        db = dir.filePath(QStringLiteral("GL.mdb"));
        exported = dir.filePath(QStringLiteral("out.csv"));
        again = dir.filePath(QStringLiteral("again.csv"));
        Schema::createDatabase(dbTemplate);
    }
};

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static Files files;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    csv::Reader reader(bytes);
    QStringList fields;
    while (reader.next(fields)) {
        for (const QString &f : std::as_const(fields))
            csv::number(f);
    }
    const CsvTransfer::Table table = size > 0 && (data[0] & 1) ? CsvTransfer::Table::Customers : CsvTransfer::Table::Items;
    const QString path = fuzz::asFile(QStringLiteral("in.csv"), data, size);
    CsvTransfer::preview(path, table);
    fuzz::freshCopy(files.dbTemplate, files.db);
    try {
        Database db;
        db.open(files.db);
        const CsvTransfer::Outcome in = CsvTransfer::importFile(db, path, table, CsvTransfer::Existing::Update);
        if (!in.ok)
            return 0;
        if (!CsvTransfer::exportFile(db, files.exported, table).ok)
            std::abort();
        db.exec(QStringLiteral("DELETE FROM Parts"));
        db.exec(QStringLiteral("DELETE FROM bestprice"));
        db.exec(QStringLiteral("DELETE FROM Customers"));
        if (!CsvTransfer::importFile(db, files.exported, table, CsvTransfer::Existing::Skip).ok
            || !CsvTransfer::exportFile(db, files.again, table).ok || read(files.exported) != read(files.again))
            std::abort(); // what Export writes, Import must read back to the same rows
    } catch (const DbError &) {
        // a file the engine refuses is an answer
    }
    return 0;
}
