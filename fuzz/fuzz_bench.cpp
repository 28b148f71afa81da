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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static Files files;
    const fuzz::RowInput input(data, size);
    fuzz::freshCopy(files.mainTemplate, files.main);
    fuzz::freshCopy(files.benchTemplate, files.bench);
    try {
        Database bench;
        bench.open(files.bench);
        QVariantList row;
        for (int i = 0; i < 11; ++i)
            row << input.value(i);
        row << QStringLiteral("Ann");
        bench.exec(QStringLiteral("INSERT INTO BenchRegister VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), row);
        bench.exec(QStringLiteral("INSERT INTO InvoiceTotal VALUES (?, ?, ?, ?, ?)"),
                   {row[0], input.value(11), input.value(12), input.value(13), input.value(14)});
        bench.close();

        Database main;
        main.open(files.main);
        BenchRegister r(main, files.bench);
        r.open();
        for (const QVariantList &line : r.lines())
            for (int i = 0; i < line.size(); ++i)
                BenchRegister::cellText(i, line[i]);
        r.import(input.typed);
    } catch (const BenchError &) {
    } catch (const DbError &) {
    }
    return 0;
}
