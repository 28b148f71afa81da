// The stock summary window "Query List": the lists filled after loading, a filter choice that
// empties the other texts (not their lists) and writes the shared row, "Select All Stock", the
// report before any choice and after one, and the quick editor opened from a row.
#include "Keys.h"
#include "TestSupport.h"
#include "items/QuickEditor.h"
#include "ui/widgets/PagedRows.h"
#include "products/StockSummaryWindow.h"
#include "store/Database.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstStockSummary : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    test::RecordingShell shell;
    QPointer<StockSummaryWindow> window;

    Services services() { return {&prompter, nullptr, &shell, nullptr, nullptr}; }
    QStringList listed()
    {
        QStringList out;
        for (int r = 0; r < window->rows->rowCount(); ++r)
            out << window->rows->value(r, 1).toString();
        return out;
    }
    QString reportFile() const { return folder->file(QStringLiteral("Stock Report.html")); }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = {};
        shell = {};
        for (const char *c : {"BOLTS", "NUTS"})
            db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {QString::fromLatin1(c)});
        for (const char *l : {"SHELF A", "SHELF B"})
            db->exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {QString::fromLatin1(l)});
        for (const char *v : {"ACME", "BOLT DEPOT"})
            db->exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES (?)"), {QString::fromLatin1(v)});
        const std::array<const char *, 4> parts[] = {{"BOLT M8", "BOLTS", "SHELF A", "ACME"},
                                                     {"BOLT M6", "BOLTS", "SHELF B", "BOLT DEPOT"},
                                                     {"NUT M8", "NUTS", "SHELF A", "BOLT DEPOT"},
                                                     {"WASHER", "NUTS", "SHELF B", "Already In Stock"}};
        for (const auto &p : parts)
            db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, Location, Vendor, InStock, UnitPrice, VendorPrice) "
                                    "VALUES (?, ?, ?, ?, 5, 2.5, 1.25)"),
                     {QString::fromLatin1(p[0]), QString::fromLatin1(p[1]), QString::fromLatin1(p[2]), QString::fromLatin1(p[3])});
        window = new StockSummaryWindow(*db, services(), AppConfig());
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(window->vendorList->count(), 3); // half a second after loading
    }
    void cleanup()
    {
        delete window;
        db.reset();
        folder.reset();
    }

    void listsAndColumns()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Query List"));
        QCOMPARE(window->vendorList->itemText(0), QStringLiteral("Already In Stock"));
        QCOMPARE(window->categoryList->count(), 2);
        QCOMPARE(window->locationList->count(), 2);
        QCOMPARE(window->rows->rowCount(), 0); // nothing chosen yet
        QStringList headers;
        for (int c = 0; c < window->rows->columnCount(); ++c)
            headers << window->rows->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"Product ID", "Product Name", "Catalog Nr.", "Description", "Category", "Location",
                                       "On Stock", "Unit Price", "Vendor", "Vendor Catalog Nr.", "Vendor Price", "In Order",
                                       "Order Nr.", "Order Date", "Picture", "Note"}));
    }

    // A choice lists its items, writes the shared row's field and empties the other texts.
    void filters_data()
    {
        QTest::addColumn<int>("list"); // 0 category, 1 location, 2 vendor
        QTest::addColumn<int>("presses"); // Down presses from no choice
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("category") << 0 << 2 << "F1" << "NUTS" << QStringList{"NUT M8", "WASHER"};
        QTest::newRow("location") << 1 << 1 << "F2" << "SHELF A" << QStringList{"BOLT M8", "NUT M8"};
        QTest::newRow("vendor") << 2 << 3 << "F5" << "BOLT DEPOT" << QStringList{"BOLT M6", "NUT M8"};
        QTest::newRow("already in stock") << 2 << 1 << "F5" << "Already In Stock" << QStringList{"WASHER"};
    }
    void filters()
    {
        QFETCH(int, list);
        QFETCH(int, presses);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        QComboBox *lists[] = {window->categoryList, window->locationList, window->vendorList};
        // Another list holds a choice first; this choice empties its text.
        QComboBox *other = lists[(list + 1) % 3];
        QVERIFY(keys::tabTo(other));
        QVERIFY(keys::pressIn(other, Qt::Key_Down));
        QVERIFY(!other->currentText().isEmpty());
        QVERIFY(keys::tabTo(lists[list]));
        for (int i = 0; i < presses; ++i)
            QVERIFY(keys::pressIn(lists[list], Qt::Key_Down));
        QCOMPARE(lists[list]->currentText(), value);
        QCOMPARE(listed(), expected);
        QCOMPARE(db->scalar(QStringLiteral("SELECT %1 FROM Init").arg(field)).toString(), value);
        for (int i = 0; i < 3; ++i)
            if (i != list) {
                QCOMPARE(lists[i]->currentText(), QString());
                QVERIFY(lists[i]->count() > 0); // the list keeps its names
            }
    }

    // The list reads the items itself: another workstation's choice in the shared row does
    // not change what this window lists.
    void sharedRowChangedElsewhere()
    {
        QVERIFY(keys::tabTo(window->categoryList));
        QVERIFY(keys::pressIn(window->categoryList, Qt::Key_Down)); // BOLTS
        db->exec(QStringLiteral("UPDATE Init SET F1 = 'NUTS'"));
        QVERIFY(keys::clickInto(window->grid));
        window->rows->fetchMore({});
        QCOMPARE(listed(), (QStringList{"BOLT M6", "BOLT M8"}));
    }

    void selectAllStock()
    {
        QVERIFY(keys::tabTo(window->vendorList));
        QVERIFY(keys::pressIn(window->vendorList, Qt::Key_Down));
        QVERIFY(keys::press(Qt::Key_F5)); // "Select All Stock"
        QCOMPARE(listed(), (QStringList{"BOLT M6", "BOLT M8", "NUT M8", "WASHER"}));
        QCOMPARE(window->vendorList->currentText(), QString());
        QCOMPARE(window->summary().caption(), QStringLiteral("All Stock"));
    }

    // Before any choice the report does nothing; after one it writes and opens (or prints)
    // the report under the choice's caption; a choice with no items writes nothing.
    void report_data()
    {
        QTest::addColumn<int>("choice"); // -1 none, 0 all, 1 a vendor without items
        QTest::addColumn<bool>("print");
        QTest::addColumn<QString>("caption");
        QTest::newRow("nothing chosen") << -1 << false << "";
        QTest::newRow("all, opened") << 0 << false << "All Stock";
        QTest::newRow("all, printed") << 0 << true << "All Stock";
        QTest::newRow("vendor without items") << 1 << false << "";
    }
    void report()
    {
        QFETCH(int, choice);
        QFETCH(bool, print);
        QFETCH(QString, caption);
        if (choice == 0)
            QVERIFY(keys::press(Qt::Key_F5));
        if (choice == 1) {
            QVERIFY(keys::tabTo(window->vendorList));
            QVERIFY(keys::pressIn(window->vendorList, Qt::Key_Down));
            QVERIFY(keys::pressIn(window->vendorList, Qt::Key_Down)); // ACME
            db->exec(QStringLiteral("DELETE FROM Parts WHERE Vendor = 'ACME'"));
        }
        QVERIFY(keys::press(print ? Qt::Key_P : Qt::Key_H, Qt::ControlModifier));
        QCOMPARE(QFile::exists(reportFile()), !caption.isEmpty());
        QCOMPARE(shell.opened.size(), !caption.isEmpty() && !print ? 1 : 0);
        QCOMPARE(shell.printed.size(), !caption.isEmpty() && print ? 1 : 0);
        QCOMPARE(prompter.asked.size(), 0);
        if (!caption.isEmpty()) {
            QFile f(reportFile());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(f.readAll());
            QVERIFY(html.contains(caption));
            QVERIFY(html.contains(QStringLiteral("Vendor&#39;s Price")) || html.contains(QStringLiteral("Vendor's Price")));
            QVERIFY(html.contains(QStringLiteral("WASHER")));
        }
    }

    // Return on a row opens the quick editor over the window, which waits meanwhile; a save
    // lists the items again with the new value.
    void quickEditor()
    {
        QVERIFY(keys::press(Qt::Key_F5));
        QVERIFY(keys::clickInto(window->grid));
        window->grid->setCurrentIndex(window->rows->index(2, 1)); // NUT M8
        QVERIFY(keys::pressIn(window->grid, Qt::Key_Return));
        QTRY_VERIFY(window->editor() && window->editor()->isVisible());
        QuickEditor *editor = window->editor();
        QCOMPARE(editor->windowTitle(), QStringLiteral("NUT M8"));
        QVERIFY(!window->isEnabled());
        QTRY_VERIFY(keys::hasFocus(editor->unitPriceBox()));
        QVERIFY(keys::typeIn(editor->unitPriceBox(), QStringLiteral("3,75")));
        QVERIFY(keys::press(Qt::Key_Return)); // Save
        QTRY_VERIFY(!window->editor());
        QTRY_VERIFY(window->isEnabled());
        QCOMPARE(db->scalar(QStringLiteral("SELECT UnitPrice FROM Parts WHERE PartName = 'NUT M8'")).toDouble(), 3.75);
        QTRY_COMPARE(window->rows->value(2, 7).toDouble(), 3.75);
        QCOMPARE(window->grid->currentIndex().row(), 2);
    }
};

QTEST_MAIN(TstStockSummary)
#include "tst_stocksummary.moc"
