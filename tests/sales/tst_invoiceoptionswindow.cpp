// The "Invoice Options" window from the main window's menu and from the sale-order window's:
// the sample number as the options build it and as the screen changes, the zeros-only box,
// Items Per Page capped on leaving a box and refused below 1, "&Update" storing the row and a
// refused save keeping the window and what was typed, "&Close" and Esc storing nothing, the
// printer shown, chosen and made current, and "TEST PRINTER".
#include "Keys.h"
#include "WindowTest.h"
#include "sales/InvoiceOptionsWindow.h"
#include "sales/SaleOrderWindow.h"
#include "sales/SalesController.h"
#include "store/Database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

// Test fixture for the invoice options window. It mixes QObject, so the private slots run as
// QtTest cases, with test::WindowTest, which supplies the session, the main window w, the prompter
// that records messages, the fake printer, and the folder and window setup used here.
class TstInvoiceOptionsWindow : public QObject, public test::WindowTest
{
    Q_OBJECT
    SalesController *sales = nullptr;

    // Every query goes to the loaded session's database, which is the one the window under test
    // reads and writes.
    Database &db() { return session->database(); }
    QVariant option(const char *name)
    {
        // The column name is pasted into the SQL text, so it must be a literal column name. The
        // tests treat the table as holding a single row; updateStores checks that the count stays
        // 1.
        return db().scalar(QStringLiteral("SELECT %1 FROM Invoice_PackList_Options").arg(QString::fromLatin1(name)));
    }
    void setOptions(const QString &assignments, const QVariantList &values = {})
    {
        // The UPDATE has no WHERE clause, so it changes every row. The values bind to the ?
        // placeholders in the order given.
        db().exec(QStringLiteral("UPDATE Invoice_PackList_Options SET ") + assignments, values);
    }
    // Menu > "Invoice options"; the window once it is active, with the main window waiting.
    QPointer<InvoiceOptionsWindow> openOptions()
    {
        // The menu entry is found by its visible text, so renaming the entry breaks every test
        // that opens the window.
        w->menuAction(QStringLiteral("Invoice options"))->trigger();
        // The window is read back from the controller right after trigger(), with no event loop in
        // between, so the controller must have created it by then.
        QPointer<InvoiceOptionsWindow> options = sales->invoiceOptionsWindow();
        // Returns null when no window exists or when it does not become active in time; each
        // caller QVERIFYs the result.
        if (!options || !QTest::qWaitForWindowActive(options))
            return nullptr;
        // A still-enabled main window is only warned about here, not failed. Tests that depend on
        // it check w->isEnabled() themselves.
        if (w->isEnabled())
            qWarning("the main window is not disabled");
        return options;
    }
    static QStringList rowValues(Database &db)
    {
        // Takes a snapshot of the whole table as text so a later snapshot can show that nothing
        // was stored.
        QSqlQuery q = db.exec(QStringLiteral("SELECT NextInvNo, CustNameFirstChar, CutNumber, Dash, LZero, PrintOrderNote, "
                                             "PrintLogo, PrintCopy, Printer, ItemsPerPage, PrintPackList, InvoicesNote, F13 "
                                             "FROM Invoice_PackList_Options"));
        QStringList out;
        // Every row is flattened in order, 13 values at a time, so an added or missing row also
        // changes the list.
        while (q.next())
            for (int i = 0; i < 13; ++i)
                out << q.value(i).toString();
        return out;
    }

private slots:
    void init()
    {
        // Runs before each test: a fresh folder with the single customer ACME.
        makeFolder([](Database &d) { d.exec(QStringLiteral("INSERT INTO Customers (Name) VALUES ('ACME')")); });
        // The SalesController is built inside the opening callback, so the "Invoice options" menu
        // entry exists before any test triggers it.
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { sales = new SalesController(main, loaded, services()); }));
    }
    // Closes every window after each test so no window from one test is active during the next.
    void cleanup() { closeAll(); }

    // The sample follows the stored options when the window opens.
    void sampleOnOpening_data()
    {
        QTest::addColumn<bool>("initial");
        QTest::addColumn<bool>("number");
        QTest::addColumn<bool>("dash");
        QTest::addColumn<QString>("zeros");
        QTest::addColumn<qint64>("next");
        QTest::addColumn<QString>("sample");
        // Worked example: the initial gives S, the customer number gives 0125, then a dash, and
        // five zeros pad 42 to 00042, giving S0125-00042.
        QTest::newRow("every option") << true << true << true << "00000" << qint64(42) << "S0125-00042";
        // A single zero sets a width of one, so 42 keeps both digits unpadded.
        QTest::newRow("one zero pads nothing") << true << true << true << "0" << qint64(42) << "S0125-42";
        // With nothing ticked and no zeros, the sample is the bare number.
        QTest::newRow("all off, no zeros") << false << false << false << "" << qint64(7) << "7";
        QTest::newRow("number and dash") << false << true << true << "000" << qint64(5) << "0125-005";
        // Two zeros are fewer than the digits of 12345, so the number is shown whole and not cut.
        QTest::newRow("initial, longer number") << true << false << false << "00" << qint64(12345) << "S12345";
    }
    void sampleOnOpening()
    {
        QFETCH(bool, initial);
        QFETCH(bool, number);
        QFETCH(bool, dash);
        QFETCH(QString, zeros);
        QFETCH(qint64, next);
        QFETCH(QString, sample);
        // The row's values must be set before the window opens, because the sample is checked as
        // built from them.
        setOptions(QStringLiteral("CustNameFirstChar = ?, CutNumber = ?, Dash = ?, LZero = ?, NextInvNo = ?"),
                   {initial, number, dash, zeros, next});
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Invoice Options"));
        // There is no title-bar close button, which leaves &Close and Esc as the ways out.
        QVERIFY(!(o->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(o->sampleText(), sample);
        QVERIFY(o->sampleLabel()->frameShape() != QFrame::NoFrame);
        QCOMPARE(o->customerInitialBox()->isChecked(), initial);
        QCOMPARE(o->zerosBox()->text(), zeros);
        QCOMPARE(o->nextInvoiceBox()->text(), QString::number(next));
        // Focus starts in the next-invoice box, so later typing without a Tab lands there.
        QVERIFY(keys::hasFocus(o->nextInvoiceBox()));
    }

    // Typing and ticking change the sample at once; "&Refresh" reads the row again.
    void sampleFollowsTheScreen()
    {
        // LZero '0' pads nothing, so the sample starts as the plain number 1.
        setOptions(QStringLiteral("CustNameFirstChar = 0, CutNumber = 0, Dash = 0, LZero = '0', NextInvNo = 1"));
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QCOMPARE(o->sampleText(), QStringLiteral("1"));
        QVERIFY(keys::typeIn(o->nextInvoiceBox(), QStringLiteral("42")));
        // The sample reads 42 rather than 142, so the typed digits replaced the stored 1.
        QCOMPARE(o->sampleText(), QStringLiteral("42"));
        const struct {
            QCheckBox *box;
            const char *sample;
        } ticks[] = {{o->customerInitialBox(), "S42"}, {o->customerNumberBox(), "S012542"}, {o->dashBox(), "S0125-42"}};
        for (const auto &t : ticks) {
            // The boxes are reached by Tab rather than by click, so the tab order is exercised as
            // well.
            QVERIFY(keys::tabTo(t.box));
            QVERIFY(keys::pressIn(t.box, Qt::Key_Space));
            QCOMPARE(o->sampleText(), QString::fromLatin1(t.sample));
        }
        QVERIFY(keys::tabTo(o->zerosBox()));
        // Five typed keys become five zeros, so 42 is padded to 00042.
        QVERIFY(keys::typeIn(o->zerosBox(), QStringLiteral("12345")));
        QCOMPARE(o->sampleText(), QStringLiteral("S0125-00042"));
        QVERIFY(keys::press(Qt::Key_R, Qt::AltModifier));
        // QTRY because a button's Alt key acts a moment later. Refresh restores the stored sample
        // 1.
        QTRY_COMPARE(o->sampleText(), QStringLiteral("1"));
        QCOMPARE(o->nextInvoiceBox()->text(), QStringLiteral("1"));
        QVERIFY(!o->dashBox()->isChecked());
        // The row still holds 1, so typing and ticking stored nothing.
        QCOMPARE(option("NextInvNo").toLongLong(), 1);
    }

    // Every key typed into "Format (zeros):" enters a zero, nine at most; the editing keys
    // still edit. The number boxes take digits only.
    void typingRules()
    {
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QVERIFY(keys::clickInto(o->zerosBox()));
        QVERIFY(keys::pressIn(o->zerosBox(), Qt::Key_End));
        QVERIFY(keys::pressIn(o->zerosBox(), Qt::Key_Backspace));
        // End then Backspace leaves the box empty, so it held one character before.
        QCOMPARE(o->zerosBox()->text(), QString());
        QVERIFY(keys::typeIn(o->zerosBox(), QStringLiteral("7a x")));
        // Four keys, a digit, a letter, a space and a letter, each enter one zero.
        QCOMPARE(o->zerosBox()->text(), QStringLiteral("0000"));
        QVERIFY(keys::pressIn(o->zerosBox(), Qt::Key_Home));
        QVERIFY(keys::pressIn(o->zerosBox(), Qt::Key_Delete));
        // Delete at the start removes one zero, leaving three.
        QCOMPARE(o->zerosBox()->text(), QStringLiteral("000"));
        QVERIFY(keys::typeIn(o->zerosBox(), QStringLiteral("123456789")));
        // Nine keys typed onto three zeros stop at nine zeros, the cap.
        QCOMPARE(o->zerosBox()->text(), QStringLiteral("000000000"));

        const struct {
            QLineEdit *box;
            const char *typed, *shown;
        } numbers[] = {{o->nextInvoiceBox(), "12a3456789012", "1234567890"},
                       {o->nextPackingSlipBox(), "9-8x76543210999", "9876543210"}};
        for (const auto &n : numbers) {
            QVERIFY(keys::clickInto(n.box));
            // Selecting all first makes the typed text replace what the box held.
            n.box->selectAll();
            QVERIFY(keys::typeIn(n.box, QString::fromLatin1(n.typed)));
            QCOMPARE(n.box->text(), QString::fromLatin1(n.shown));
        }
    }

    // Leaving a text box brings "Items Per Page:" down to 22 when it holds more.
    void itemsPerPageCapped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above") << "99" << "22";
        QTest::newRow("far above") << "40000" << "22";
        // 22 is the cap itself, so it stays unchanged. A value below the cap stays as typed.
        QTest::newRow("the most") << "22" << "22";
        QTest::newRow("below") << "5" << "5";
    }
    void itemsPerPageCapped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QVERIFY(keys::clickInto(o->itemsPerPageBox()));
        o->itemsPerPageBox()->selectAll();
        QVERIFY(keys::typeIn(o->itemsPerPageBox(), typed));
        // The cap is not applied while typing, only when focus leaves the box.
        QCOMPARE(o->itemsPerPageBox()->text(), typed);
        QVERIFY(keys::pressIn(o->itemsPerPageBox(), Qt::Key_Tab));
        // Tab from Items Per Page goes to the next packing slip box.
        QVERIFY(keys::hasFocus(o->nextPackingSlipBox()));
        QCOMPARE(o->itemsPerPageBox()->text(), shown);
        // "&Update" by its key, straight from the box, stores the capped value too.
        QVERIFY(keys::clickInto(o->itemsPerPageBox()));
        o->itemsPerPageBox()->selectAll();
        QVERIFY(keys::typeIn(o->itemsPerPageBox(), typed));
        // Alt+U is pressed with focus still in the box, so the update path must apply the cap
        // without a focus change.
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        // The QPointer becomes null once the window is deleted after the update.
        QTRY_VERIFY(!o);
        QCOMPARE(option("ItemsPerPage").toString(), shown);
    }

    // "&Update" stores every field and closes; the main window takes the keys again.
    void updateStores()
    {
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QVERIFY(keys::typeIn(o->nextInvoiceBox(), QStringLiteral("1500")));
        // Each box is toggled from its stored state by Space after a Tab. The asserts below show
        // all four end up on.
        for (QCheckBox *b : {o->customerInitialBox(), o->dashBox(), o->printCopyBox(), o->printPackListBox()}) {
            QVERIFY(keys::tabTo(b));
            QVERIFY(keys::pressIn(b, Qt::Key_Space));
        }
        QVERIFY(keys::tabTo(o->zerosBox()));
        // The stored LZero below is 0000, so these four keys become four zeros and replace what
        // the box held.
        QVERIFY(keys::typeIn(o->zerosBox(), QStringLiteral("xxxx")));
        QVERIFY(keys::tabTo(o->itemsPerPageBox()));
        QVERIFY(keys::typeIn(o->itemsPerPageBox(), QStringLiteral("15")));
        QVERIFY(keys::tabTo(o->nextPackingSlipBox()));
        QVERIFY(keys::typeIn(o->nextPackingSlipBox(), QStringLiteral("300")));
        QVERIFY(keys::tabTo(o->invoicesNoteBox()));
        QVERIFY(keys::typeIn(o->invoicesNoteBox(), QStringLiteral("Thank you")));
        // Return in the note box starts a new line instead of pressing a button; the stored note
        // holds a newline.
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(keys::typeIn(o->invoicesNoteBox(), QStringLiteral("Net 30")));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_VERIFY(!o);
        QTRY_VERIFY(w->isEnabled());
        // A successful update shows no message.
        QVERIFY(prompter.asked.isEmpty());
        // The shipped row had Print Logo on; PrintOrderNote and CutNumber stayed off.
        QCOMPARE(option("NextInvNo").toLongLong(), 1500);
        QCOMPARE(option("CustNameFirstChar").toInt() != 0, true);
        QCOMPARE(option("CutNumber").toInt() != 0, false);
        QCOMPARE(option("Dash").toInt() != 0, true);
        QCOMPARE(option("LZero").toString(), QStringLiteral("0000"));
        QCOMPARE(option("PrintOrderNote").toInt() != 0, false);
        QCOMPARE(option("PrintLogo").toInt() != 0, true);
        QCOMPARE(option("PrintCopy").toInt() != 0, true);
        QCOMPARE(option("PrintPackList").toInt() != 0, true);
        QCOMPARE(option("ItemsPerPage").toInt(), 15);
        QCOMPARE(option("F13").toString(), QStringLiteral("300"));
        QCOMPARE(option("InvoicesNote").toString(), QStringLiteral("Thank you\nNet 30"));
        // The update changes the existing row rather than adding a second one.
        QCOMPARE(db().scalar(QStringLiteral("SELECT count(*) FROM Invoice_PackList_Options")).toInt(), 1);
    }

    // A value "Items Per Page:" cannot take, or no next number, is refused with a message;
    // nothing is stored and the window stays with what was typed.
    void updateRefusesAValue_data()
    {
        QTest::addColumn<int>("box"); // 0: Items Per Page, 1: Next Invoice Number
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero items") << 0 << "0" << InvoiceOptionsWindow::itemsPerPageMessage();
        QTest::newRow("no items") << 0 << "" << InvoiceOptionsWindow::itemsPerPageMessage();
        QTest::newRow("no next number") << 1 << "" << InvoiceOptionsWindow::nextInvoiceMessage();
    }
    void updateRefusesAValue()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The snapshot is taken before opening, so it shows that opening and the refused update
        // store nothing.
        const QStringList before = rowValues(db());
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QVERIFY(keys::tabTo(o->printCopyBox()));
        // Ticking an unrelated box shows that other edits also survive the refusal and stay
        // unsaved.
        QVERIFY(keys::pressIn(o->printCopyBox(), Qt::Key_Space));
        QLineEdit *edit = box == 0 ? o->itemsPerPageBox() : o->nextInvoiceBox();
        QVERIFY(keys::clickInto(edit));
        edit->selectAll();
        // Selecting all and pressing Backspace empties the box, so an empty typed value leaves it
        // empty.
        QVERIFY(keys::pressIn(edit, Qt::Key_Backspace));
        QVERIFY(keys::typeIn(edit, typed));
        // A button's Alt key presses it as a click does, a moment later.
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        // Exactly one message is shown, and it is the expected one.
        QTRY_COMPARE(prompter.texts(), QStringList{message});
        QVERIFY(o && o->isVisible());
        // Focus goes back to the box that was refused.
        QVERIFY(keys::hasFocus(edit));
        QCOMPARE(edit->text(), typed);
        QVERIFY(o->printCopyBox()->isChecked());
        QCOMPARE(rowValues(db()), before);
    }

    // The database refuses the save: its reason is shown, nothing is stored, the window and
    // what was typed stay; once it accepts, "&Update" stores and closes.
    void updateRefused()
    {
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        const QStringList before = rowValues(db());
        // The database is made to reject updates of the options table with the reason "disk is
        // full". allowWrites, called later with the same name, lifts this.
        test::refuseWrites(db(), QStringLiteral("refuse_options"), QStringLiteral("BEFORE UPDATE ON Invoice_PackList_Options"),
                           QStringLiteral("disk is full"));
        QVERIFY(keys::typeIn(o->nextInvoiceBox(), QStringLiteral("77")));
        QVERIFY(keys::tabTo(o->dashBox()));
        QVERIFY(keys::pressIn(o->dashBox(), Qt::Key_Space));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_COMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().constFirst().contains(QStringLiteral("disk is full")));
        // The refusal message offers only OK.
        QCOMPARE(prompter.asked.constFirst().buttons, Prompter::Buttons::Ok);
        // The main window stays disabled while the options window remains open.
        QVERIFY(o && o->isVisible() && !w->isEnabled());
        QCOMPARE(o->nextInvoiceBox()->text(), QStringLiteral("77"));
        QVERIFY(o->dashBox()->isChecked());
        // With only the dash ticked and 77 typed, the sample is -77.
        QCOMPARE(o->sampleText(), QStringLiteral("-77"));
        QCOMPARE(rowValues(db()), before);

        test::allowWrites(db(), QStringLiteral("refuse_options"), QStringLiteral("Invoice_PackList_Options"));
        // A second Alt+U stores the values the window kept after the refusal.
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_VERIFY(!o);
        QCOMPARE(option("NextInvNo").toLongLong(), 77);
        QCOMPARE(option("Dash").toInt() != 0, true);
    }

    // "&Close" and Esc leave without storing what was typed; the main window comes back.
    void closeStoresNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The key and its modifiers are stored as ints and cast back to Qt types before the press.
        QTest::newRow("Close") << int(Qt::Key_C) << int(Qt::AltModifier);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    }
    void closeStoresNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const QStringList before = rowValues(db());
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QVERIFY(keys::typeIn(o->nextInvoiceBox(), QStringLiteral("900")));
        QVERIFY(keys::tabTo(o->printOrderNoteBox()));
        QVERIFY(keys::pressIn(o->printOrderNoteBox(), Qt::Key_Space));
        QVERIFY(keys::press(Qt::Key(key), Qt::KeyboardModifiers(modifiers)));
        // Both ways out delete the window. The row snapshot below shows nothing was stored.
        QTRY_VERIFY(!o);
        QTRY_VERIFY(w->isEnabled());
        QCOMPARE(rowValues(db()), before);
        QVERIFY(prompter.asked.isEmpty());
    }

    // The printer box lists the printers and shows the stored one, which becomes current;
    // choosing another makes it current and "&Update" stores its position.
    void printerChoice()
    {
        // Printer holds a position in the list. From the asserts below, the order is Office,
        // Labels, PDF, so 1 is Labels.
        setOptions(QStringLiteral("Printer = 1"));
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QComboBox *box = o->printerBox();
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("PDF"));
        QCOMPARE(box->currentText(), QStringLiteral("Labels"));
        // Opening with a stored printer makes that printer current on the printing service.
        QCOMPARE(test::WindowTest::printer->currentPrinterIndex(), 1);
        QVERIFY(keys::tabTo(box));
        // Up moves one place back, from Labels to Office.
        QVERIFY(keys::pressIn(box, Qt::Key_Up));
        QCOMPARE(box->currentText(), QStringLiteral("Office"));
        QCOMPARE(test::WindowTest::printer->currentPrinterIndex(), 0);
        // The choice changes the current printer at once, but the row keeps 1 until "&Update".
        QCOMPARE(option("Printer").toInt(), 1); // stored by "&Update" only
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_VERIFY(!o);
        QCOMPARE(option("Printer").toInt(), 0);
    }

    // "TEST PRINTER" prints the window as it looks, one US Letter page on the current printer.
    void testPrinter()
    {
        // 2 selects PDF, which becomes the current printer when the window opens.
        setOptions(QStringLiteral("Printer = 2"));
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        // A reference to the recorded print jobs, so the sizes read after the press include the
        // new job.
        auto &printed = test::WindowTest::printer->compositions;
        QVERIFY(keys::tabTo(o->testPrinterButton()));
        QVERIFY(keys::pressIn(o->testPrinterButton(), Qt::Key_Space));
        QCOMPARE(printed.size(), 1);
        QCOMPARE(printed[0].printer, QStringLiteral("PDF"));
        QCOMPARE(printed[0].paperSize, PrintSurface::PaperLetter);
        // The page is 12240 by 15840 in the composition's units. The picture's bounds are checked
        // against these same numbers below.
        QCOMPARE(printed[0].composition.pageSize(), QSize(12240, 15840));
        const QList<const PictureElement *> pictures = printed[0].composition.all<PictureElement>();
        QCOMPARE(pictures.size(), 1);
        // The picture is the only element on the page.
        QCOMPARE(printed[0].composition.count(), 1);
        QVERIFY(!pictures[0]->image.isNull());
        // The picture has the same pixel size as the window's own image, so the window is printed
        // as it looks.
        QCOMPARE(pictures[0]->image.size(), o->windowImage().size());
        QCOMPARE(pictures[0]->rect.topLeft(), QPoint(0, 0));
        // The picture is placed at the top left and fits within the page.
        QVERIFY(pictures[0]->rect.width() <= 12240 && pictures[0]->rect.height() <= 15840);
        // Printing leaves the options window open.
        QVERIFY(o->isVisible());
    }

    // From the sale-order window's menu: that window waits while the options are open and
    // takes the keys again when they close.
    void fromSaleOrderWindow()
    {
        SaleOrderWindow::Setup setup;
        // Setup callbacks: no stock adjustment, both tax rates 10, and a default tax
        // configuration.
        setup.stockAdjustment = [] { return false; };
        setup.rates = [] { return SaleTaxRates{QStringLiteral("10"), QStringLiteral("10")}; };
        setup.taxSetup = [] { return TaxConfig(); };
        // The orders window is built directly on the same database, not through the sales tab.
        QPointer<SaleOrderWindow> orders = new SaleOrderWindow(db(), services(), setup);
        // Deleted on close, so the close() at the end destroys it.
        orders->setAttribute(Qt::WA_DeleteOnClose);
        // Loads ACME's orders so the window has a customer when it opens.
        orders->openCustomer(QStringLiteral("ACME"));
        orders->show();
        orders->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(orders));
        QAction *entry = nullptr;
        // The entry is matched by its text among all the window's actions; if several match, the
        // last one wins.
        for (QAction *a : orders->findChildren<QAction *>())
            if (a->text() == QStringLiteral("Invoice options"))
                entry = a;
        QVERIFY(entry);
        entry->trigger();
        QPointer<InvoiceOptionsWindow> o;
        // No controller gives access to this options window, so the test polls until the active
        // window is one.
        QVERIFY(QTest::qWaitFor([&] {
            o = qobject_cast<InvoiceOptionsWindow *>(QApplication::activeWindow());
            return o != nullptr;
        }));
        // The orders window is disabled while the options window is open.
        QVERIFY(!orders->isEnabled());
        QVERIFY(keys::hasFocus(o->nextInvoiceBox()));
        QVERIFY(keys::press(Qt::Key_C, Qt::AltModifier));
        QTRY_VERIFY(!o);
        QVERIFY(orders->isEnabled());
        // Activation returns to the orders window once the options window closes.
        QTRY_COMPARE(QApplication::activeWindow(), orders.data());
        orders->close();
    }

    // No two controls answer the same Alt key, and every control is reached by Tab.
    void keyboard()
    {
        QPointer<InvoiceOptionsWindow> o = openOptions();
        QVERIFY(o);
        QStringList seen;
        for (QAbstractButton *b : o->findChildren<QAbstractButton *>()) {
            // The first '&' marks the button's Alt key; buttons without one are skipped.
            const qsizetype amp = b->text().indexOf(QLatin1Char('&'));
            if (amp < 0)
                continue;
            // The letter is upper-cased so &u and &U count as the same key.
            const QString k = b->text().mid(amp + 1, 1).toUpper();
            QVERIFY2(!seen.contains(k), qPrintable(k));
            seen << k;
        }
        // The controls that must be reachable by Tab; the titled buttons close the list.
        QWidget *all[] = {o->customerInitialBox(), o->customerNumberBox(), o->dashBox(), o->zerosBox(),
                          o->printOrderNoteBox(), o->printLogoBox(), o->printCopyBox(), o->printPackListBox(),
                          o->printerBox(), o->itemsPerPageBox(), o->nextPackingSlipBox(), o->invoicesNoteBox(),
                          o->testPrinterButton(), o->refreshButton(), o->updateButton(), o->closeButton()};
        for (QWidget *c : all)
            QVERIFY2(keys::tabTo(c), qPrintable(c->accessibleName()));
    }
};

// Builds the application and runs each private slot, with init and cleanup around each one. The
// moc include that follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstInvoiceOptionsWindow)
#include "tst_invoiceoptionswindow.moc"
