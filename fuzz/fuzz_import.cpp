// The older database's values as the import converts them: one row of the stock, the sales and
// the purchase orders made of the input's fields (tab apart, each a number where it reads as one
// when the first byte is odd, else text), checked and copied into a new database. A refused
// group is an answer, not a fault.
#include "FuzzSupport.h"
#include "maintenance/Import.h"
#include "store/Database.h"
#include "store/Schema.h"

#include <QDir>

using namespace stockora;

namespace {

struct Files
{
    QTemporaryDir dir;
    QString destTemplate, sourceTemplate, dest, source;
    Files()
    {
        destTemplate = dir.filePath(QStringLiteral("template.mdb"));
        sourceTemplate = dir.filePath(QStringLiteral("template-source.mdb"));
        dest = dir.filePath(QStringLiteral("GL.mdb"));
        QDir().mkpath(dir.filePath(QStringLiteral("older")));
        source = dir.filePath(QStringLiteral("older/GL.mdb"));
        Schema::createDatabase(destTemplate);
        Schema::createDatabase(sourceTemplate);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static Files files;
    const fuzz::RowInput input(data, size);
    fuzz::freshCopy(files.destTemplate, files.dest);
    fuzz::freshCopy(files.sourceTemplate, files.source);
    try {
        {
            Database source;
            source.open(files.source);
            for (const QString &table : {QStringLiteral("Parts"), QStringLiteral("Sales"), QStringLiteral("Orders")}) {
                QStringList columns = source.columns(table);
                columns.removeAll(QStringLiteral("rowid"));
                QStringList marks;
                QVariantList row;
                for (qsizetype i = 0; i < columns.size(); ++i) {
                    row << input.value(i);
                    marks << QStringLiteral("?");
                }
                source.exec(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))), row);
            }
        }
        Database dest;
        dest.open(files.dest);
        DatabaseImport import(dest, files.dir.path());
        QString error;
        if (import.open(files.source, &error)) {
            import.setProgress({}, import.plannedWork({0, 2, 3}));
            for (int group : {0, 2, 3})
                import.run(group, &error);
        }
    } catch (const DbError &) {
    }
    return 0;
}
