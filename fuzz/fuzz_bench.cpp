// The bench register's rows as the import reads them: one bench line and its invoice total made
// of the input's fields (tab apart: invoice, item ID, SKU, name, description, unit price,
// quantity, extended price, transaction, date, bench number), shown as the grid shows them and
// imported into a database of one item. Refusals (BenchError, DbError) are answers, not faults.
#include "FuzzSupport.h"
#include "sales/BenchRegister.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>

using namespace stockora;

namespace {

struct Files
{
    QTemporaryDir dir;
    QString mainTemplate, benchTemplate, main, bench;
    Files()
    {
        mainTemplate = dir.filePath(QStringLiteral("template-GL.mdb"));
        benchTemplate = dir.filePath(QStringLiteral("template-bench.mdb"));
        main = dir.filePath(QStringLiteral("GL.mdb"));
        bench = dir.filePath(QStringLiteral("BenchRegister.mdb"));
        Schema::createDatabase(mainTemplate);
        Schema::createBenchDatabase(benchTemplate);
        Database db;
        db.open(mainTemplate);
        db.exec(QStringLiteral("INSERT INTO Parts (PartID, PartName, InStock, UnitPrice) VALUES (1, 'BOLT', 3, 1.5)"));
    }
};

// A field as the bench program may have written it: a number where it reads as one, else text.
QVariant value(const QString &field, bool typed)
{
    bool isNumber = false;
    const double d = field.toDouble(&isNumber);
    if (typed && isNumber)
        return d;
    return field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static Files files;
    if (size == 0)
        return 0;
    const bool typed = data[0] & 1;
    QStringList fields = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QLatin1Char('\t'));
    while (fields.size() < 11)
        fields << QString();
    QFile::remove(files.main);
    QFile::remove(files.bench);
    QFile::copy(files.mainTemplate, files.main);
    QFile::copy(files.benchTemplate, files.bench);
    try {
        Database bench;
        bench.open(files.bench);
        QVariantList row;
        for (int i = 0; i < 11; ++i)
            row << value(fields[i], typed);
        row << QStringLiteral("Ann");
        bench.exec(QStringLiteral("INSERT INTO BenchRegister VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), row);
        bench.exec(QStringLiteral("INSERT INTO InvoiceTotal VALUES (?, ?, ?, ?, ?)"),
                   {row[0], value(fields.value(11), typed), value(fields.value(12), typed), value(fields.value(13), typed),
                    value(fields.value(14), typed)});
        bench.close();

        Database main;
        main.open(files.main);
        BenchRegister r(main, files.bench);
        r.open();
        for (const QVariantList &line : r.lines())
            for (int i = 0; i < line.size(); ++i)
                BenchRegister::cellText(i, line[i]);
        r.import(typed);
    } catch (const BenchError &) {
    } catch (const DbError &) {
    }
    return 0;
}
