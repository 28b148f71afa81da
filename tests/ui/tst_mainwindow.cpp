// The main window's frame with real key presses and clicks: tabs, function keys, the setup
// tab's editing and saving, the database location, placement and closing.
#include "Keys.h"
#include "WindowTest.h"
#include "store/Database.h"
#include "store/Session.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Settings.h"
#include "ui/HelpViewer.h"
#include "ui/QtSeams.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/SetupTab.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>
#include <QMenu>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestMainWindow : public QObject, public test::WindowTest
{
    Q_OBJECT

    AppConfig savedConfig()
    {
        AppConfig c;
        c.read(folder->file(QStringLiteral("Rivazurod.ini")));
        return c;
    }

private slots:
    void init()
    {
        makeFolder();
        QVERIFY(openWindow());
    }
    void cleanup() { closeAll(); }

    // A statement waiting for another workstation's lock keeps the windows drawn, with the
    // waiting pointer, and leaves the pointer as it was once it gives up.
    void windowDrawnWhileWaitingForLock()
    {
        if (session->database().onServer())
            QSKIP("on a server the wait is the server's");
        struct PaintWatch : QObject
        {
            int paints = 0, withWaitCursor = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint) {
                    ++paints;
                    if (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor)
                        ++withWaitCursor;
                }
                return false;
            }
        } watch;
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCoreApplication::processEvents();
        w->installEventFilter(&watch);
        showDatabaseWaits();
        Database holder, waiter;
        holder.open(folder->database());
        waiter.open(folder->database(), 600);
        bool refused = false;
        holder.transaction([&] {
            holder.exec(QStringLiteral("INSERT INTO Location (Location) VALUES ('HELD')"));
            try {
                waiter.exec(QStringLiteral("INSERT INTO Location (Location) VALUES ('WAITING')"));
            } catch (const DbError &e) {
                refused = e.kind() == DbError::Busy;
            }
        });
        Database::setWaitingNotifier({});
        Database::setWaitingTick({});
        w->removeEventFilter(&watch);
        QVERIFY(refused);
        QVERIFY2(watch.withWaitCursor >= 2, qPrintable(QString::number(watch.withWaitCursor)));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void tabsCaptionsStatusAndFocus_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("status");
        QTest::newRow("stock") << 0 << "  &STOCK" << "Stock, Parts, Products";
        QTest::newRow("setup") << 1 << " Set&up" << "Company setup & Configuration";
        QTest::newRow("purchase") << 2 << " &Purchase Orders" << "Purchases Orders";
        QTest::newRow("summary") << 3 << "P&O Summary" << "Purchases Orders - Report";
        QTest::newRow("sales") << 5 << "S&IP" << "Sales, Income, Products, Customers, Cust. orders, Invoice, Statement";
        QTest::newRow("dashboard") << 6 << " &Dashboard" << "Sales, purchases, stock value and overdue balances of a year";
    }
    // Alt+M opens the toolbar's menu from wherever the hand is; Esc closes it again.
    void menuFromTheKeyboard()
    {
        bool shown = false;
        QTimer::singleShot(0, w.get(), [&] {
            shown = w->menu()->isVisible() && QApplication::activePopupWidget() == w->menu();
            w->menu()->close();
        });
        QVERIFY(keys::press(Qt::Key_M, Qt::AltModifier));
        QTRY_VERIFY(!w->menu()->isVisible());
        QVERIFY(shown);
    }

    void tabsCaptionsStatusAndFocus()
    {
        QFETCH(int, tab);
        QFETCH(QString, caption);
        QFETCH(QString, status);
        QCOMPARE(w->tabs()->count(), 7);
        QCOMPARE(w->tabs()->tabText(tab), caption);
        w->tabs()->setCurrentIndex(tab == 0 ? 1 : 0);
        w->tabs()->setCurrentIndex(tab);
        QCOMPARE(w->statusText(3), status);
        if (tab == 0)
            QTRY_COMPARE(QApplication::focusWidget(), w->itemNameBox());
        if (tab == 5)
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->calculatorButton()));
    }

    // Alt+S back to the stock tab: what is typed then replaces the name box's last text.
    void backToStockTypingReplacesName()
    {
        QVERIFY(keys::typeInto(w->itemNameBox(), QStringLiteral("BOLT")));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::SetupTabIndex));
        QVERIFY(keys::press(Qt::Key_S, Qt::AltModifier));
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        QVERIFY(keys::typeIn(w->itemNameBox(), QStringLiteral("NUT")));
        QCOMPARE(w->itemNameBox()->text(), QStringLiteral("NUT"));
    }

    // The export tab needs a current item; without one the stock tab comes back.
    void exportTabNeedsCurrentItem()
    {
        w->tabs()->setCurrentIndex(MainWindow::ExportTab);
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::StockTab));
        session->database().exec(QStringLiteral("INSERT INTO Parts (PartName) VALUES ('BOLT')"));
        session->item().open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        w->tabs()->setCurrentIndex(MainWindow::ExportTab);
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::ExportTab));
        QCOMPARE(w->statusText(3), QStringLiteral("Export to html, Send Email"));
    }

    void functionKeysMoveFocus_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("F2") << int(Qt::Key_F2) << "name";
        QTest::newRow("F3") << int(Qt::Key_F3) << "number";
        QTest::newRow("F4") << int(Qt::Key_F4) << "id";
        QTest::newRow("F5") << int(Qt::Key_F5) << "barcode";
    }
    void functionKeysMoveFocus()
    {
        QFETCH(int, key);
        QFETCH(QString, box);
        const QMap<QString, QLineEdit *> boxes{{QStringLiteral("name"), w->itemNameBox()},
                                               {QStringLiteral("number"), w->itemNumberBox()},
                                               {QStringLiteral("id"), w->itemIdBox()},
                                               {QStringLiteral("barcode"), w->barcodeBox()}};
        w->calculatorButton()->setFocus();
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QVERIFY(keys::clickInto(w->setupTab()->companyName));
        QVERIFY(keys::pressIn(w->setupTab()->companyName, Qt::Key(key)));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(boxes.value(box)));
    }

    // F9 to F12 act on the stock tab only.
    void stockOnlyKeys()
    {
        int calls = 0;
        connect(w.get(), &MainWindow::stockCalculatorKey, this, [&] { ++calls; });
        connect(w.get(), &MainWindow::vendorKey, this, [&] { calls += 10; });
        QVERIFY(keys::clickInto(w->itemNameBox()));
        QVERIFY(keys::pressIn(w->itemNameBox(), Qt::Key_F9));
        QVERIFY(keys::pressIn(w->itemNameBox(), Qt::Key_F12));
        QCOMPARE(calls, 11);
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QVERIFY(keys::clickInto(w->setupTab()->companyName));
        QVERIFY(keys::pressIn(w->setupTab()->companyName, Qt::Key_F9));
        QCOMPARE(calls, 11);
    }

    void closeMenuDoesNotSavePlacement()
    {
        QSignalSpy quit(w.get(), &MainWindow::quitRequested);
        QFile::remove(folder->file(QStringLiteral("Inpos.ini")));
        w->menuAction(QStringLiteral("CLOSE"))->trigger();
        QCOMPARE(quit.count(), 1);
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Inpos.ini"))));
    }

    void closingWindowSavesPlacement()
    {
        QSignalSpy quit(w.get(), &MainWindow::quitRequested);
        QFile::remove(folder->file(QStringLiteral("Inpos.ini")));
        w->setupTab()->printers->setCurrentIndex(1);
        emit w->setupTab()->printers->activated(1);
        w->setExportFolder(QStringLiteral("/exports/"));
        w->close();
        QCOMPARE(quit.count(), 1);
        const WindowPlacement p = WindowPlacement::read(folder->file(QStringLiteral("Inpos.ini")));
        QCOMPARE(p.printerIndex.value_or(-1), 1);
        QCOMPARE(p.exportFolder, QStringLiteral("/exports/"));
        QVERIFY(p.width.value_or(0) >= 12136 - 30);
        QVERIFY(!p.maximized);
    }

    // A restart's unload saves the placement but does not end the program.
    void unloadForRestartKeepsProgram()
    {
        QSignalSpy quit(w.get(), &MainWindow::quitRequested);
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        w->restart();
        QCOMPARE(restart.count(), 1);
        w->close();
        QCOMPARE(quit.count(), 0);
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Inpos.ini"))));
    }

    void printerListAndStoredIndex()
    {
        QCOMPARE(w->setupTab()->printers->count(), 3);
        QCOMPARE(w->setupTab()->printers->itemText(2), QStringLiteral("PDF"));
        w->setupTab()->printers->setCurrentIndex(2);
        emit w->setupTab()->printers->activated(2);
        QCOMPARE(printer->currentPrinterIndex(), 2);
        QCOMPARE(w->printerIndex(), 2);
    }

    // Placement from "Inpos.ini" is applied at load; a stale printer index keeps the current one.
    void placementApplied()
    {
        w.reset();
        folder->write(QStringLiteral("Inpos.ini"), "Top,1500\r\nLeft,3000\r\n7\r\n\"/exp/\"\r\n0\r\n15000\r\n10500\r\n");
        w.reset();
        session = std::make_unique<Session>();
        w = std::make_unique<MainWindow>(*session, services());
        QCOMPARE(w->load(), MainWindow::LoadResult::Shown);
        QCOMPARE(w->exportFolder(), QStringLiteral("/exp/"));
        QCOMPARE(w->width(), 1000);
        QCOMPARE(w->height(), 700);
        QCOMPARE(w->printerIndex(), printer->currentPrinterIndex());
        QVERIFY(!w->openedMaximized());
    }

    // A damaged "Inpos.ini" with sizes far beyond any screen gives a window that still fits
    // within twice the desktop, not one of 32767 pixels.
    void hugeSavedSizeBounded()
    {
        w.reset();
        folder->write(QStringLiteral("Inpos.ini"), "Top,0\r\nLeft,0\r\n0\r\n\"\"\r\n0\r\n10000000\r\n10000000\r\n");
        w.reset();
        session = std::make_unique<Session>();
        w = std::make_unique<MainWindow>(*session, services());
        QCOMPARE(w->load(), MainWindow::LoadResult::Shown);
        const QSize desktop = w->screen()->availableVirtualSize();
        QVERIFY2(w->width() <= 2 * desktop.width() && w->height() <= 2 * desktop.height(),
                 qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
    }

    // Enter walks the company boxes from "Company Name:" to "Fax:"; "E-Mail:" keeps the focus.
    void enterWalksCompanyBoxes()
    {
        SetupTab *s = w->setupTab();
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QVERIFY(keys::clickInto(s->companyName));
        const QList<QLineEdit *> order{s->address, s->city, s->zip, s->country, s->phone, s->fax, s->email, s->email};
        QLineEdit *at = s->companyName;
        for (QLineEdit *next : order) {
            QVERIFY(keys::pressIn(at, Qt::Key_Return));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(next));
            at = next;
        }
    }

    // A rate typed "7,5" is stored as "7.5"; an emptied rate becomes "0"; a company name with a
    // comma survives; saving restarts.
    void saveFromSetupTab()
    {
        SetupTab *s = w->setupTab();
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QVERIFY(keys::clickInto(s->tax2Rate));
        QVERIFY(keys::pressIn(s->tax2Rate, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::typeIn(s->tax2Rate, QStringLiteral("7,5")));
        QCOMPARE(s->tax2Rate->text(), QStringLiteral("7.5"));
        QVERIFY(keys::clickInto(s->tax1Rate));
        QVERIFY(keys::pressIn(s->tax1Rate, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::pressIn(s->tax1Rate, Qt::Key_Delete));
        QVERIFY(keys::clickInto(s->companyName));
        QCOMPARE(s->tax1Rate->text(), QStringLiteral("0"));
        s->companyName->setText(QStringLiteral("Smith, Jones & Co"));
        s->other->setChecked(true);
        QVERIFY(s->otherSign->isVisibleTo(s));
        s->otherSign->setText(QStringLiteral("CHF"));
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QTest::mouseClick(s->saveTaxes, Qt::LeftButton);
        QCOMPARE(restart.count(), 1);
        const AppConfig c = savedConfig();
        QCOMPARE(c.tax2Rate, QStringLiteral("7.5"));
        QCOMPARE(c.tax1Rate, QStringLiteral("0"));
        QCOMPARE(c.companyName, QStringLiteral("Smith, Jones & Co"));
        QCOMPARE(c.currency, QStringLiteral("CHF"));
        QCOMPARE(c.dbFolder, folder->path());
    }

    // The server box: typed and Enter pressed, the server is checked before anything is
    // written; only a database of ours (or an empty one the operator agrees to lay out) is
    // taken, and the program starts again on it. Empty goes back to the shared file.
    void serverChosenOnSetupTab_data()
    {
        QTest::addColumn<QString>("setting"); // "<this>": the test's own server database
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("told");
        QTest::newRow("password refused") << "host=db1 dbname=stock password=secret" << "" << false << "must not hold a password";
        QTest::newRow("URI password refused") << "postgresql://clerk:secret@db1/stock" << "" << false << "must not hold a password";
        QTest::newRow("back to the file") << "" << "" << true << "";
        QTest::newRow("server out of reach") << "host=127.0.0.1 port=9 connect_timeout=5" << "server" << false << "cannot be reached";
        QTest::newRow("our database") << "<this>" << "server" << true << "";
        QTest::newRow("empty database, No") << "<this>" << "empty" << false << "Do you want to initialize the Database on the server now?";
        QTest::newRow("empty database, Yes") << "<this>" << "empty yes" << true << "Do you want to initialize the Database on the server now?";
    }
    void serverChosenOnSetupTab()
    {
        QFETCH(QString, setting);
        QFETCH(QString, prepare);
        QFETCH(bool, taken);
        QFETCH(QString, told);
        if (!prepare.isEmpty() && !test::onServer())
            QSKIP("a server's");
        const QString before = ServerSetting::read();
        if (setting == QLatin1String("<this>"))
            setting = before;
        if (prepare.startsWith(QLatin1String("empty"))) {
            session->database().exec(QStringLiteral("DROP SCHEMA public CASCADE"));
            session->database().exec(QStringLiteral("CREATE SCHEMA public"));
            prompter.answers << (prepare.endsWith(QLatin1String("yes")) ? Prompter::Answer::Yes : Prompter::Answer::No);
        }
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        SetupTab *s = w->setupTab();
        QVERIFY(keys::clickInto(s->serverSetting));
        QVERIFY(keys::pressIn(s->serverSetting, Qt::Key_A, Qt::ControlModifier));
        QVERIFY(keys::pressIn(s->serverSetting, Qt::Key_Delete));
        if (!setting.isEmpty())
            QVERIFY(keys::typeIn(s->serverSetting, setting));
        QVERIFY(keys::pressIn(s->serverSetting, Qt::Key_Return));
        QCOMPARE(restart.count(), taken ? 1 : 0);
        QCOMPARE(ServerSetting::read(), taken ? setting : before);
        if (told.isEmpty())
            QVERIFY2(prompter.asked.isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        else
            QVERIFY2(prompter.texts().value(0).contains(told), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        if (prepare == QLatin1String("empty yes"))
            QCOMPARE(Schema::recognise(Database::serverTarget(setting)), Schema::Recognition::Ours);
    }

    // Every click on "Do not show" saves and restarts at once.
    void doNotShowSavesAndRestarts()
    {
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QVERIFY(keys::clickInto(w->setupTab()->companyName));
        QVERIFY(keys::tabTo(w->setupTab()->doNotShow)); // a click would tick it already
        QCOMPARE(restart.count(), 0);
        QVERIFY(keys::pressIn(w->setupTab()->doNotShow, Qt::Key_Space));
        QCOMPARE(restart.count(), 1);
        QCOMPARE(savedConfig().hidePaidOrders, false);
    }

    // A write that fails is reported and nothing restarts.
    void saveFailureReported()
    {
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QFile::remove(folder->file(QStringLiteral("Rivazurod.ini")));
        QDir().mkdir(folder->file(QStringLiteral("Rivazurod.ini"))); // a folder in the file's place
        QVERIFY(!w->saveConfig());
        QCOMPARE(restart.count(), 0);
        QCOMPARE(prompter.asked.size(), 1);
    }

    void currencyOptionsFromFile_data()
    {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("option");
        QTest::newRow("dollar") << "$" << "Dollar ($)";
        QTest::newRow("euro") << "€" << "Euro (€)";
        QTest::newRow("other") << "£" << "Other";
    }
    void currencyOptionsFromFile()
    {
        QFETCH(QString, sign);
        QFETCH(QString, option);
        SetupTab *s = w->setupTab();
        s->setCurrency(sign);
        for (QRadioButton *r : {s->dollar, s->euro, s->other})
            QCOMPARE(r->isChecked(), r->text() == option);
        QCOMPARE(s->otherSign->isVisibleTo(s), option == QLatin1String("Other"));
        QCOMPARE(s->currency(), sign);
    }

    // "Connect to Network-database" takes only a file named exactly "GL.mdb" that opens as our
    // database; anything else changes nothing.
    void connectToDatabase_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::newRow("exact") << "GL.mdb" << "";
        QTest::newRow("other case") << "gl.MDB" << "You must select Rivazurod database file 'GL.mdb'";
        QTest::newRow("other file") << "Old.mdb" << "You must select Rivazurod database file 'GL.mdb'";
        QTest::newRow("foreign file") << "junk/GL.mdb" << "junk";
        QTest::newRow("cancelled") << "" << "";
    }
    void connectToDatabase()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QTemporaryDir share;
        QVERIFY(Schema::createDatabase(share.filePath(QStringLiteral("GL.mdb"))));
        QDir(share.path()).mkdir(QStringLiteral("junk"));
        QFile junk(share.filePath(QStringLiteral("junk/GL.mdb")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'j'));
        junk.close();
        const QString path = chosen.isEmpty() ? QString() : share.filePath(chosen);
        files.files << path;
        const bool accepted = chosen == QLatin1String("GL.mdb");
        QSignalSpy restart(w.get(), &MainWindow::restartRequested);
        QTest::mouseClick(w->setupTab()->connectDatabase, Qt::LeftButton);
        QCOMPARE(files.titles.value(0), QStringLiteral("Select Database"));
        QCOMPARE(restart.count(), accepted ? 1 : 0);
        const QString expected = accepted ? withTrailingSeparator(share.path()) : folder->path();
        QCOMPARE(savedConfig().dbFolder, expected);
        QCOMPARE(w->setupTab()->dbFolder->text(), expected);
        if (message.isEmpty()) {
            QVERIFY(prompter.asked.isEmpty());
        } else {
            QCOMPARE(prompter.asked.size(), 1);
            QVERIFY2(prompter.asked[0].text.contains(message), qPrintable(prompter.asked[0].text));
            QCOMPARE(prompter.asked[0].icon, Prompter::Icon::Critical);
        }
    }

    // Resizing while another tab shows keeps that tab.
    void resizeKeepsTab()
    {
        w->tabs()->setCurrentIndex(MainWindow::SummaryTab);
        w->resize(w->width() + 120, w->height() + 80);
        QCoreApplication::processEvents();
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::SummaryTab));
        w->resize(10, 10);
        QVERIFY(w->width() >= 12136 / 15 && w->height() >= 8715 / 15);
    }

    // Coming back from another of the program's windows refreshes the current item unless the
    // return-tab mark hands over; coming back from another program or a message box does not.
    void activation()
    {
        QStringList calls;
        connect(w.get(), &MainWindow::clearResultListDue, this, [&] { calls << QStringLiteral("clear"); });
        connect(w.get(), &MainWindow::reLookupDue, this, [&] { calls << QStringLiteral("lookup"); });
        connect(w.get(), &MainWindow::returnedWithTabMark, this, [&](const QString &mark) { calls << QStringLiteral("return ") + mark; });
        QWidget vendorWindow;
        QMessageBox box;
        w->activatedFrom(&vendorWindow);
        w->activatedFrom(nullptr);
        w->activatedFrom(&box);
        QCOMPARE(calls, (QStringList{QStringLiteral("clear"), QStringLiteral("lookup")}));
        w->keepResultListOnReturn();
        w->activatedFrom(&vendorWindow);
        QVERIFY(!w->keepsResultListOnReturn());
        w->holdReturnLookups();
        w->activatedFrom(&vendorWindow);
        w->releaseReturnLookups();
        w->setReturnTabMark(QStringLiteral("1"));
        w->activatedFrom(&vendorWindow);
        QCOMPARE(calls, (QStringList{QStringLiteral("clear"), QStringLiteral("lookup"), QStringLiteral("lookup"),
                                     QStringLiteral("return 1")}));
    }

    // Windows of the program that delete themselves on close are gone by the time the main
    // window is active again; the return still looks the item up again. A message box does not.
    void activationAfterSelfDeletingWindow_data()
    {
        QTest::addColumn<bool>("messageBox");
        QTest::newRow("own window") << false;
        QTest::newRow("message box") << true;
    }
    void activationAfterSelfDeletingWindow()
    {
        QFETCH(bool, messageBox);
        int lookups = 0;
        connect(w.get(), &MainWindow::reLookupDue, this, [&] { ++lookups; });
        w->itemNameBox()->setText(QStringLiteral("BOLT"));
        QPointer<QWidget> other = messageBox ? static_cast<QWidget *>(new QMessageBox) : new QWidget;
        other->setAttribute(Qt::WA_DeleteOnClose);
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        other->close();
        QTRY_VERIFY(other.isNull());
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // the activation is handled by the time the window reports itself active
        QCOMPARE(lookups, messageBox ? 0 : 1);
    }

    // A failure inside a tab's work is shown; the window goes on.
    void hookFailureIsShown()
    {
        connect(w.get(), &MainWindow::reLookupDue, this,
                w->guarded([] { throw DbError(DbError::Other, QStringLiteral("disk I/O error")); }));
        QWidget other;
        w->activatedFrom(&other);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("disk I/O error")});
    }

    void linksAndCalculator()
    {
        w->tabs()->setCurrentIndex(MainWindow::SetupTabIndex);
        QTest::mouseClick(w->setupTab()->support, Qt::LeftButton);
        QCOMPARE(shell.opened.value(0).scheme(), QStringLiteral("mailto"));
        QVERIFY(shell.opened.value(0).toString().endsWith(QStringLiteral("?subject=Vedovider A5")));
        QTest::mouseClick(w->setupTab()->productLink, Qt::LeftButton);
        QCOMPARE(shell.opened.size(), 2);
        QCOMPARE(w->setupTab()->productLink->text(), shell.opened.value(1).toString());
    }

    // The manual shows in the program's own window, with or without a browser on the desk: at
    // the top from the menu, at a section when a window asks for one; the keys go to the page,
    // a link out of the manual goes to the desktop, Esc closes.
    void helpOpensManualOrSaysItIsMissing()
    {
        w->menuAction(QStringLiteral("HELP"))->trigger();
        QVERIFY(!HelpViewer::current());
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(folder->write(QStringLiteral("HELP.html"),
                              "<html><body><h2 id=\"top\">Top</h2><p><a href=\"https://www.stockora.example/\">site</a></p>"
                              "<h2 id=\"update\">Software update</h2></body></html>"));
        w->menuAction(QStringLiteral("HELP"))->trigger();
        QPointer<HelpViewer> viewer = HelpViewer::current();
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        const QUrl manual = QUrl::fromLocalFile(folder->file(QStringLiteral("HELP.html")));
        QCOMPARE(viewer->browser()->source(), manual);
        QVERIFY(viewer->browser()->toPlainText().contains(QStringLiteral("Software update")));
        QVERIFY(keys::hasFocus(viewer->browser()));
        QVERIFY(shell.opened.isEmpty());

        // A section, in the same window.
        w->openHelpAt(QStringLiteral("update"));
        QCOMPARE(HelpViewer::current(), viewer.data());
        QCOMPARE(viewer->browser()->source().fragment(), QStringLiteral("update"));

        // A link to the web, reached with Tab and followed with Return: the desktop opens it;
        // the manual stays.
        w->openHelpAt({});
        QVERIFY(keys::press(Qt::Key_Tab));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(shell.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.stockora.example/"))});
        QCOMPARE(viewer->browser()->source().adjusted(QUrl::RemoveFragment), manual);

        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!viewer);
    }

    // F1 opens the manual at the section of the tab in front.
    void f1OpensTheManualAtTheTab_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("section");
        QTest::newRow("stock") << int(MainWindow::StockTab) << QStringLiteral("stock");
        QTest::newRow("purchase orders") << int(MainWindow::PurchaseTab) << QStringLiteral("potab");
        QTest::newRow("customers") << int(MainWindow::SalesTab) << QStringLiteral("customers");
        QTest::newRow("dashboard") << int(MainWindow::DashboardTab) << QStringLiteral("dashboard");
    }
    void f1OpensTheManualAtTheTab()
    {
        QFETCH(int, tab);
        QFETCH(QString, section);
        QVERIFY(folder->write(QStringLiteral("HELP.html"), "<html><body><h2 id=\"stock\">Stock</h2></body></html>"));
        w->tabs()->setCurrentIndex(tab);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(keys::press(Qt::Key_F1));
        QPointer<HelpViewer> viewer = HelpViewer::current();
        QVERIFY(viewer);
        QCOMPARE(viewer->browser()->source().fragment(), section);
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!viewer);
    }

    void posBenchAsksForPassword()
    {
        QStringList opened;
        connect(w.get(), &MainWindow::posBenchRequested, this, [&](const QString &password) { opened << password; });
        w->menuAction(QStringLiteral("POS bench"))->trigger(); // cancelled: nothing opens
        prompter.inputs << QStringLiteral("s3cret");
        w->menuAction(QStringLiteral("POS bench"))->trigger();
        QCOMPARE(opened, QStringList{QStringLiteral("s3cret")});
        QCOMPARE(prompter.asked.value(0).text, QStringLiteral("You must to type admin password for POS Bench"));
        QCOMPARE(prompter.asked.value(0).title, QStringLiteral("PASSWORD"));
    }

    void addToPoOnlyForCurrentNonProductItem()
    {
        int calls = 0;
        connect(w.get(), &MainWindow::addToPoRequested, this, [&] { ++calls; });
        w->addToPoAction()->trigger();
        QCOMPARE(calls, 0); // no current item
        session->database().exec(QStringLiteral("INSERT INTO Parts (PartName, Category) VALUES ('KIT', 'PRODUCTS'), ('BOLT', 'HW')"));
        session->item().open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("KIT")});
        w->addToPoAction()->trigger();
        QCOMPARE(calls, 0);
        session->item().open(QStringLiteral("select * from Parts where PartName = ?"), {QStringLiteral("BOLT")});
        w->addToPoAction()->trigger();
        QCOMPARE(calls, 1);
    }

    // A database that cannot be opened at load asks for initialisation.
    void unopenableDatabaseReinitialises()
    {
        w.reset();
        const QByteArray placement("Top,1500\r\nLeft,3000\r\n1\r\n\"/exp/\"\r\n0\r\n15000\r\n10500\r\n");
        folder->write(QStringLiteral("Inpos.ini"), placement);
        AppConfig c = AppConfig::initial(QStringLiteral("/nowhere/at/all/"), QStringLiteral("/b/"));
        QVERIFY(c.write(folder->file(QStringLiteral("Rivazurod.ini"))));
        // on a server: a database that is not there
        if (test::onServer())
            QVERIFY(ServerSetting::write(QStringLiteral("dbname=no_such_stockora_database")));
        w.reset();
        session = std::make_unique<Session>();
        w = std::make_unique<MainWindow>(*session, services());
        QCOMPARE(w->load(), MainWindow::LoadResult::Reinitialise);
        // the reason first, then the usual question
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY2(prompter.texts().at(0).startsWith(test::onServer()
                                                       ? QStringLiteral("The database cannot be opened:\nThe database server refused the connection to dbname=no_such_stockora_database.")
                                                       : QStringLiteral("The database cannot be opened:\nThe database file /nowhere/at/all/")),
                 qPrintable(prompter.texts().at(0)));
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Critical);
        QCOMPARE(prompter.texts().at(1), QStringLiteral("Click OK to initialize the Database."));
        QCOMPARE(w->tabs()->currentIndex(), int(MainWindow::SetupTabIndex));
        QVERIFY(w->unloading());
        w->close(); // the unload keeps the placement it read
        QCOMPARE(folder->read(QStringLiteral("Inpos.ini")), placement);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
