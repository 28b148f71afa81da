// The products panel and the stock summary on large catalogues, through the program's own
// windows (offscreen): a bill of materials of 200 lines opened with "BOM" (the shared row
// written, the lines read by the product, the grid filled), and "Select All Stock" or a vendor
// filter in the "Query List" window at 100,000 and 1,000,000 items up to the first page
// painted. Sample databases are made once under $STOCKORA_BENCH_DIR and reused; the lines
// are added to the first item of a copy of the sample.
// --engine postgres (or both) runs the same on a PostgreSQL server.
#include "Compare.h"
#include "SampleDatabase.h"
#include "ui/widgets/PagedRows.h"
#include "products/ProductsPanel.h"
#include "products/StockSummaryWindow.h"
#include "store/Database.h"
#include "store/Seams.h"
#include "store/Settings.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>

using namespace stockora;
using stockora::bench::Engine;

namespace {

constexpr int BomLines = 200;

// Says nothing and answers the default: a benchmark has nobody to ask.
class SilentPrompter : public Prompter
{
public:
    Answer message(const QString &, Buttons, Icon, const QString &, Answer defaultAnswer) override { return defaultAnswer; }
    QString input(const QString &, const QString &, const QString &, std::optional<QPoint>, bool) override { return {}; }
};

SilentPrompter silent;
std::map<std::pair<Engine, int>, std::unique_ptr<Database>> opened;

Database &database(Engine engine, int size)
{
    auto &db = opened[{engine, size}];
    if (!db) {
        db = std::make_unique<Database>();
        if (engine == Engine::File) {
            // A copy of the sample: the lines and the filter's shared row are written into it.
            const QString sample = bench::sampleDatabase(size, bench::sampleFolder());
            const QString path = sample + QStringLiteral(".products");
            QFile::remove(path);
            QFile::copy(sample, path);
            db->open(path);
        } else {
            db->open(bench::sampleServerDatabase(size, bench::sampleFolder()));
        }
    }
    return *db;
}

// The product: the sample's first item, with 200 lines of the items after it.
qint64 productWithLines(Database &db)
{
    const qint64 product = db.scalar(QStringLiteral("SELECT min(PartID) FROM Parts")).toLongLong();
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Components WHERE ProductID = ?"), {product}).toInt() != BomLines) {
        db.transaction([&] {
            db.exec(QStringLiteral("DELETE FROM Components WHERE ProductID = ?"), {product});
            QSqlQuery q = db.exec(QStringLiteral("SELECT PartID, PartName, VendorPrice FROM Parts WHERE PartID > ? ORDER BY PartID LIMIT ?"),
                                  {product, BomLines});
            QList<QVariantList> parts;
            while (q.next())
                parts << QVariantList{q.value(0), q.value(1), q.value(2)};
            for (const QVariantList &p : parts)
                db.exec(QStringLiteral("INSERT INTO Components (ProductID, PartID, PartName, Qty, VendorUnitPrice) VALUES (?, ?, ?, 2, ?)"),
                        {product, p.at(0), p.at(1), p.at(2)});
        });
    }
    return product;
}

void BM_BomOpen(benchmark::State &state, Engine engine)
{
    Database &db = database(engine, int(state.range(0)));
    const qint64 product = productWithLines(db);
    ProductsPanel panel(db, silent);
    panel.resize(1000, 700);
    panel.show();
    // The product list stands on the product, as after "Open".
    panel.productRows->reset([&db, product](const QString &after, int) {
        if (!after.isEmpty())
            return QList<QVariantList>();
        QSqlQuery q = db.exec(QStringLiteral("SELECT PartID, PartName FROM Parts WHERE PartID = ?"), {product});
        QList<QVariantList> rows;
        if (q.next())
            rows << QVariantList{q.value(0), q.value(1)};
        return rows;
    });
    panel.productGrid->setCurrentIndex(panel.productRows->index(0, 0));
    for (auto _ : state) {
        panel.showBom();
        panel.bomGrid->viewport()->repaint();
        if (panel.bomGrid->rowCount() != BomLines)
            qFatal("the bill of materials shows %d lines", panel.bomGrid->rowCount());
    }
}

void BM_SelectAllStock(benchmark::State &state, Engine engine)
{
    Database &db = database(engine, int(state.range(0)));
    StockSummaryWindow window(db, Services{&silent, nullptr, nullptr, nullptr, nullptr}, AppConfig());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    for (auto _ : state) {
        window.selectAll();
        window.grid->viewport()->repaint();
        if (window.rows->rowCount() == 0)
            qFatal("nothing listed");
    }
}

void BM_VendorFilter(benchmark::State &state, Engine engine)
{
    Database &db = database(engine, int(state.range(0)));
    const QString vendor = db.scalar(QStringLiteral("SELECT Vendor FROM Parts WHERE PartID = (SELECT min(PartID) FROM Parts)")).toString();
    StockSummaryWindow window(db, Services{&silent, nullptr, nullptr, nullptr, nullptr}, AppConfig());
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.show();
    for (auto _ : state) {
        window.choose(StockSummary::Source::Vendor, vendor);
        window.grid->viewport()->repaint();
        if (window.rows->rowCount() == 0)
            qFatal("nothing listed");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<Engine> engines = bench::enginesFromArguments(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::registerOnEngines("BomOpen200", BM_BomOpen, engines, {100000}, benchmark::kMillisecond, 30, 20);
    bench::registerOnEngines("SelectAllStock", BM_SelectAllStock, engines, {100000, 1000000}, benchmark::kMillisecond, 20, 10);
    bench::registerOnEngines("VendorFilter", BM_VendorFilter, engines, {100000, 1000000}, benchmark::kMillisecond, 20, 10);
    return bench::runAndReport(&argc, argv, [] { opened.clear(); });
}
