// The "db Import" window from the main window's menu, through real keys, on an older database the
// test makes: its fields named otherwise and fewer of them in Parts (fields correspond by
// position). Every group imported at once; a group that fails (a name twice, a table missing)
// leaves its tables as they were while the others land; empty and zero values; the source
// choice (a name in the wrong letter case, a folder without pictures); the restart question;
// a cancelled group rolled back.
#include "Keys.h"
#include "TestSupport.h"
#include "maintenance/Import.h"
#include "maintenance/ImportController.h"
#include "maintenance/ImportWindow.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Session.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/EllipseButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QtTest>

#include <sqlite3.h>

using namespace stockora;
namespace keys = stockora::test::keys;

namespace {

bool isNumberType(const QString &t)
{
    for (const char *k : {"INT", "MONEY", "REAL", "DOUB", "NUM", "FLOAT", "LONG", "DECIMAL"})
        if (t.contains(QLatin1String(k)))
            return true;
    return false;
}

// Equal as the engines give them back: numbers as numbers, the rest as text.
bool same(const QVariant &a, const QVariant &b)
{
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return qFuzzyCompare(1.0 + x, 1.0 + y);
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() || a.toString().isEmpty() == b.toString().isEmpty();
    return a.toString() == b.toString();
}

} // namespace

class TstImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> folder;
    test::ScriptedPrompter prompter;
    test::ScriptedFileChooser files;
    test::RecordingShell shell;
    test::FixedClock clock;
    std::unique_ptr<Session> session;
    std::unique_ptr<MainWindow> w;
    ImportController *controller = nullptr;
    QString oldFolder;   // the older installation, ending with a separator
    QString oldFile;     // its GL.mdb
    // The older layout: per table, its columns (the layout's, Parts two shorter) and the rows put in.
    QHash<QString, QList<QVariantList>> oldRows;
    QHash<QString, int> oldWidth;

    Services services() { return {&prompter, &files, &shell, &clock, nullptr}; }
    Database &db() { return session->database(); }

    QStringList layoutColumns(const QString &table)
    {
        QStringList c = db().columns(table);
        c.removeAll(QStringLiteral("rowid"));
        return c;
    }

    // Makes the older "GL.mdb": every imported table with the current layout's fields
    // (Parts two reserved fields shorter), and rows in each
    // (`rows` per table; Invoice_PackList_Options one).
    void makeOldDatabase(int rows = 2, const QStringList &skipTables = {})
    {
        oldFolder = folder->path() + QStringLiteral("older") + QDir::separator();
        QVERIFY(QDir().mkpath(oldFolder));
        oldFile = oldFolder + QStringLiteral("GL.mdb");
        QFile::remove(oldFile);
        sqlite3 *src = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(oldFile).constData(), &src), SQLITE_OK);
        oldRows.clear();
        for (const DatabaseImport::Group &g : DatabaseImport::groups()) {
            for (const QString &table : g.tables) {
                if (skipTables.contains(table))
                    continue;
                const QStringList columns = layoutColumns(table);
                const QStringList types = db().columnTypes(table).mid(0, columns.size());
                const int width = int(columns.size()) - (table == QLatin1String("Parts") ? 2 : 0);
                oldWidth[table] = width;
                QStringList defs, marks;
                for (int j = 0; j < width; ++j) {
                    defs << columns[j];
                    marks << QStringLiteral("?");
                }
                exec(src, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", "))));
                const int n = table == QLatin1String("Invoice_PackList_Options") ? 1 : rows;
                for (int r = 0; r < n; ++r) {
                    QVariantList row;
                    for (int j = 0; j < width; ++j) {
                        const QString t = types.value(j).toUpper();
                        if (t.contains(QLatin1String("BOOL")))
                            row << -1;
                        else if (t.contains(QLatin1String("DATE")))
                            row << QStringLiteral("2020-%1-%2").arg(r + 1, 2, 10, QLatin1Char('0')).arg(j % 28 + 1, 2, 10, QLatin1Char('0'));
                        else if (isNumberType(t))
                            row << (r + 1) * 100 + j + 1;
                        else
                            row << QStringLiteral("v%1_%2").arg(r).arg(j);
                    }
                    insert(src, table, row);
                    oldRows[table] << row;
                }
            }
        }
        sqlite3_close(src);
    }
    static void exec(sqlite3 *db, const QString &sql)
    {
        char *msg = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
            QFAIL(msg);
    }
    static void insert(sqlite3 *db, const QString &table, const QVariantList &row)
    {
        QStringList marks;
        for (qsizetype j = 0; j < row.size(); ++j)
            marks << QStringLiteral("?");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QLatin1Char(','))).toUtf8().constData(), -1, &st, nullptr);
        for (int j = 0; j < row.size(); ++j) {
            if (row[j].typeId() == QMetaType::Int || row[j].typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(st, j + 1, row[j].toLongLong());
            else if (row[j].isNull())
                sqlite3_bind_null(st, j + 1);
            else {
                const QByteArray t = row[j].toString().toUtf8();
                sqlite3_bind_text(st, j + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
        }
        QCOMPARE(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    void sourceSql(const QString &sql)
    {
        sqlite3 *src = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(oldFile).constData(), &src), SQLITE_OK);
        exec(src, sql);
        sqlite3_close(src);
    }

    QList<QVariantList> rows(const QString &table)
    {
        return db().selectRows(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(db().quoteIdentifier(table), db().quoteIdentifier(db().rowKey(table))));
    }
    // The destination holds the source's rows, field by field by position.
    void verifyImported(const QString &table)
    {
        const QList<QVariantList> got = rows(table);
        const QList<QVariantList> &want = oldRows[table];
        QCOMPARE(got.size(), want.size());
        for (qsizetype r = 0; r < want.size(); ++r)
            for (qsizetype j = 0; j < want[r].size(); ++j)
                QVERIFY2(same(got[r].value(j), want[r][j]),
                         qPrintable(QStringLiteral("%1 row %2 field %3: %4 for %5").arg(table).arg(r).arg(j).arg(got[r].value(j).toString(), want[r][j].toString())));
    }

    ImportWindow *openWindow()
    {
        w->menuAction(QStringLiteral("Database Import"))->trigger();
        ImportWindow *iw = controller->window();
        if (iw && !QTest::qWaitForWindowActive(iw))
            qWarning("the import window did not become active");
        return iw;
    }
    // The source chosen from the window's menu: Alt+S, then Enter on its one entry.
    void chooseSource(ImportWindow *iw, const QString &path)
    {
        files.files << path;
        QVERIFY(keys::press(Qt::Key_S, Qt::AltModifier));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(keys::press(Qt::Key_Down));
        QVERIFY(keys::press(Qt::Key_Return));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTRY_VERIFY(files.files.isEmpty());
        activate(iw);
    }
    // The offscreen platform leaves a closed menu the active window; a desktop hands the
    // activation back to the window the menu belongs to.
    void activate(QWidget *window)
    {
        if (window && QApplication::activeWindow() != window) {
            QApplication::setActiveWindow(window);
            QTRY_COMPARE(QApplication::activeWindow(), window);
        }
    }
    void toggle(QWidget *box)
    {
        QVERIFY(keys::tabTo(box));
        QVERIFY(keys::pressIn(box, Qt::Key_Space));
    }
    void pressStart(ImportWindow *iw)
    {
        QVERIFY(keys::tabTo(iw->startButton));
        QVERIFY(keys::pressIn(iw->startButton, Qt::Key_Space));
    }

private slots:
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        QDir::setCurrent(folder->path());
        prompter = {};
        files = {};
        shell = {};
        {
            Database d;
            d.open(folder->database());
            d.exec(QStringLiteral("UPDATE Init SET F17 = 'Enabled'"));
        }
        w.reset();
        session = std::make_unique<Session>();
        w = std::make_unique<MainWindow>(*session, services());
        controller = new ImportController(*w, *session, services());
        QCOMPARE(w->load(), MainWindow::LoadResult::Shown);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        prompter.asked.clear();
    }
    void cleanup()
    {
        w.reset();
        folder.reset();
    }

    // Every group at once: each table holds the older database's rows by position, what it held
    // before is gone, the pictures are the source's; the questions are the required ones.
    void importEveryGroup()
    {
        db().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('EXISTING')"));
        makeOldDatabase();
        QVERIFY(QDir().mkpath(oldFolder + QStringLiteral("Pictures")));
        QVERIFY(folder->write(QStringLiteral("older/Pictures/new.jpg"), "new"));
        QVERIFY(QDir().mkpath(folder->path() + QStringLiteral("Pictures")));
        QVERIFY(folder->write(QStringLiteral("Pictures/old.jpg"), "old"));

        QPointer<ImportWindow> iw = openWindow();
        QVERIFY(iw);
        QVERIFY(!w->isEnabled());
        QVERIFY(iw->selectTables->isHidden());
        QCOMPARE(iw->toLabel->toolTip(), folder->path() + QStringLiteral("GL.mdb"));
        chooseSource(iw, oldFile);
        QVERIFY(iw->selectTables->isVisible());
        QCOMPARE(iw->fromLabel->toolTip(), oldFile);
        QCOMPARE(iw->fromLabel->text(), QStringLiteral("From: ") + ImportWindow::shortSource(oldFile));
        QVERIFY(iw->groups[DatabaseImport::PicturesGroup]->isChecked());

        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::No;
        pressStart(iw);
        QCOMPARE(prompter.asked.value(0).text, ImportWindow::startQuestion(true));
        QCOMPARE(prompter.asked.value(0).defaultAnswer, Prompter::Answer::No);
        QCOMPARE(prompter.asked.value(1).text, ImportWindow::kRestartQuestion);
        QCOMPARE(prompter.asked.value(1).buttons, Prompter::Buttons::YesNoCancel);
        QCOMPARE(prompter.asked.size(), 2); // nothing failed
        QTRY_VERIFY(!iw);
        QVERIFY(w->isEnabled());
        for (const DatabaseImport::Group &g : DatabaseImport::groups())
            for (const QString &t : g.tables)
                verifyImported(t);
        // The stock history starts with the imported levels, one move an item that has stock.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockMoves WHERE Reason = 'Import' AND Delta = InStockAfter")).toInt(),
                 db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE COALESCE(InStock, 0) <> 0")).toInt());
        QVERIFY(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockMoves")).toInt() > 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM StockMoves WHERE Reason <> 'Import'")).toInt(), 0);
        QCOMPARE(QDir(folder->path() + QStringLiteral("Pictures")).entryList(QDir::Files), QStringList{QStringLiteral("new.jpg")});
        QVERIFY(!QFileInfo::exists(folder->path() + QStringLiteral("Pictures.import")));
        QVERIFY(!QFileInfo::exists(folder->path() + QStringLiteral("Pictures.replaced")));
        QVERIFY(shell.started.isEmpty());
    }

    // A group that fails leaves its tables as they were; the other groups land. A name twice in
    // the stock (the names are unique), and a two-table group whose second table is missing.
    void failedGroupsLeaveTheirTables()
    {
        db().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('EXISTING')"));
        db().exec(QStringLiteral("INSERT INTO Sales (CustomerName) VALUES ('KEPT CUSTOMER')"));
        makeOldDatabase(2, {QStringLiteral("SalesDetails")});
        sourceSql(QStringLiteral("UPDATE Parts SET PartName = 'DUP' WHERE PartID = 101"));
        sourceSql(QStringLiteral("UPDATE Parts SET PartName = 'dup' WHERE PartID = 201"));
        const QList<QVariantList> partsBefore = rows(QStringLiteral("Parts"));
        const QList<QVariantList> salesBefore = rows(QStringLiteral("Sales"));

        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        // Without a pictures folder beside the source its group is off and cannot be chosen.
        QVERIFY(!iw->groups[DatabaseImport::PicturesGroup]->isChecked());
        QVERIFY(!iw->groups[DatabaseImport::PicturesGroup]->isEnabled());
        QCOMPARE(prompter.asked.size(), 0);
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::Ok << Prompter::Answer::Cancel;
        pressStart(iw);
        QCOMPARE(prompter.asked.value(0).text, ImportWindow::startQuestion(false));
        QCOMPARE(prompter.asked.value(1).icon, Prompter::Icon::Warning);
        QVERIFY2(prompter.asked.value(1).text.contains(QStringLiteral("Stock: ")), qPrintable(prompter.asked.value(1).text));
        QVERIFY(prompter.asked.value(1).text.contains(QStringLiteral("Sales: The source database has no table SalesDetails.")));
        QVERIFY(!prompter.asked.value(1).text.contains(QStringLiteral("Vendors")));
        // Cancel at the restart question: the window stays with its marks, and the main window
        // stays out of reach while it does.
        QVERIFY(iw && iw->isVisible());
        QVERIFY(!w->isEnabled());
        QCOMPARE(iw->marks[0]->accessibleName(), QStringLiteral("failed"));
        QCOMPARE(iw->marks[1]->accessibleName(), QStringLiteral("done"));
        QCOMPARE(iw->marks[2]->accessibleName(), QStringLiteral("failed"));
        QCOMPARE(iw->marks[3]->accessibleName(), QStringLiteral("done"));
        QVERIFY(iw->marks[DatabaseImport::PicturesGroup]->accessibleName().isEmpty());
        QCOMPARE(rows(QStringLiteral("Parts")), partsBefore);
        QCOMPARE(rows(QStringLiteral("Sales")), salesBefore);
        verifyImported(QStringLiteral("Vendors"));
        verifyImported(QStringLiteral("Orders"));
        verifyImported(QStringLiteral("OrderDetails"));

        // Closing again asks again; Yes starts the program anew and ends this one.
        QSignalSpy quit(w.get(), &MainWindow::quitRequested);
        prompter.asked.clear();
        prompter.answers << Prompter::Answer::Yes;
        activate(iw);
        QVERIFY(keys::press(Qt::Key_Escape));
        QCOMPARE(prompter.texts(), QStringList{ImportWindow::kRestartQuestion});
        QTRY_VERIFY(!iw);
        QCOMPARE(shell.started, QStringList{ImportController::programFile()});
        // The same program with the arguments it was given (the data folder among them).
        QCOMPARE(shell.startedWith, QList<QStringList>{QCoreApplication::arguments().mid(1)});
        QCOMPARE(quit.size(), 1);
    }

    // A program that cannot be started again does not leave the operator without a window:
    // the main window is made anew in this program.
    void restartWhenTheProgramCannotStart()
    {
        makeOldDatabase(1);
        shell.refuses = true;
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        QSignalSpy quit(w.get(), &MainWindow::quitRequested);
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::Yes;
        pressStart(iw);
        QTRY_VERIFY(!iw);
        QCOMPARE(shell.started.size(), 1);
        QCOMPARE(quit.size(), 0);
        QCOMPARE(restart.size(), 1);
    }

    // Empty and zero values take the destination's defaults (a switch on by default keeps the
    // source's "off"); an empty source table empties the destination's and counts as done.
    void emptyValuesAndEmptyTables()
    {
        db().exec(QStringLiteral("INSERT INTO Vendors (Name) VALUES ('GONE')"));
        makeOldDatabase(1);
        // An older layout that declared its texts as text: a number compared with such a column
        // turns into text, and the item number "0" must not count as empty.
        QStringList typed;
        const QStringList partsColumns = layoutColumns(QStringLiteral("Parts"));
        for (int j = 0; j < oldWidth[QStringLiteral("Parts")]; ++j)
            typed << partsColumns[j] + (j == 2 ? QStringLiteral(" TEXT") : QString());
        sourceSql(QStringLiteral("CREATE TABLE typed (%1); INSERT INTO typed SELECT * FROM Parts; DROP TABLE Parts; "
                                 "ALTER TABLE typed RENAME TO Parts")
                      .arg(typed.join(QStringLiteral(", "))));
        sourceSql(QStringLiteral("UPDATE Parts SET InStock = 0, Description = '', Note = NULL, Catalog = '0', UnitPrice = 0.0, "
                                 "CatalogNo = ' ', Sp4 = 'tab' || char(9) || 'line' || char(10) || 'return' || char(13) || 'back\\slash \"q\" ''s'"));
        // A second item whose key is empty: it takes the next number after the source's keys.
        sourceSql(QStringLiteral("INSERT INTO Parts SELECT * FROM Parts; UPDATE Parts SET PartID = 0, PartName = 'NO KEY' WHERE rowid = 2"));
        sourceSql(QStringLiteral("UPDATE Sales SET %1 = 0").arg(layoutColumns(QStringLiteral("Sales")).value(23)));
        sourceSql(QStringLiteral("DELETE FROM Vendors"));
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::No;
        pressStart(iw);
        QTRY_VERIFY(!iw);
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Vendors")).toInt(), 0);
        const QVariantList part = rows(QStringLiteral("Parts")).value(0);
        QCOMPARE(part.value(6).toInt(), 0);           // InStock: the default
        QVERIFY(part.value(3).toString().isEmpty());  // Description
        QCOMPARE(part.value(1).toString(), QStringLiteral("v0_1"));
        QCOMPARE(part.value(2), QVariant(QStringLiteral("0"))); // Catalog: a text "0" is a value
        QCOMPARE(part.value(7).toDouble(), 0.0);                  // UnitPrice 0.0: the default
        QCOMPARE(part.value(9), QVariant(QStringLiteral(" ")));   // CatalogNo: a blank is a value
        QCOMPARE(part.value(18).toString(), QStringLiteral("tab\tline\nreturn\rback\\slash \"q\" 's"));
        const QVariantList keyless = rows(QStringLiteral("Parts")).value(1);
        QCOMPARE(keyless.value(1).toString(), QStringLiteral("NO KEY"));
        QCOMPARE(keyless.value(0).toLongLong(), part.value(0).toLongLong() + 1);
        // The counter goes on after both.
        QCOMPARE(db().insert(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('NEXT')"), {}, QStringLiteral("PartID")),
                 part.value(0).toLongLong() + 2);
        QCOMPARE(rows(QStringLiteral("Sales")).value(0).value(23).toInt(), 0); // SameAddress stays off
    }

    // A source laid out as this database (made by this version) goes over as it is stored, its
    // indexes with it; the rows whose empty values take the defaults are mended after. A source
    // of an older layout, with one index fewer, goes the same way and the index is made after.
    // What lands is what the row by row copy makes of the same rows (a source whose index of
    // that name holds other fields takes that way).
    void ownLayoutAsRowByRow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("values as stored") << QString();
        QTest::newRow("empty values in other forms")
            << "UPDATE Parts SET InStock = NULL, UnitPrice = '', Description = '', Note = NULL, Catalog = '0', "
               "VendorPrice = 0.0, LowQty = 0, Sp3 = '', CatalogNo = ' ' WHERE PartID = 2";
    }
    void ownLayoutAsRowByRow()
    {
        QFETCH(QString, change);
        oldFolder = folder->path() + QStringLiteral("older") + QDir::separator();
        oldFile = oldFolder + QStringLiteral("GL.mdb");
        auto rootPage = [this] {
            return db().onServer() ? 0 : db().scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'Parts_PartName'")).toLongLong();
        };
        QList<QVariantList> landed[3];
        qint64 rootBefore[3] = {0, 0, 0}, rootAfter[3] = {0, 0, 0};
        for (int way = 0; way < 3; ++way) {
            QVERIFY(QDir(oldFolder).removeRecursively() || !QFileInfo::exists(oldFolder));
            QVERIFY(QDir().mkpath(oldFolder));
            QVERIFY(Schema::createDatabase(oldFile));
            sourceSql(QStringLiteral(
                "INSERT INTO Parts (PartID, PartName, Catalog, Description, Category, Location, InStock, UnitPrice, Vendor, "
                "CatalogNo, VendorPrice, InOrder, OrderNo, OrderDate, Note, LowQty, Sp3) VALUES "
                "(1, 'BOLT', 'C-1', 'hex', 'HW', 'A1', 5, 1.25, 'ACME', 'AC-1', 0.8, 2, 7, '2026-01-02', 'n', 3, '123'), "
                "(2, 'NUT', 'C-2', 'm8', 'HW', 'B2', 1, 0.5, 'ACME', 'AC-2', 0.25, 0, 0, NULL, NULL, 0, NULL), "
                "(5, 'WASHER', NULL, NULL, NULL, NULL, 0, 0, NULL, NULL, 0, 0, 0, NULL, NULL, 0, NULL)"));
            if (!change.isEmpty())
                sourceSql(change);
            if (way > 0)
                sourceSql(QStringLiteral("DROP INDEX Parts_Sp3"));
            if (way == 2)
                sourceSql(QStringLiteral("CREATE INDEX Parts_Sp3 ON Parts (Sp3, PartName)"));
            rootBefore[way] = rootPage();
            QPointer<ImportWindow> iw = openWindow();
            chooseSource(iw, oldFile);
            prompter.answers << Prompter::Answer::Yes << Prompter::Answer::No;
            pressStart(iw);
            QTRY_VERIFY(!iw);
            QCOMPARE(prompter.texts().size(), 2); // the question, and the restart: nothing failed
            prompter.asked.clear();
            landed[way] = rows(QStringLiteral("Parts"));
            rootAfter[way] = rootPage();
            // Whichever way, the index is there, as this layout has it.
            if (!db().onServer())
                QCOMPARE(db().scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Parts_Sp3'")).toString(),
                         QStringLiteral("CREATE INDEX Parts_Sp3 ON Parts (Sp3)"));
        }
        QCOMPARE(landed[0].size(), 3);
        for (int way = 1; way < 3; ++way) {
            for (qsizetype r = 0; r < landed[way].size(); ++r) {
                for (qsizetype j = 0; j < landed[way][r].size(); ++j) {
                    const QVariant &a = landed[0][r].value(j), &b = landed[way][r][j];
                    QVERIFY2(a.isNull() == b.isNull() && a.typeId() == b.typeId() && a == b,
                             qPrintable(QStringLiteral("way %1 row %2 field %3: %4 against %5").arg(way).arg(r).arg(j).arg(a.toString(), b.toString())));
                }
            }
            QCOMPARE(landed[0], landed[way]);
        }
        if (!db().onServer()) {
            QCOMPARE(rootAfter[0], rootBefore[0]); // the indexes came with the rows
            QCOMPARE(rootAfter[1], rootBefore[1]); // and the older layout's too
            QVERIFY(rootAfter[2] != rootBefore[2]); // row by row: the indexes made again at the end
        }
        // The counter goes on after the keys that came.
        const qint64 top = db().scalar(QStringLiteral("SELECT max(PartID) FROM Parts")).toLongLong();
        QCOMPARE(db().insert(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('NEXT')"), {}, QStringLiteral("PartID")), top + 1);
        // and the names are found through their index
        QCOMPARE(db().scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = 'nut'")).toLongLong() > 0, true);
    }

    // The source must be a file named "GL.mdb" exactly; another one changes nothing.
    void sourceNamedOtherwiseRefused()
    {
        makeOldDatabase(1);
        const QString lower = oldFolder + QStringLiteral("gl.mdb");
        QVERIFY(QFile::copy(oldFile, lower));
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, lower);
        QCOMPARE(prompter.texts(), QStringList{DatabaseImport::kNotGLmdb});
        QCOMPARE(prompter.asked.value(0).icon, Prompter::Icon::Critical);
        QVERIFY(iw->selectTables->isHidden());
        // No import ran: closing asks nothing.
        prompter.asked.clear();
        activate(iw);
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!iw);
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(w->isEnabled());
    }

    // A file that is not laid out as a Stockora database is refused as a source before START,
    // naming the table; no group can run from it.
    void foreignSourceRefused_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("says");
        QTest::newRow("another program's Parts") << QStringLiteral("CREATE TABLE Parts(a, b); INSERT INTO Parts VALUES ('x', 'y')")
                                                 << QStringLiteral("its table Parts has the field \"a\" where a Stockora table Parts has \"PartID\"");
        QTest::newRow("none of our tables") << QStringLiteral("CREATE TABLE Things(x); INSERT INTO Things VALUES (1)")
                                            << QStringLiteral("it holds none of the tables of a Stockora database");
        QTest::newRow("a field renamed") << QStringLiteral("CREATE TABLE Vendors(VendID, Title); INSERT INTO Vendors VALUES (1, 'A')")
                                         << QStringLiteral("its table Vendors has the field \"Title\" where a Stockora table Vendors has \"Name\"");
        QTest::newRow("more fields than ours") << QStringLiteral("CREATE TABLE Location(LocationID, Location, F2, F3, F4, F5)")
                                               << QStringLiteral("its table Location has 6 fields, a Stockora table Location only 5");
    }
    void foreignSourceRefused()
    {
        QFETCH(QString, sql);
        QFETCH(QString, says);
        db().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('EXISTING')"));
        oldFolder = folder->path() + QStringLiteral("foreign") + QDir::separator();
        QVERIFY(QDir().mkpath(oldFolder));
        oldFile = oldFolder + QStringLiteral("GL.mdb");
        sourceSql(sql);
        const QList<QVariantList> before = rows(QStringLiteral("Parts"));
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked[0].text, QStringLiteral("%1 is not a Stockora database and cannot be imported: %2.")
                                              .arg(QDir::toNativeSeparators(oldFile), says));
        QVERIFY(iw->selectTables->isHidden());
        QCOMPARE(rows(QStringLiteral("Parts")), before);
    }

    // Text where a number belongs fails its group, naming the table, the row's key and the
    // field, with nothing of the group written; a number written as text is that number.
    void textInNumberFieldFailsGroup()
    {
        db().exec(QStringLiteral("INSERT INTO Orders (PO) VALUES ('KEPT ORDER')"));
        makeOldDatabase(2);
        sourceSql(QStringLiteral("UPDATE Orders SET Net = 'abc' WHERE rowid = 2"));
        sourceSql(QStringLiteral("UPDATE Parts SET UnitPrice = ' 12.5 ' WHERE rowid = 1"));
        const QList<QVariantList> ordersBefore = rows(QStringLiteral("Orders"));
        const QList<QVariantList> detailsBefore = rows(QStringLiteral("OrderDetails"));
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::Ok << Prompter::Answer::No;
        pressStart(iw);
        const QString key = oldRows[QStringLiteral("Orders")][1][0].toString();
        QVERIFY2(prompter.asked.value(1).text.contains(
                     QStringLiteral("Purchase orders: The table Orders, row %1: the field Net holds \"abc\", which is not a number.").arg(key)),
                 qPrintable(prompter.asked.value(1).text));
        QTRY_VERIFY(!iw);
        QCOMPARE(rows(QStringLiteral("Orders")), ordersBefore);
        QCOMPARE(rows(QStringLiteral("OrderDetails")), detailsBefore);
        const QVariant price = db().scalar(QStringLiteral("SELECT UnitPrice FROM Parts ORDER BY PartID"));
        QCOMPARE(price.toDouble(), 12.5);
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Parts WHERE UnitPrice = 12.5")).toInt(), 1);
        verifyImported(QStringLiteral("Vendors"));
    }

    // A group cancelled while it runs is rolled back whole.
    // The progress window's Cancel works from the keyboard: Esc there stops the group under way
    // and the groups after it (which group that is depends on when the window comes up).
    void escapeInProgressWindowCancels()
    {
        makeOldDatabase(3);
        const QList<QVariantList> optionsBefore = rows(QStringLiteral("Invoice_PackList_Options"));
        QPointer<ImportWindow> iw = openWindow();
        chooseSource(iw, oldFile);
        // The window shows after half a second of work; here at its next report, then Esc as
        // the operator would press it there.
        bool escaped = false, dialogEnabled = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            auto *dialog = iw ? iw->findChild<QProgressDialog *>() : nullptr;
            if (!dialog || escaped)
                return;
            dialog->setMinimumDuration(0);
            if (dialog->isVisible() && dialog->isActiveWindow()) {
                dialogEnabled = dialog->isEnabled();
                escaped = keys::press(Qt::Key_Escape);
            }
        });
        watch.start(0);
        prompter.answers << Prompter::Answer::Yes << Prompter::Answer::Ok << Prompter::Answer::No;
        pressStart(iw);
        watch.stop();
        QVERIFY(escaped);
        QVERIFY(dialogEnabled);
        QCOMPARE(prompter.asked.value(1).icon, Prompter::Icon::Warning);
        QVERIFY2(prompter.asked.value(1).text.contains(QStringLiteral("Invoice configuration: The import was cancelled.")),
                 qPrintable(prompter.asked.value(1).text));
        QCOMPARE(rows(QStringLiteral("Invoice_PackList_Options")), optionsBefore);
    }

    // Cancel while the rows come, or while the table's indexes are made again after them: either
    // way the group rolls back.
    void cancelledGroupRolledBack_data()
    {
        QTest::addColumn<bool>("whileIndexing");
        QTest::newRow("at the first rows") << false;
        QTest::newRow("while the indexes are made") << true;
    }
    void cancelledGroupRolledBack()
    {
        QFETCH(bool, whileIndexing);
        db().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('EXISTING')"));
        makeOldDatabase(3);
        if (whileIndexing) // enough rows for the sorts to report in
            sourceSql(QStringLiteral("INSERT INTO Parts (PartID, PartName) WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n "
                                     "WHERE i < 20999) SELECT i, 'ITEM ' || i FROM n"));
        const QList<QVariantList> before = rows(QStringLiteral("Parts"));
        DatabaseImport import(db(), folder->path());
        QString error;
        QVERIFY2(import.open(oldFile, &error), qPrintable(error));
        const qint64 planned = import.plannedWork({0});
        QCOMPARE(planned, whileIndexing ? qint64(3 + 20000) : qint64(3));
        int callsWithAllRows = 0;
        import.setProgress(
            [&](qint64 done, qint64 total) {
                // The first report with every row in comes from the rows; the next ones from the sorts.
                return whileIndexing && !(done == total && ++callsWithAllRows == 2);
            },
            planned);
        QVERIFY(!import.run(0, &error));
        QVERIFY(import.cancelled());
        QCOMPARE(error, QStringLiteral("The import was cancelled."));
        QCOMPARE(rows(QStringLiteral("Parts")), before);
        if (whileIndexing)
            QCOMPARE(callsWithAllRows, 2);
    }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"
