// The category and location tables and their windows: table order, the reserved name, the
// exact-spelling delete, and what the window does with its box and buttons.
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "ui/Twips.h"
#include "items/NameList.h"
#include "items/NameListWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

Q_DECLARE_METATYPE(const NameListKind *)

class TstNameList : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;

    static void addKinds()
    {
        QTest::addColumn<const NameListKind *>("kind");
        QTest::newRow("category") << &NameListKind::categories();
        QTest::newRow("location") << &NameListKind::locations();
    }
    void insert(const NameListKind &kind, const QString &name)
    {
        db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(db->quoteIdentifier(kind.table), db->quoteIdentifier(kind.nameField)),
                 {name});
    }
    QList<NameList::Row> rows(const NameListKind &kind) { return NameList(kind, *db).rows(); }

    // A shown window over the table; it deletes itself when it closes.
    QPointer<NameListWindow> openWindow(const NameListKind &kind)
    {
        QPointer<NameListWindow> w = new NameListWindow(kind, *db, prompter);
        w->show();
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qWarning("window not active");
        return w;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = test::ScriptedPrompter();
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // Category, location and vendor names are read by one reader: table order, not name order;
    // empty names kept or passed over, the rows after them read all the same.
    void readNamesOfEachTable_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("empties");
        QTest::addColumn<QStringList>("names");
        const QStringList all = {"zinc", "", "Alu", "brass"};
        const QStringList named = {"zinc", "Alu", "brass"};
        for (const char *table : {"categories", "locations", "vendors"}) {
            QTest::addRow("%s, empty names kept", table) << QString::fromLatin1(table) << int(EmptyNames::Kept) << all;
            QTest::addRow("%s, empty names skipped", table) << QString::fromLatin1(table) << int(EmptyNames::Skipped)
                                                            << named;
        }
    }
    void readNamesOfEachTable()
    {
        QFETCH(QString, table);
        QFETCH(int, empties);
        QFETCH(QStringList, names);
        const NameTable t = table == QLatin1String("categories") ? NameTable::categories()
                            : table == QLatin1String("locations") ? NameTable::locations()
                                                                  : NameTable::vendors();
        db->exec(QStringLiteral("DELETE FROM %1").arg(db->quoteIdentifier(t.table)));
        for (const char *name : {"zinc", "", "Alu", "brass"})
            db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(db->quoteIdentifier(t.table), db->quoteIdentifier(t.nameField)),
                     {*name ? QVariant(QString::fromLatin1(name)) : QVariant()});
        QCOMPARE(readNames(*db, t, EmptyNames(empties)), names);
    }


    // Names come back in table order; a name already there is added again; empty is refused.
    void addKeepsTableOrderAndRepeats_data() { addKinds(); }
    void addKeepsTableOrderAndRepeats()
    {
        QFETCH(const NameListKind *, kind);
        NameList list(*kind, *db);
        QVERIFY(list.add(QStringLiteral("Zeta")));
        QVERIFY(list.add(QStringLiteral("Alpha")));
        QVERIFY(list.add(QStringLiteral("Zeta")));
        QVERIFY(!list.add(QString()));
        QCOMPARE(list.names(), (QStringList{"Zeta", "Alpha", "Zeta"}));
        const auto r = list.rows();
        QCOMPARE(r.size(), 3);
        QVERIFY(r[0].id < r[1].id && r[1].id < r[2].id);
    }

    // "PRODUCTS" is reserved for categories only, in any letter case (the database compares
    // names that way); the location list has no reserved name.
    void reservedName_data()
    {
        QTest::addColumn<const NameListKind *>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("reserved");
        QTest::newRow("category PRODUCTS") << &NameListKind::categories() << "PRODUCTS" << true;
        QTest::newRow("category Products") << &NameListKind::categories() << "Products" << true;
        QTest::newRow("category PRODUCTS2") << &NameListKind::categories() << "PRODUCTS2" << false;
        QTest::newRow("location PRODUCTS") << &NameListKind::locations() << "PRODUCTS" << false;
    }
    void reservedName()
    {
        QFETCH(const NameListKind *, kind);
        QFETCH(QString, name);
        QFETCH(bool, reserved);
        NameList list(*kind, *db);
        QCOMPARE(list.add(name), !reserved);
        QCOMPARE(list.names().size(), reserved ? 0 : 1);
        insert(*kind, name); // a row made elsewhere is still not deleted here
        QCOMPARE(list.removeFirst(name),
                 reserved ? NameList::RemoveResult::Refused : NameList::RemoveResult::Removed);
        QCOMPARE(list.names().size(), 1); // refused: the inserted row stays; else one of two went
    }

    // Delete takes the first row spelled exactly so, letter case included.
    void removeFirstExactSpelling_data() { addKinds(); }
    void removeFirstExactSpelling()
    {
        QFETCH(const NameListKind *, kind);
        NameList list(*kind, *db);
        for (const char *n : {"Bolts", "BOLTS", "Bolts", "Nuts"})
            insert(*kind, QString::fromLatin1(n));
        const auto before = list.rows();

        QCOMPARE(list.removeFirst(QStringLiteral("bolts")), NameList::RemoveResult::NotFound);
        QCOMPARE(list.removeFirst(QStringLiteral("Bolt")), NameList::RemoveResult::NotFound);
        QCOMPARE(list.removeFirst(QStringLiteral("BOLTS")), NameList::RemoveResult::Removed);
        QCOMPARE(list.removeFirst(QStringLiteral("Bolts")), NameList::RemoveResult::Removed);
        const auto after = list.rows();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after[0].id, before[2].id); // the later "Bolts" stays
        QCOMPARE(after[1].name, QStringLiteral("Nuts"));
    }

    // Items name their category and location by text: deleting the row leaves them alone.
    void removingLeavesItemsUnchanged()
    {
        insert(NameListKind::categories(), QStringLiteral("Tools"));
        insert(NameListKind::locations(), QStringLiteral("Shelf A"));
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Category, Location) VALUES ('HAMMER', 'Tools', 'Shelf A')"));
        NameList(NameListKind::categories(), *db).removeFirst(QStringLiteral("Tools"));
        NameList(NameListKind::locations(), *db).removeFirst(QStringLiteral("Shelf A"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT Category || '/' || Location FROM Parts")).toString(),
                 QStringLiteral("Tools/Shelf A"));
    }

    // The window: caption, fixed size without minimise/maximise, every row in the grid with the
    // key column hidden, the box labelled as the kind says.
    void windowShowsTheTable_data() { addKinds(); }
    void windowShowsTheTable()
    {
        QFETCH(const NameListKind *, kind);
        insert(*kind, QStringLiteral("First"));
        insert(*kind, QStringLiteral("Second"));
        QPointer<NameListWindow> w = openWindow(*kind);
        QCOMPARE(w->windowTitle(), kind->caption);
        QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->grid()->rowCount(), 2);
        QCOMPARE(w->grid()->item(1, 1)->text(), QStringLiteral("Second"));
        QCOMPARE(w->grid()->columnWidth(0), 0);
        QCOMPARE(w->grid()->columnWidth(1), twipsToPixels(3150, w));
        QCOMPARE(w->box()->accessibleName(), kind->boxLabel);
        QVERIFY(w->hasFocus() || w->box()->hasFocus());
        delete w;
    }

    // Clicking a cell fills the box; the box turns ' into ` and drops ".
    void boxTakesClickedCellAndTypingRule()
    {
        insert(NameListKind::categories(), QStringLiteral("Fasteners"));
        QPointer<NameListWindow> w = openWindow(NameListKind::categories());
        QTableWidget *g = w->grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());
        QCOMPARE(w->box()->text(), QStringLiteral("Fasteners"));
        QVERIFY(keys::clickInto(w->box()));
        QVERIFY(keys::pressIn(w->box(), Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(w->box(), QStringLiteral("Joe's \"best\"")));
        QCOMPARE(w->box()->text(), QStringLiteral("Joe`s best"));
        delete w;
    }

    // "Update" (or Enter) adds when allowed, tells who listens, and closes in every case.
    void updateAddsAndCloses_data()
    {
        QTest::addColumn<const NameListKind *>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("adds");
        QTest::newRow("new category by Enter") << &NameListKind::categories() << "Paint" << true << true;
        QTest::newRow("new location by button") << &NameListKind::locations() << "Bin 4" << false << true;
        QTest::newRow("PRODUCTS category") << &NameListKind::categories() << "PRODUCTS" << false << false;
        QTest::newRow("empty box") << &NameListKind::locations() << "" << true << false;
    }
    void updateAddsAndCloses()
    {
        QFETCH(const NameListKind *, kind);
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(bool, adds);
        QPointer<NameListWindow> w = openWindow(*kind);
        QSignalSpy added(w.data(), &NameListWindow::added);
        QVERIFY(keys::typeIn(w->box(), typed)); // the window opens with the hand in its box
        if (byEnter)
            QVERIFY(keys::pressIn(w->box(), Qt::Key_Return));
        else
            QTest::mouseClick(w->updateButton(), Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        QCOMPARE(added.size(), adds ? 1 : 0);
        if (adds)
            QCOMPARE(added.first().first().toString(), typed);
        QCOMPARE(NameList(*kind, *db).names(), adds ? QStringList{typed} : QStringList{});
        QVERIFY(prompter.asked.isEmpty());
    }

    // "Delete": a found row is deleted and the main window is asked to restart; a missing one
    // is reported with the kind's prefix and the window stays; the reserved name does nothing.
    void deleteButton_data()
    {
        QTest::addColumn<const NameListKind *>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("removes");
        QTest::newRow("found category") << &NameListKind::categories() << "Paint" << "" << true;
        QTest::newRow("found location") << &NameListKind::locations() << "Paint" << "" << true;
        QTest::newRow("category spelled otherwise")
            << &NameListKind::categories() << "PAINT" << "Category PAINT Not Found!" << false;
        QTest::newRow("missing location") << &NameListKind::locations() << "Attic" << "Location Attic Not Found!" << false;
        QTest::newRow("PRODUCTS category") << &NameListKind::categories() << "PRODUCTS" << "" << false;
    }
    void deleteButton()
    {
        QFETCH(const NameListKind *, kind);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(bool, removes);
        insert(*kind, QStringLiteral("Paint"));
        insert(*kind, QStringLiteral("PRODUCTS"));
        QPointer<NameListWindow> w = openWindow(*kind);
        QSignalSpy removed(w.data(), &NameListWindow::removed);
        w->box()->setText(typed);
        QTest::mouseClick(w->deleteButton(), Qt::LeftButton);
        QCOMPARE(removed.size(), removes ? 1 : 0);
        QCOMPARE(prompter.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
        if (!message.isEmpty())
            QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::Ok);
        QCOMPARE(NameList(*kind, *db).names().size(), removes ? 1 : 2);
        if (removes)
            QTRY_VERIFY(w.isNull());
        else
            QVERIFY(w && w->isVisible());
        delete w;
    }

    // A failure of the engine shows its description; nothing is added.
    void failureShowsDescription()
    {
        QPointer<NameListWindow> w = openWindow(NameListKind::locations());
        QSignalSpy added(w.data(), &NameListWindow::added);
        db->exec(QStringLiteral("DROP TABLE Location"));
        w->box()->setText(QStringLiteral("Bin 1"));
        QTest::mouseClick(w->updateButton(), Qt::LeftButton);
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.asked.first().text.contains(QStringLiteral("Location"), Qt::CaseInsensitive), qPrintable(prompter.asked.first().text));
        QCOMPARE(added.size(), 0);
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TstNameList)
#include "tst_namelist.moc"
