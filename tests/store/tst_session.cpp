// The working session without any window: reading the settings, opening the database they
// name, the once-per-database stock-adjustment question, and what it tells the windows.
#include "TestSupport.h"
#include "store/Session.h"

#include <QFile>
#include <QtTest>

using namespace stockora;
using Answer = Prompter::Answer;

class TstSession : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;

    std::unique_ptr<Session> opened(test::ScriptedPrompter &ask)
    {
        auto session = std::make_unique<Session>();
        QString error;
        if (!session->readSettings(&error) || !session->open(ask, &error))
            qWarning("%s", qPrintable(error));
        return session;
    }
    void enterSale()
    {
        Database db;
        db.open(folder->database());
        db.exec(QStringLiteral("INSERT INTO Sales (CustomerName, F26) VALUES ('A', '')"));
    }

private slots:
    void init() { folder = std::make_unique<test::ProgramFolderFixture>(); }
    void cleanup() { folder.reset(); }

    // A new shop has no sales to decide about: on from the first one, nobody asked.
    void newShopIsNotAsked()
    {
        test::ScriptedPrompter ask;
        auto session = opened(ask);
        QVERIFY(session->database().isOpen());
        QVERIFY(ask.asked.isEmpty());
        QVERIFY(session->salesStockAdjustment());
        QCOMPARE(session->database().scalar(QStringLiteral("SELECT F17 FROM Init")).toString(), QStringLiteral("Enabled"));
    }

    // With sales entered the operator decides once; only "Cancel, not forever" asks again.
    void questionOnceWithSales_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("askedAgain");
        QTest::newRow("yes: on for new sales") << QList<Answer>{Answer::Yes} << true << 0;
        QTest::newRow("no: on for all") << QList<Answer>{Answer::No} << true << 0;
        QTest::newRow("cancel, off forever") << QList<Answer>{Answer::Cancel, Answer::Yes} << false << 0;
        QTest::newRow("cancel, off for now") << QList<Answer>{Answer::Cancel, Answer::No} << false << 1;
    }
    void questionOnceWithSales()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(bool, on);
        QFETCH(int, askedAgain);
        enterSale();
        {
            test::ScriptedPrompter ask;
            for (Answer a : answers)
                ask.answers.enqueue(a);
            auto session = opened(ask);
            QCOMPARE(ask.asked.size(), answers.size());
            QCOMPARE(ask.asked.first().title, QStringLiteral("Stockora - New version detected"));
            QCOMPARE(session->salesStockAdjustment(), on);
        }
        test::ScriptedPrompter again;
        again.answers.enqueue(Answer::Cancel);
        again.answers.enqueue(Answer::No);
        auto session = opened(again);
        QCOMPARE(int(again.asked.size() > 0), askedAgain);
        QCOMPARE(session->salesStockAdjustment(), on);
    }

    // A file that is not a database of ours is refused before anything is written to it.
    void foreignFileRefusedUntouched()
    {
        if (test::onServer())
            QSKIP("a server database has no file");
        const QByteArray foreign = "not a database, just the words of a letter";
        QFile::remove(folder->database());
        QVERIFY(folder->write(QStringLiteral("GL.mdb"), foreign));
        Session session;
        QString error;
        QVERIFY(session.readSettings(&error));
        test::ScriptedPrompter ask;
        QVERIFY(!session.open(ask, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(ask.asked.isEmpty());
        QCOMPARE(folder->read(QStringLiteral("GL.mdb")), foreign);
    }

    // A missing "tax.ini" is written with its defaults; the session reads it.
    void missingTaxFileWritten()
    {
        QVERIFY(QFile::remove(folder->file(QStringLiteral("tax.ini"))));
        Session session;
        QString error;
        QVERIFY2(session.readSettings(&error), qPrintable(error));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("tax.ini"))));
        const TaxConfig defaults;
        QCOMPARE(session.taxes().name1, defaults.name1);
        QCOMPARE(session.taxes().name2, defaults.name2);
        QCOMPARE(session.taxes().formula2, defaults.formula2);
    }

    // The status bar's place of the database: the folder, or the server without its password.
    void shownAsAndCurrentItem()
    {
        test::ScriptedPrompter ask;
        auto session = opened(ask);
        const QString shown = session->databaseShownAs();
        if (test::onServer())
            QVERIFY2(shown.contains(QStringLiteral("dbname=")) && !shown.contains(QStringLiteral("password")), qPrintable(shown));
        else
            QCOMPARE(shown, session->dbPath());
        // No item is current until the item record set stands on a row.
        QVERIFY(!session->hasCurrentItem());
        session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('Resistor')"));
        session->item().refresh();
        QVERIFY(session->hasCurrentItem());
    }
};

QTEST_GUILESS_MAIN(TstSession)
#include "tst_session.moc"
