// The quick editor of the stock summary: it finds the item named by its caption, writes the
// leading number of each filled box, leaves emptied boxes alone and cancels without a write.
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "items/QuickEditor.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

// Drives the QuickEditor window through real key presses and clicks, or by setting box texts and
// calling save directly, against a fresh database holding NUT and BOLT. A ScriptedPrompter records
// each message the editor raises, with its icon, so refusals and conflicts are checked by what the
// operator would be told. fill supplies the caption and the values the boxes start from, and save
// compares the boxes against them and writes only changed fields. A successful save emits saved
// once and hides the window; a refused one keeps the window open.
class TestQuickEditor : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    // Replaced in init so that messages recorded in one test function do not show up in the next
    // one's checks of asked.
    test::ScriptedPrompter prompter;

    // A missing row gives an empty list, which fails sameNumbers on its size.
    QVariantList storedRow(const QString &name = QStringLiteral("BOLT"))
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT InStock, InOrder, UnitPrice, VendorPrice FROM Parts WHERE PartName = ?"),
                               {name});
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    static QVariantList numbers(double a, double b, double c, double d) { return {a, b, c, d}; }
    // Compares the values as doubles, so an integer column and a typed 7.0 still match; lists of
    // different sizes, such as one from a missing row, never match.
    static bool sameNumbers(const QVariantList &x, const QVariantList &y)
    {
        if (x.size() != y.size())
            return false;
        // qFuzzyCompare cannot handle a zero operand, so both sides are shifted by 1; this also
        // widens the tolerance for values near zero.
        for (int i = 0; i < x.size(); ++i)
            if (!qFuzzyCompare(1 + x[i].toDouble(), 1 + y[i].toDouble()))
                return false;
        return true;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = test::ScriptedPrompter();
        // NUT must keep 1|1|1|1 after saves, showing that only the part named by the caption is
        // written.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, InStock, InOrder, UnitPrice, VendorPrice) "
                                "VALUES ('NUT', 1, 1, 1, 1), ('BOLT', 5, 2, 4.5, 2.25)"));
    }
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    void save_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("typed"); // InStock, InOrder, UnitPrice, VendorPrice boxes
        QTest::addColumn<QVariantList>("expected");
        QTest::newRow("all four") << "BOLT" << QStringList{"7", "3", "9.95", "6.5"} << numbers(7, 3, 9.95, 6.5);
        QTest::newRow("comma for the point") << "BOLT" << QStringList{"8", "2", "12,50", "2.25"} << numbers(8, 2, 12.5, 2.25);
        // The fourth box holds only a space, so blank text counts as empty and leaves VendorPrice
        // at 2.25.
        QTest::newRow("empty boxes leave their fields") << "BOLT" << QStringList{"", "4", "", " "}
                                                        << numbers(5, 4, 4.5, 2.25);
        // The lowercase caption still writes BOLT's row, so the lookup ignores letter case.
        QTest::newRow("name in another letter case") << "bolt" << QStringList{"1", "1", "1", "1"} << numbers(1, 1, 1, 1);
    }
    void save()
    {
        QFETCH(QString, caption);
        QFETCH(QStringList, typed);
        QFETCH(QVariantList, expected);

        QuickEditor editor(*db, prompter);
        QSignalSpy saved(&editor, &QuickEditor::saved);
        // The values given to fill are what the boxes start from and what save compares against to
        // decide which boxes changed.
        editor.fill(caption, 5, 2, 4.5, 2.25);
        editor.show();
        editor.activateWindow();
        // Key events need an active window, so this waits for activation and not just for
        // exposure.
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QLineEdit *boxes[] = {editor.inStockBox(), editor.inOrderBox(), editor.unitPriceBox(), editor.vendorPriceBox()};
        // Selecting all and deleting before typing leaves each box holding exactly the typed text,
        // or nothing when typed is empty.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(keys::clickInto(boxes[i]));
            QVERIFY(keys::pressIn(boxes[i], Qt::Key_A, Qt::ControlModifier));
            QVERIFY(keys::pressIn(boxes[i], Qt::Key_Delete));
            QVERIFY(keys::typeIn(boxes[i], typed[i]));
        }
        QTest::mouseClick(editor.saveButton(), Qt::LeftButton);

        // On failure the prompter's texts are printed, showing any message that stopped the save.
        QVERIFY2(sameNumbers(storedRow(), expected), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        // One click writes, emits saved once, hides the window and asks nothing.
        QCOMPARE(saved.count(), 1);
        QVERIFY(!editor.isVisible());
        QVERIFY(prompter.asked.isEmpty());
        // The other item is untouched.
        QVERIFY(sameNumbers(storedRow(QStringLiteral("NUT")), numbers(1, 1, 1, 1)));
    }

    // Text that is no number is refused with a message naming the box, and nothing is written.
    void notANumberRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("stock with a word") << 0 << "8 pcs" << "On Stock: \"8 pcs\" is not a number of 0 or more.";
        QTest::newRow("order letters") << 1 << "abc" << "On Order: \"abc\" is not a number of 0 or more.";
        QTest::newRow("negative price") << 2 << "-1" << "Unit Price: \"-1\" is not a number of 0 or more.";
        QTest::newRow("currency sign") << 3 << "$3" << "VendorPrice: \"$3\" is not a number of 0 or more.";
    }
    void notANumberRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QuickEditor editor(*db, prompter);
        editor.fill(QStringLiteral("BOLT"), 5, 2, 4.5, 2.25);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QLineEdit *boxes[] = {editor.inStockBox(), editor.inOrderBox(), editor.unitPriceBox(), editor.vendorPriceBox()};
        // The valid stock change is not written either, as the unchanged row afterwards shows.
        editor.inStockBox()->setText(QStringLiteral("6")); // a good change beside the bad one
        boxes[box]->setText(typed);
        // save returns false, raises exactly one message and keeps the window open.
        QVERIFY(!editor.save());
        QCOMPARE(prompter.texts(), QStringList{message});
        QVERIFY(editor.isVisible());
        QVERIFY(sameNumbers(storedRow(), numbers(5, 2, 4.5, 2.25)));
    }

    // Only the boxes the operator changed are written: a stock booked meanwhile by another
    // workstation survives a price change here. A changed box whose stored value moved on
    // meanwhile is not overwritten: the operator is told and sees the stored value.
    void writesOnlyChangesAndNoticesOthers_data()
    {
        QTest::addColumn<bool>("changeStockHere");
        QTest::newRow("price changed here, stock elsewhere") << false;
        QTest::newRow("stock changed here and elsewhere") << true;
    }
    void writesOnlyChangesAndNoticesOthers()
    {
        QFETCH(bool, changeStockHere);
        QuickEditor editor(*db, prompter);
        QSignalSpy saved(&editor, &QuickEditor::saved);
        editor.fill(QStringLiteral("BOLT"), 5, 2, 4.5, 2.25);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // another workstation receives 10 units
        Database other;
        other.open(folder->database());
        other.exec(QStringLiteral("UPDATE Parts SET InStock = InStock + 10 WHERE PartName = 'BOLT'"));
        editor.unitPriceBox()->setText(QStringLiteral("9.5"));
        if (changeStockHere)
            editor.inStockBox()->setText(QStringLiteral("4"));
        const bool ok = editor.save();
        // save succeeds only when the stock box was left alone.
        QCOMPARE(ok, !changeStockHere);
        if (!changeStockHere) {
            QCOMPARE(saved.count(), 1);
            QVERIFY(prompter.asked.isEmpty());
            // The stock keeps 15 from elsewhere because its box was unchanged; only the 9.5 price
            // is written.
            QVERIFY(sameNumbers(storedRow(), numbers(15, 2, 9.5, 2.25)));
            return;
        }
        QCOMPARE(saved.count(), 0);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Another workstation changed On Stock of this item meanwhile. "
                                                              "The stored value is shown now; change it again and save.")});
        // Nothing is written, not even the price, and the stock box now shows the stored 15.
        QVERIFY(sameNumbers(storedRow(), numbers(15, 2, 4.5, 2.25)));
        QCOMPARE(editor.inStockBox()->text(), QStringLiteral("15"));
        QVERIFY(editor.isVisible());
        // saved again, the operator's value goes in
        editor.inStockBox()->setText(QStringLiteral("4"));
        QVERIFY(editor.save());
        QVERIFY(sameNumbers(storedRow(), numbers(4, 2, 9.5, 2.25)));
    }

    void fillShowsTheRow()
    {
        QuickEditor editor(*db, prompter);
        // An empty variant for the vendor price must leave that box empty.
        editor.fill(QStringLiteral("BOLT"), 5, 2, 4.5, QVariant());
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.windowTitle(), QStringLiteral("BOLT"));
        QCOMPARE(editor.inStockBox()->text(), QStringLiteral("5"));
        QCOMPARE(editor.inOrderBox()->text(), QStringLiteral("2"));
        QCOMPARE(editor.unitPriceBox()->text(), QStringLiteral("4.5"));
        QCOMPARE(editor.vendorPriceBox()->text(), QString());
        // QTRY_COMPARE polls until the focus is on the unit price box.
        QTRY_COMPARE(editor.focusWidget(), editor.unitPriceBox());
    }

    void cancelWritesNothing()
    {
        QuickEditor editor(*db, prompter);
        QSignalSpy saved(&editor, &QuickEditor::saved);
        editor.fill(QStringLiteral("BOLT"), 5, 2, 4.5, 2.25);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.inStockBox()->setText(QStringLiteral("99"));
        // Cancel hides the window, and the 99 typed into the stock box never reaches the database.
        QTest::mouseClick(editor.cancelButton(), Qt::LeftButton);
        QVERIFY(!editor.isVisible());
        QCOMPARE(saved.count(), 0);
        QVERIFY(sameNumbers(storedRow(), numbers(5, 2, 4.5, 2.25)));
    }

    // An item renamed or deleted meanwhile: the save is refused with the engine's text and
    // the editor stays open.
    void missingItem()
    {
        QuickEditor editor(*db, prompter);
        QSignalSpy saved(&editor, &QuickEditor::saved);
        editor.fill(QStringLiteral("GONE"), 5, 2, 4.5, 2.25);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        // fill for a missing item raises nothing; its absence only surfaces when saving.
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(!editor.save());
        // Exactly one warning, carrying the engine's text, and the window stays open for another
        // try.
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("No current record.")});
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Warning);
        QVERIFY(editor.isVisible());
        QCOMPARE(saved.count(), 0);
    }

    void failureToOpenIsShown()
    {
        // With the table renamed away, fill's lookup fails and must raise a single warning with a
        // non-empty text.
        db->exec(QStringLiteral("ALTER TABLE Parts RENAME TO PartsElsewhere"));
        QuickEditor editor(*db, prompter);
        editor.fill(QStringLiteral("BOLT"), 5, 2, 4.5, 2.25);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Warning);
        QVERIFY(!prompter.asked.at(0).text.isEmpty());
    }

    void headersNameTheBoxes()
    {
        QuickEditor editor(*db, prompter);
        // The object name "Editor" is checked, so callers can find the window by it.
        QCOMPARE(editor.objectName(), QStringLiteral("Editor"));
        const QStringList headers{"On Stock", "On Order", "Unit Price", "VendorPrice"};
        QLineEdit *boxes[] = {editor.inStockBox(), editor.inOrderBox(), editor.unitPriceBox(), editor.vendorPriceBox()};
        for (int i = 0; i < 4; ++i) {
            QLabel *header = nullptr;
            // Searches every child label for the exact header text; each header's buddy must be
            // the box in the same position, so the label leads to that box.
            for (QLabel *l : editor.findChildren<QLabel *>())
                if (l->text() == headers[i])
                    header = l;
            QVERIFY2(header, qPrintable(headers[i]));
            QCOMPARE(header->buddy(), boxes[i]);
        }
        QCOMPARE(editor.saveButton()->text(), QStringLiteral("Save"));
        QCOMPARE(editor.cancelButton()->text(), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TestQuickEditor)
#include "tst_quickeditor.moc"
