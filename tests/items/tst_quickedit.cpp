// The quick editor's write apart from its window: which boxes are written, which texts are
// refused, a value another workstation changed meanwhile, and a write the engine refuses.
#include "TestSupport.h"
#include "items/QuickEdit.h"
#include "store/Database.h"

#include <QtTest>

using namespace stockora;

// Exercises QuickEdit::save without its window, against a fresh database holding two parts, NUT
// and BOLT, and checks the result kind, its message and the stored rows afterwards. Each data row
// gives the texts typed over the shown values 5, 2, 4.5, 2.25. It can also give a statement that a
// second connection runs between find and save, so a change made elsewhere can be told apart from
// one made here. storedRow and rowText turn a stored row into the pipe-joined box texts the rows
// expect, and the metatype declaration lets Result::Kind serve as a data column.
Q_DECLARE_METATYPE(QuickEdit::Result::Kind)

class TestQuickEdit : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;

    // Reads BOLT's or NUT's four numeric columns by exact name; an unknown name gives an empty
    // list, which rowText turns into an empty string.
    QVariantList storedRow(const QString &name)
    {
        QSqlQuery q = db->exec(QStringLiteral("SELECT InStock, InOrder, UnitPrice, VendorPrice FROM Parts WHERE PartName = ?"),
                               {name});
        if (!q.next())
            return {};
        return {q.value(0), q.value(1), q.value(2), q.value(3)};
    }
    // Formats each value with QuickEdit::boxText, the formatting the boxes themselves use, so a
    // stored 5, 2, 4.5, 2.25 becomes "5|2|4.5|2.25" whatever column types the engine returns.
    static QString rowText(const QVariantList &row)
    {
        QStringList texts;
        for (const QVariant &v : row)
            texts << QuickEdit::boxText(v);
        return texts.join(QLatin1Char('|'));
    }
    // list.value returns an empty string past the list's end, so a short list leaves the remaining
    // boxes empty, and save treats empty boxes as unchanged.
    static QuickEdit::Texts texts(const QStringList &list)
    {
        QuickEdit::Texts out;
        for (int i = 0; i < QuickEdit::BoxCount; ++i)
            out[i] = list.value(i);
        return out;
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        // NUT must read 1|1|1|1 after every case, showing that no save touches a part other than
        // the one named.
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, InStock, InOrder, UnitPrice, VendorPrice) "
                                "VALUES ('NUT', 1, 1, 1, 1), ('BOLT', 5, 2, 4.5, 2.25)"));
    }
    void cleanup()
    {
        // Torn down in reverse order of creation, so the connection goes before the folder that
        // holds its database.
        db.reset();
        folder.reset();
    }

    // The window showed BOLT as 5 | 2 | 4.5 | 2.25; `elsewhere` is another workstation's
    // change made before the save.
    void save_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("elsewhere");
        QTest::addColumn<QuickEdit::Result::Kind>("kind");
        QTest::addColumn<QString>("row"); // BOLT afterwards
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shownAgain"); // ChangedElsewhere: the stored texts handed back, by box

        using R = QuickEdit::Result;
        const QString none;
        QTest::newRow("all four") << "BOLT" << QStringList{"7", "3", "9.95", "6.5"} << none << R::Saved
                                  << "7|3|9.95|6.5" << none << none;
        // " 8 " is trimmed and "12,50" is read with a comma as the decimal point, giving 8 and
        // 12.5.
        QTest::newRow("comma for the point, spaces around") << "BOLT" << QStringList{" 8 ", "2", "12,50", "2.25"} << none
                                                            << R::Saved << "8|2|12.5|2.25" << none << none;
        // 7.6 becomes 8 and 2.4 becomes 2, so quantities are rounded to the nearest whole number,
        // not cut off.
        QTest::newRow("quantities in whole units") << "BOLT" << QStringList{"7.6", "2.4", "4.5", "2.25"} << none
                                                   << R::Saved << "8|2|4.5|2.25" << none << none;
        // An empty or blank box keeps its stored value; only the second box, 4, is written.
        QTest::newRow("empty boxes change nothing") << "BOLT" << QStringList{"", "4", " ", ""} << none << R::Saved
                                                    << "5|4|4.5|2.25" << none << none;
        // The lookup ignores letter case, yet storedRow still reads BOLT, so the write landed on
        // the existing row.
        QTest::newRow("name in another letter case") << "bolt" << QStringList{"1", "1", "1", "1"} << none << R::Saved
                                                     << "1|1|1|1" << none << none;
        // Stock is typed as shown and only the price differs, so the +10 from elsewhere stays:
        // 15|2|9.5|2.25.
        QTest::newRow("unchanged boxes keep another workstation's stock")
            << "BOLT" << QStringList{"5", "2", "9.5", "2.25"} << "UPDATE Parts SET InStock = InStock + 10 WHERE PartName = 'BOLT'"
            << R::Saved << "15|2|9.5|2.25" << none << none;
        // Typed equals shown, so the 6 set elsewhere survives and no conflict is reported, because
        // no box was changed here.
        QTest::newRow("nothing changed writes nothing") << "BOLT" << QStringList{"5", "2", "4.5", "2.25"}
                                                        << "UPDATE Parts SET UnitPrice = 6 WHERE PartName = 'BOLT'" << R::Saved
                                                        << "5|2|6|2.25" << none << none;
        // A refused text stops the save before any write, so the valid changes beside it are
        // dropped too.
        QTest::newRow("stock word refused") << "BOLT" << QStringList{"8 pcs", "3", "9", "9"} << none << R::Refused
                                            << "5|2|4.5|2.25" << "On Stock: \"8 pcs\" is not a number of 0 or more." << none;
        // Both the second and the third box are bad; only the first in box order is named.
        QTest::newRow("first refused box named") << "BOLT" << QStringList{"6", "abc", "-1", "9"} << none << R::Refused
                                                 << "5|2|4.5|2.25" << "On Order: \"abc\" is not a number of 0 or more." << none;
        QTest::newRow("negative price refused") << "BOLT" << QStringList{"6", "2", "-1", "9"} << none << R::Refused
                                                << "5|2|4.5|2.25" << "Unit Price: \"-1\" is not a number of 0 or more." << none;
        // A billion is refused with the same message as a text that is not a number.
        QTest::newRow("price too large refused") << "BOLT" << QStringList{"6", "2", "4.5", "1000000000"} << none
                                                 << R::Refused << "5|2|4.5|2.25"
                                                 << "VendorPrice: \"1000000000\" is not a number of 0 or more." << none;
        // Stock was typed as 4 while elsewhere added 10. Nothing is written, not even the 9.5
        // price, and only the stock box gets its stored text 15 handed back.
        QTest::newRow("changed here and elsewhere")
            << "BOLT" << QStringList{"4", "2", "9.5", "2.25"} << "UPDATE Parts SET InStock = InStock + 10 WHERE PartName = 'BOLT'"
            << R::ChangedElsewhere << "15|2|4.5|2.25"
            << "Another workstation changed On Stock of this item meanwhile. The stored value is shown now; change it "
               "again and save."
            << "15|||";
        // Two conflicting boxes are named in box order, joined by a comma. The InOrder change to 1
        // is not written either, and 9 and 2.5 come back for the first and fourth boxes.
        QTest::newRow("two boxes changed elsewhere")
            << "BOLT" << QStringList{"4", "1", "4.5", "3"} << "UPDATE Parts SET InStock = 9, VendorPrice = 2.5 WHERE PartName = 'BOLT'"
            << R::ChangedElsewhere << "9|2|4.5|2.5"
            << "Another workstation changed On Stock, VendorPrice of this item meanwhile. The stored value is shown now; "
               "change it again and save."
            << "9|||2.5";
        // GONE was never inserted.
        QTest::newRow("item gone") << "GONE" << QStringList{"4", "2", "4.5", "2.25"} << none << R::Failed
                                   << "5|2|4.5|2.25" << "No current record." << none;
        // Fails even though no box changed, so the item's absence is found before save decides
        // there is nothing to write.
        QTest::newRow("item gone, nothing changed") << "GONE" << QStringList{"5", "2", "4.5", "2.25"} << none << R::Failed
                                                    << "5|2|4.5|2.25" << "No current record." << none;
    }
    void save()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, typed);
        QFETCH(QString, elsewhere);
        QFETCH(QuickEdit::Result::Kind, kind);
        QFETCH(QString, row);
        QFETCH(QString, message);
        QFETCH(QString, shownAgain);

        QuickEdit edit(*db);
        // find returns an empty text on success, and it does so for GONE too, so a missing item
        // shows up only when saving.
        QCOMPARE(edit.find(name), QString());
        // The second connection works on the same file and is closed at the end of this block,
        // before save reads the row.
        if (!elsewhere.isEmpty()) {
            Database other;
            other.open(folder->database());
            other.exec(elsewhere);
        }
        // The shown texts are always BOLT's starting values; save compares typed against them to
        // tell which boxes the operator changed.
        const QuickEdit::Result result = edit.save(name, texts({"5", "2", "4.5", "2.25"}), texts(typed));
        QCOMPARE(result.message, message);
        QCOMPARE(result.kind, kind);
        QCOMPARE(rowText(storedRow(QStringLiteral("BOLT"))), row);
        // NUT is checked after every case, so a write that strays beyond the named part fails the
        // test.
        QCOMPARE(rowText(storedRow(QStringLiteral("NUT"))), QStringLiteral("1|1|1|1"));
        // The message's text up to its first colon must equal the caption of refusedBox, which
        // ties the reported box to the message.
        if (kind == QuickEdit::Result::Refused)
            QCOMPARE(QuickEdit::caption(result.refusedBox), message.section(QLatin1Char(':'), 0, 0));
        if (kind == QuickEdit::Result::ChangedElsewhere) {
            QStringList handedBack;
            // Builds the texts handed back, empty for any box not in changedBoxes, so stored is
            // only compared where a conflict was reported.
            for (int i = 0; i < QuickEdit::BoxCount; ++i)
                handedBack << (result.changedBoxes.contains(QuickEdit::Box(i)) ? result.stored[i] : QString());
            QCOMPARE(handedBack.join(QLatin1Char('|')), shownAgain);
        } else {
            // Saved, Refused and Failed results all carry an empty changedBoxes.
            QVERIFY(result.changedBoxes.isEmpty());
        }
    }

    // A write the engine refuses comes back with its text, and nothing is written.
    void engineRefusal()
    {
        // Makes the engine refuse updates of BOLT's row with the text "refused here"; NUT stays
        // writable.
        test::refuseWrites(*db, QStringLiteral("refuse_bolt"), QStringLiteral("BEFORE UPDATE ON Parts"), QStringLiteral("refused here"), QStringLiteral("NEW.PartName = 'BOLT'"));
        QuickEdit edit(*db);
        const QuickEdit::Result result =
            edit.save(QStringLiteral("BOLT"), texts({"5", "2", "4.5", "2.25"}), texts({"6", "2", "7", "2.25"}));
        QCOMPARE(result.kind, QuickEdit::Result::Failed);
        QVERIFY2(result.message.contains(QStringLiteral("refused here")), qPrintable(result.message));
        // Neither the 6 nor the 7 was applied, so the refused write left the row as it was.
        QCOMPARE(rowText(storedRow(QStringLiteral("BOLT"))), QStringLiteral("5|2|4.5|2.25"));
        // The next save goes through once the engine accepts it.
        test::allowWrites(*db, QStringLiteral("refuse_bolt"), QStringLiteral("Parts"));
        // The same QuickEdit object with the same shown texts now succeeds, so a failed save
        // leaves nothing behind that blocks the next one.
        QCOMPARE(edit.save(QStringLiteral("BOLT"), texts({"5", "2", "4.5", "2.25"}), texts({"6", "2", "7", "2.25"})).kind,
                 QuickEdit::Result::Saved);
        QCOMPARE(rowText(storedRow(QStringLiteral("BOLT"))), QStringLiteral("6|2|7|2.25"));
    }

    void findReportsTheEngine()
    {
        // With the table renamed away, the lookup fails inside the engine, and find must then
        // return a non-empty error text.
        db->exec(QStringLiteral("ALTER TABLE Parts RENAME TO PartsElsewhere"));
        QuickEdit edit(*db);
        QVERIFY(!edit.find(QStringLiteral("BOLT")).isEmpty());
    }

    void boxTexts()
    {
        // An empty variant becomes an empty box; 4.50 loses its trailing zero, 12 shows no decimal
        // point, and text passes through unchanged.
        QCOMPARE(QuickEdit::boxText(QVariant()), QString());
        QCOMPARE(QuickEdit::boxText(4.50), QStringLiteral("4.5"));
        QCOMPARE(QuickEdit::boxText(qint64(12)), QStringLiteral("12"));
        QCOMPARE(QuickEdit::boxText(QStringLiteral("x")), QStringLiteral("x"));
    }
};

QTEST_MAIN(TestQuickEdit)
#include "tst_quickedit.moc"
