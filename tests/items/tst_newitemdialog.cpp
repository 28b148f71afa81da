// The new-item dialog: what "OK" stores, the question for a category or location the lists do
// not hold, the Enter walk through the boxes, and a name that already exists.
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "ui/widgets/EllipseButton.h"
#include "items/NewItemDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

// Registers Prompter::Answer with the meta-type system, so the data rows of newNameInAList can
// hold an answer and QFETCH can read it back.
Q_DECLARE_METATYPE(stockora::Prompter::Answer)

class TstNewItemDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    // A fresh database per test, opened on the fixture folder's file in init and closed in
    // cleanup.
    std::unique_ptr<Database> db;
    // Records each question the dialog asks in asked, and returns the answers queued in answers,
    // in order; the tests read its texts() and each entry's buttons and icon.
    test::ScriptedPrompter prompter;

    // Takes a QVariant rather than a string, so listsInTableOrder can pass an empty QVariant and
    // insert a category row whose name is null.
    void addCategory(const QVariant &name)
    {
        db->exec(QStringLiteral("INSERT INTO Category (CategoryName) VALUES (?)"), {name});
    }
    void addLocation(const QVariant &name)
    {
        db->exec(QStringLiteral("INSERT INTO Location (Location) VALUES (?)"), {name});
    }
    // Runs a one-value query such as a count(*) and returns it as an int.
    int count(const QString &sql, const QVariantList &params = {}) { return db->scalar(sql, params).toInt(); }
    // Opens every Parts row whose PartName equals the name exactly; the caller checks
    // recordCount() for 0 or 1 and reads fields by column name.
    std::unique_ptr<RecordSet> item(const QString &name)
    {
        auto rs = std::make_unique<RecordSet>(db.get());
        rs->open(QStringLiteral("select * from Parts where PartName = ?"), {name});
        return rs;
    }
    // The name is set before the dialog is shown, as the scanned item name would be. The QPointer
    // turns null once the dialog deletes itself on closing, which the tests wait for with
    // QTRY_VERIFY(d.isNull()). Waiting for activation lets typed keys reach the boxes; a timeout
    // only warns.
    QPointer<NewItemDialog> openDialog(const QString &name)
    {
        QPointer<NewItemDialog> d = new NewItemDialog(*db, prompter);
        d->setName(name);
        d->show();
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            qWarning("dialog not active");
        return d;
    }
    // Lists a combo box's entries in their display order, for comparing with the table order.
    static QStringList items(const QComboBox *box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }

private slots:
    // Each test starts with two categories, Tools then Paint, and one location, Shelf A; the order
    // matters to listsInTableOrder and dialogLooks. The prompter is replaced so no question or
    // queued answer from a previous test carries over.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = test::ScriptedPrompter();
        addCategory(QStringLiteral("Tools"));
        addCategory(QStringLiteral("Paint"));
        addLocation(QStringLiteral("Shelf A"));
    }
    // The database is dropped before the folder fixture it was opened on.
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // ---- logic ----------------------------------------------------------------------------

    // Stock and price are read from their texts; empty texts store 0; category, location and
    // barcode are written only when given.
    void createStores_data()
    {
        QTest::addColumn<QString>("stock");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("barcode");
        QTest::addColumn<int>("storedStock");
        QTest::addColumn<double>("storedPrice");
        // Empty stock and price texts both store 0, and no category leaves Category null.
        QTest::newRow("empty stock and price") << "" << "" << "" << "" << 0 << 0.0;
        QTest::newRow("numbers") << "12" << "3.5" << "Tools" << "" << 12 << 3.5;
        // Only the leading number is read: "7 pcs" stores 7 and "19.99$" stores 19.99.
        QTest::newRow("numbers with trailing text") << "7 pcs" << "19.99$" << "" << "" << 7 << 19.99;
        // Text with no leading number stores 0 rather than failing the create.
        QTest::newRow("no number at all") << "many" << "cheap" << "" << "" << 0 << 0.0;
        QTest::newRow("scanned code") << "1" << "2" << "" << "0777" << 1 << 2.0;
    }
    void createStores()
    {
        QFETCH(QString, stock);
        QFETCH(QString, price);
        QFETCH(QString, category);
        QFETCH(QString, barcode);
        QFETCH(int, storedStock);
        QFETCH(double, storedPrice);
        // The fields are passed in the order name, category, location, stock, price, barcode;
        // location is always left empty here, so Location must stay null.
        NewItem logic(*db);
        QVERIFY(logic.create({QStringLiteral("HAMMER"), category, QString(), stock, price, barcode}));
        auto rs = item(QStringLiteral("HAMMER"));
        QCOMPARE(rs->recordCount(), 1);
        QCOMPARE(rs->value(QStringLiteral("InStock")).toInt(), storedStock);
        QCOMPARE(rs->value(QStringLiteral("UnitPrice")).toDouble(), storedPrice);
        // Category is null exactly when no category text was given; text() reads a null field as
        // an empty string, so the next check holds in both cases.
        QCOMPARE(rs->value(QStringLiteral("Category")).isNull(), category.isEmpty());
        QCOMPARE(rs->text(QStringLiteral("Category")), category);
        QVERIFY(rs->value(QStringLiteral("Location")).isNull());
        QCOMPARE(rs->text(QStringLiteral("Sp3")), barcode);
        // Each created item gets exactly one best-price row keyed by its name.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = 'HAMMER'")), 1);
        if (!barcode.isEmpty()) // the next scan finds it
            QCOMPARE(db->scalar(QStringLiteral("SELECT PartName FROM Parts WHERE Sp3 = ?"), {barcode}).toString(),
                     QStringLiteral("HAMMER"));
    }

    // An empty name adds nothing; a taken name (any letter case) fails as a repeated value and
    // leaves no best-price row behind.
    void createRefuses()
    {
        NewItem logic(*db);
        // An empty name makes create return false without throwing, even when other fields are
        // filled, and nothing is written.
        QVERIFY(!logic.create({QString(), QStringLiteral("Tools"), {}, QStringLiteral("1"), {}, {}}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 0);

        QVERIFY(logic.create({QStringLiteral("BOLT"), {}, {}, {}, {}, {}}));
        // A name taken in another letter case is not reported by a false result but by a DbError
        // of kind DuplicateValue; reaching QFAIL means no exception came.
        try {
            logic.create({QStringLiteral("bolt"), {}, {}, {}, {}, {}});
            QFAIL("a repeated name was accepted");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::DuplicateValue);
        }
        // One item and one best-price row remain, so the refused create left no half-written pair.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice")), 1);
    }

    // A name is stored trimmed and in upper case, so one differing only by blanks around it or
    // letter case is the same name; blanks alone are no name.
    void createStoresTheNameAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // "bolt m8 " is trimmed and upper-cased to "BOLT M8".
        QTest::newRow("trailing blank") << "bolt m8 " << "BOLT M8";
        QTest::newRow("blanks around, mixed case") << "  Hex Nut  " << "HEX NUT";
    }
    void createStoresTheNameAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        NewItem logic(*db);
        QVERIFY(logic.create({typed, {}, {}, {}, {}, {}}));
        QCOMPARE(item(stored)->recordCount(), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice WHERE Part = ?"), {stored}), 1);
        // Three spellings of the stored name: exact, lower case with a leading blank, and with two
        // trailing blanks; each must be refused as a duplicate once normalised.
        for (const QString &again : {stored, QLatin1Char(' ') + stored.toLower(), stored + QStringLiteral("  ")}) {
            try {
                logic.create({again, {}, {}, {}, {}, {}});
                QFAIL(qPrintable(QStringLiteral("a second \"%1\" was accepted").arg(again)));
            } catch (const DbError &e) {
                QCOMPARE(e.kind(), DbError::DuplicateValue);
            }
        }
        // A name of blanks only trims to empty, so create returns false as for an empty name, and
        // the counts stay at one.
        QVERIFY(!logic.create({QStringLiteral("   "), {}, {}, {}, {}, {}}));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice")), 1);
    }

    // The dialog shows the name as it will be stored and reports it so.
    void dialogNameAsStored()
    {
        // The name box already shows the trimmed, upper-case form, and the created signal carries
        // that form too.
        QPointer<NewItemDialog> d = openDialog(QStringLiteral(" bolt m8 "));
        QCOMPARE(d->nameBox()->text(), QStringLiteral("BOLT M8"));
        QSignalSpy created(d.data(), &NewItemDialog::created);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().first().toString(), QStringLiteral("BOLT M8"));
        QCOMPARE(item(QStringLiteral("BOLT M8"))->recordCount(), 1);
    }

    // The lists hold the tables' names in table order; a row without a name hides nothing.
    void listsInTableOrder()
    {
        // A null-named category sits between Paint and Glue; categoryNames passes over it and
        // still returns Glue after it.
        addCategory(QVariant());
        addCategory(QStringLiteral("Glue"));
        NewItem logic(*db);
        QCOMPARE(logic.categoryNames(), (QStringList{"Tools", "Paint", "Glue"}));
        QCOMPARE(logic.locationNames(), QStringList{"Shelf A"});
        // An empty text counts as listed, so leaving an empty box asks nothing; the match ignores
        // letter case but must be whole, so "Tool" is not listed.
        QVERIFY(NewItem::isListed({"Tools"}, QString()));
        QVERIFY(NewItem::isListed({"Tools"}, QStringLiteral("TOOLS")));
        QVERIFY(!NewItem::isListed({"Tools"}, QStringLiteral("Tool")));
    }

    // ---- window ---------------------------------------------------------------------------

    void dialogLooks()
    {
        // Built without setName and never shown, so the name box shows its default text and
        // nothing waits for activation.
        QPointer<NewItemDialog> d = new NewItemDialog(*db, prompter);
        QCOMPARE(d->windowTitle(), QStringLiteral("ADD New Product"));
        QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d->nameBox()->text(), QStringLiteral("ERROR"));
        QVERIFY(d->nameBox()->isReadOnly());
        QCOMPARE(items(d->categoryBox()), (QStringList{"Tools", "Paint"}));
        QCOMPARE(items(d->locationBox()), QStringList{"Shelf A"});
        // The category box holds both names but starts with no current text.
        QVERIFY(d->categoryBox()->currentText().isEmpty());
        QCOMPARE(d->okButton()->caption(), QStringLiteral("OK"));
        QCOMPARE(d->cancelButton()->caption(), QStringLiteral("CANCEL"));
        // The help button asks one question with an information icon, through the prompter.
        QTest::mouseClick(d->helpButton(), Qt::LeftButton);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Choose the category, the location and enter stock "
                                                              "quantity of this item. Use the (Enter) key or click (OK)")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Information);
        // Deleted by hand, since it was never closed.
        delete d;
    }

    // Leaving a list box with a name it does not hold asks to add it. "Yes" adds the row;
    // "No" empties the box, keeps the focus there, and "OK" then saves without that name.
    void newNameInAList_data()
    {
        QTest::addColumn<bool>("location");
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::newRow("category, Yes") << false << Prompter::Answer::Yes;
        QTest::newRow("category, No") << false << Prompter::Answer::No;
        QTest::newRow("location, Yes") << true << Prompter::Answer::Yes;
        QTest::newRow("location, No") << true << Prompter::Answer::No;
    }
    void newNameInAList()
    {
        QFETCH(bool, location);
        QFETCH(Prompter::Answer, answer);
        const bool yes = answer == Prompter::Answer::Yes;
        QPointer<NewItemDialog> d = openDialog(QStringLiteral("HAMMER"));
        QSignalSpy created(d.data(), &NewItemDialog::created);
        QComboBox *box = location ? d->locationBox() : d->categoryBox();
        QVERIFY(keys::typeInto(box, QStringLiteral("Glue")));
        QCOMPARE(box->currentText(), QStringLiteral("Glue"));
        // The answer is queued before Tab, because leaving the box asks the question while the key
        // press is handled.
        prompter.answers << answer;
        QVERIFY(keys::pressIn(box, Qt::Key_Tab));

        const QString kind = location ? QStringLiteral("location") : QStringLiteral("category");
        // With "Yes" only the question is asked; with "No" a second prompt follows, e.g. "Please
        // select a location." for the location box.
        QStringList expected{QStringLiteral("Do you want to add the new %1: Glue?").arg(kind)};
        if (!yes)
            expected << QStringLiteral("Please select a %1.").arg(kind);
        QCOMPARE(prompter.texts(), expected);
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Question);
        if (!yes)
            QCOMPARE(prompter.asked.last().icon, Prompter::Icon::Information);
        // listsChanged reports whether a name was added to a table during the dialog.
        QCOMPARE(d->listsChanged(), yes);
        const QString table = location ? QStringLiteral("Location WHERE Location") : QStringLiteral("Category WHERE CategoryName");
        // Table and column differ per kind: Category holds CategoryName, Location holds Location.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 = 'Glue'").arg(table)), yes ? 1 : 0);
        QCOMPARE(items(box).contains(QStringLiteral("Glue")), yes);
        if (yes) {
            QCOMPARE(box->currentText(), QStringLiteral("Glue"));
        } else {
            QVERIFY(box->currentText().isEmpty());
            // QTRY_VERIFY gives the dialog time to put the focus back into the emptied box.
            QTRY_VERIFY(keys::hasFocus(box));
        }

        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(created.size(), 1);
        auto rs = item(QStringLiteral("HAMMER"));
        const QString field = location ? QStringLiteral("Location") : QStringLiteral("Category");
        QCOMPARE(rs->value(field).isNull(), !yes);
        QCOMPARE(rs->text(field), yes ? QStringLiteral("Glue") : QString());
        // The number of questions equals the expected texts, so pressing "OK" asked nothing
        // further about the same box.
        QCOMPARE(prompter.asked.size(), expected.size()); // asked once only
    }

    // A listed name, in any letter case, or an empty box asks nothing; neither does "CANCEL".
    void listedNamesAskNothing()
    {
        QPointer<NewItemDialog> d = openDialog(QStringLiteral("HAMMER"));
        // "tools" matches the listed "Tools" in any letter case, so Tab moves on without a
        // question.
        QVERIFY(keys::typeInto(d->categoryBox(), QStringLiteral("tools")));
        QVERIFY(keys::pressIn(d->categoryBox(), Qt::Key_Tab)); // to location, empty
        QVERIFY(keys::pressIn(d->locationBox(), Qt::Key_Tab));
        QVERIFY(keys::hasFocus(d->stockBox()));
        QVERIFY(prompter.asked.isEmpty());
        // An unlisted name is typed, but the box is never left before "CANCEL", so no question
        // comes.
        QVERIFY(keys::typeInto(d->locationBox(), QStringLiteral("Roof")));
        QCOMPARE(d->locationBox()->currentText(), QStringLiteral("Roof"));
        QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 0);
    }

    // Enter walks category -> location -> stock -> price, and is "OK" in the price box; a
    // typed comma becomes a point. Each box keeps its own text.
    void enterWalksTheBoxes()
    {
        QPointer<NewItemDialog> d = openDialog(QStringLiteral("HAMMER"));
        QSignalSpy created(d.data(), &NewItemDialog::created);
        // The dialog puts the focus into the category box when it opens.
        QTRY_VERIFY(keys::hasFocus(d->categoryBox())); // where the dialog puts the hand
        // Return in an empty box keeps the focus there instead of moving on.
        QVERIFY(keys::pressIn(d->categoryBox(), Qt::Key_Return)); // empty: stays
        QVERIFY(keys::hasFocus(d->categoryBox()));
        QVERIFY(keys::typeIn(d->categoryBox(), QStringLiteral("Paint")));
        QVERIFY(keys::pressIn(d->categoryBox(), Qt::Key_Return));
        QTRY_VERIFY(keys::hasFocus(d->locationBox()));
        QVERIFY(keys::typeIn(d->locationBox(), QStringLiteral("Shelf A")));
        QVERIFY(keys::pressIn(d->locationBox(), Qt::Key_Return));
        QTRY_VERIFY(keys::hasFocus(d->stockBox()));
        QCOMPARE(d->categoryBox()->currentText(), QStringLiteral("Paint"));
        QCOMPARE(d->locationBox()->currentText(), QStringLiteral("Shelf A"));
        QVERIFY(keys::pressIn(d->stockBox(), Qt::Key_Return)); // empty: stays
        QVERIFY(keys::hasFocus(d->stockBox()));
        QVERIFY(keys::typeIn(d->stockBox(), QStringLiteral("4")));
        QVERIFY(keys::pressIn(d->stockBox(), Qt::Key_Return));
        QTRY_VERIFY(keys::hasFocus(d->priceBox()));
        // The price box turns the typed comma into a point as it is typed.
        QVERIFY(keys::typeIn(d->priceBox(), QStringLiteral("2,75")));
        QCOMPARE(d->priceBox()->text(), QStringLiteral("2.75"));
        QCOMPARE(d->stockBox()->text(), QStringLiteral("4"));
        // Return in the price box acts as "OK": the item is stored and the dialog closes.
        QVERIFY(keys::pressIn(d->priceBox(), Qt::Key_Return));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.first().first().toString(), QStringLiteral("HAMMER"));
        QVERIFY(prompter.asked.isEmpty());
        auto rs = item(QStringLiteral("HAMMER"));
        QCOMPARE(rs->text(QStringLiteral("Category")), QStringLiteral("Paint"));
        QCOMPARE(rs->text(QStringLiteral("Location")), QStringLiteral("Shelf A"));
        QCOMPARE(rs->value(QStringLiteral("InStock")).toInt(), 4);
        QCOMPARE(rs->value(QStringLiteral("UnitPrice")).toDouble(), 2.75);
    }

    // Esc in the category box closes the dialog without adding anything.
    void escapeInCategoryCloses()
    {
        QPointer<NewItemDialog> d = openDialog(QStringLiteral("HAMMER"));
        QVERIFY(keys::typeInto(d->categoryBox(), QStringLiteral("Paint")));
        // Esc closes even with a category typed; no item row is written.
        QVERIFY(keys::pressIn(d->categoryBox(), Qt::Key_Escape));
        QTRY_VERIFY(d.isNull());
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), 0);
    }

    // "OK": an empty name closes without adding; the scanned code goes into Sp3; a taken name
    // is reported with the engine's description and asks for a restart.
    void okOutcomes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("scan");
        QTest::addColumn<bool>("creates");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("empty name") << "" << "" << false << false;
        QTest::newRow("scan mode code") << "DRILL" << "400123" << true << false;
        QTest::newRow("name taken") << "BOLT" << "" << false << true;
    }
    void okOutcomes()
    {
        QFETCH(QString, name);
        QFETCH(QString, scan);
        QFETCH(bool, creates);
        QFETCH(bool, restarts);
        // BOLT exists in every row, inserted directly so it has no best-price row; the "name
        // taken" row collides with it.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, InStock) VALUES ('BOLT', 9)"));
        const int before = count(QStringLiteral("SELECT count(*) FROM Parts"));
        QPointer<NewItemDialog> d = openDialog(name);
        // An empty scan code leaves Sp3 empty for the stored item.
        d->setScanBarcode(scan);
        QSignalSpy created(d.data(), &NewItemDialog::created);
        QSignalSpy restart(d.data(), &NewItemDialog::restartNeeded);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
        QTRY_VERIFY(d.isNull());
        QCOMPARE(created.size(), creates ? 1 : 0);
        QCOMPARE(restart.size(), restarts ? 1 : 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Parts")), before + (creates ? 1 : 0));
        // Since BOLT has no best-price row, this count is 1 only when the dialog created an item.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM bestprice")), creates ? 1 : 0);
        if (creates)
            QCOMPARE(item(name)->text(QStringLiteral("Sp3")), scan);
        if (restarts) {
            QCOMPARE(prompter.asked.size(), 1);
            QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
            // The reported text is the engine's own duplicate message, which differs between the
            // server and the file database.
            QVERIFY2(prompter.asked.first().text.contains(test::onServer() ? QStringLiteral("duplicate key") : QStringLiteral("UNIQUE")), qPrintable(prompter.asked.first().text));
            // The refused insert leaves the existing BOLT row and its stock of 9 as they were.
            QCOMPARE(item(QStringLiteral("BOLT"))->value(QStringLiteral("InStock")).toInt(), 9);
        } else {
            QVERIFY(prompter.asked.isEmpty());
        }
    }
};

// Creates the application object and runs every private slot of the test class, with init before
// and cleanup after each one.
QTEST_MAIN(TstNewItemDialog)
#include "tst_newitemdialog.moc"
