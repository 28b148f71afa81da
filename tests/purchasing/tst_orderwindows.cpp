// The purchase-order window, the line correction window and the shipping window driven by
// real key presses and clicks: the Enter walks, Esc, the comma rule, the messages, the charge
// labels, "SUBMIT", "ADD Item" and "CANCEL Order".
#include "Golden.h"
#include "Keys.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/Settings.h"
#include "ui/widgets/ClickLabel.h"
#include "purchasing/LineCorrectionWindow.h"
#include "purchasing/PurchaseOrderWindow.h"
#include "purchasing/ShippingWindow.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace stockora;
namespace keys = stockora::test::keys;

// Each private slot below is one Qt Test case. init() builds a new program folder, database and
// configuration before every case, and cleanup() tears them down afterwards, so no case sees rows
// or windows left by another.
class TstOrderWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
    // Opened in init() on the fixture's database file and reset in cleanup() before the folder,
    // because the file lives inside that folder.
    std::unique_ptr<Database> m_db;
    // Records every message a window raises in asked, so cases can compare the texts, buttons and
    // icons. init() clears both of its lists, so each case starts with no recorded messages.
    test::ScriptedPrompter m_prompter;
    // Handed to the windows through services(). The order and ship dates that enterWalkAddsLine
    // and submitThroughClick expect are the fixed values this clock gives.
    test::FixedClock m_clock;
    // Reset in init() with only the currency filled in, so settings never carry over from one case
    // to the next.
    AppConfig m_config;
    // The two tax names set in init() become the captions of the first two charge labels, and the
    // GST/QST caption checks depend on them.
    TaxConfig m_taxes;
    // A guarded pointer, so it turns null on its own when the window is destroyed. Cases wait on
    // isNull() to prove the window went away after closing, and cleanup() deletes whatever is
    // still alive.
    QPointer<QWidget> m_window;
    // Created only the first time backToMainWindow() is used, then reset in cleanup().
    std::unique_ptr<QWidget> m_main;

    // Only the prompter and the clock are supplied; the other three of the five slots are left
    // null.
    Services services() { return {&m_prompter, nullptr, nullptr, &m_clock, nullptr}; }
    // Valid only between init() and cleanup().
    Database &db() { return *m_db; }
    // The result of OrderItem::read is dereferenced unchecked, so the name must be a part that
    // init() inserted or that the case itself inserted first.
    OrderItem item(const QString &name) { return *OrderItem::read(db(), name); }
    // Returns the first column of the first row the query gives, passing the parameters to the
    // database's own scalar().
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }

    // "ADD Item" hands the desk back to the main window; the stand-in takes the activation as
    // the main window would.
    bool backToMainWindow()
    {
        // Built lazily and kept in m_main, so a case that calls this twice reuses the same widget.
        if (!m_main) {
            m_main = std::make_unique<QWidget>();
            m_main->resize(200, 100);
        }
        m_main->show();
        m_main->activateWindow();
        // Returns false if the widget does not become active within QTest's default wait, and the
        // callers' QVERIFY then fails the case.
        return QTest::qWaitForWindowActive(m_main.get());
    }
    template<typename W>
    bool showAndActivate(W *w)
    {
        // Stored before showing, so cleanup() deletes this window and isNull() can report when it
        // has gone, even if activation fails.
        m_window = w;
        w->show();
        w->activateWindow();
        // Waiting for activation makes sure the keys helpers deliver their keystrokes to this
        // window and not to whatever held the focus before.
        return QTest::qWaitForWindowActive(w);
    }
    PurchaseOrderWindow *orderWindow(const QString &first = QStringLiteral("BOLT"))
    {
        // Created without a parent. It is deleted either by closing itself or by cleanup() through
        // m_window.
        auto *w = new PurchaseOrderWindow(db(), services(), m_config, m_taxes);
        // The first item is prepared before the window is shown. If prepareItem refuses it, or
        // activation fails, nullptr comes back and the caller's QVERIFY(w) stops the case.
        if (!w->prepareItem(item(first)) || !showAndActivate(w))
            return nullptr;
        return w;
    }
    // Types the quantity, Enter, types the unit price over the proposed one, Enter: into the
    // boxes the window puts the focus in.
    static bool typeLine(PurchaseOrderWindow *w, const QString &qty, const QString &price = QString())
    {
        // Fails at once unless keystrokes would land in the quantity box, so a case cannot type a
        // line into the wrong field.
        if (keys::target() != w->quantityBox())
            return false;
        // The first Enter must move the focus to the price box whatever was typed. The quantity is
        // only judged at the second Enter, which is why even an empty or wrong quantity gets this
        // far.
        if (!keys::type(qty) || !keys::press(Qt::Key_Return) || keys::target() != w->priceBox())
            return false;
        // A null price keeps the proposed price. A non-null one replaces it because the price box
        // arrives with its text selected.
        if (!price.isNull() && !keys::type(price))
            return false;
        // The second Enter is the one that submits the line, or raises the quantity or price
        // message.
        return keys::press(Qt::Key_Return);
    }
    // Returns one string per column, with an empty string where the cell has no item, so the
    // result always lines up with a full expected row.
    static QStringList gridRow(QTableWidget *grid, int row)
    {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
        return cells;
    }
    // Looks for a label whose text matches exactly and returns its buddy cast to T. The first
    // match wins. The result is null if no label matches or the buddy is of another type, which is
    // how cases prove both the caption and the label-to-field link.
    template<typename T>
    static T *labelled(QWidget *w, const QString &text)
    {
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text() == text)
                return qobject_cast<T *>(l->buddy());
        return nullptr;
    }

private slots:
    void init()
    {
        // Creating a new folder and database in every case means the vendor IDs and order numbers
        // start from scratch each time; the first vendor row is what the layout case expects as
        // Vendor ID 1.
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        m_db = std::make_unique<Database>();
        m_db->open(m_folder->database());
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        m_config = AppConfig();
        m_config.currency = QStringLiteral("$");
        m_taxes = TaxConfig();
        m_taxes.name1 = QStringLiteral("GST");
        m_taxes.name2 = QStringLiteral("QST");
        // Every vendor field of ACME is filled so the layout case can check each read-only box.
        // The two rates 5 and 10 drive the tax amounts: on 100, GST is 5 and QST is 10.50, that is
        // 10% of 105.
        db().exec(QStringLiteral("INSERT INTO Vendors (Name, Address, City, Prov, Pays, PC, Contact, Phone, Fax, Email, "
                                 "Web, TPS, TVQ, Account, CustNo, AccessID, WebID) "
                                 "VALUES ('ACME', '12 Main Street', 'Laval', 'QC', 'Canada', 'H7N 1A1', 'Marie Roy', "
                                 "'450-555-0101', '450-555-0102', 'sales@acme.test', 'www.acme.test', 5, 10, 'ACC-77', "
                                 "'C-4410', 'shopper', 'acme-web')"));
        // A second vendor whose part (SCREW) must be refused on an order already opened for ACME.
        db().exec(QStringLiteral("INSERT INTO Vendors (Name, TPS, TVQ) VALUES ('OTHER', 0, 0)"));
        const QString part = QStringLiteral("INSERT INTO Parts (PartName, CatalogNo, Category, Vendor, VendorPrice, "
                                            "InOrder) VALUES (?, ?, ?, ?, ?, ?)");
        // BOLT starts with 5 in order, so the count afterwards tells whether the order was really
        // submitted (15) or dropped (5).
        db().exec(part, {"BOLT", "AC-1", "HW", "ACME", 2.5, 5});
        // NUT's price 1.0 is proposed in the price box as "1".
        db().exec(part, {"NUT", "AC-2", "HW", "ACME", 1.0, 0});
        db().exec(part, {"SCREW", "OT-1", "HW", "OTHER", 0.5, 0});
    }
    void cleanup()
    {
        // The window goes first because it was built on the database that is reset two lines
        // below. Deleting through a guarded pointer that is already null does nothing.
        delete m_window.data();
        m_main.reset();
        m_db.reset();
        m_folder.reset();
    }

    void purchaseOrderLayout()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Purchase Order"));
        // The vendor name is taken from the prepared item's vendor, not typed by the user.
        QCOMPARE(w->vendorNameLabel()->text(), QStringLiteral("ACME"));
        const QList<std::pair<QString, QString>> vendor = {
            {"Vendor ID", "1"},        {"Address", "12 Main Street"}, {"City", "Laval"},
            {"Province", "QC"},        {"Country", "Canada"},         {"ZIP", "H7N 1A1"},
            {"Contact Name", "Marie Roy"}, {"Phone", "450-555-0101"}, {"Fax", "450-555-0102"},
            {"E-Mail", "sales@acme.test"}, {"Web", "www.acme.test"},  {"ACCOUNT No#", "ACC-77"},
            {"CUSTOMER No:", "C-4410"}, {"ACCESS ID:", "shopper"},    {"WEB ID:", "acme-web"}};
        // Each vendor field must show the stored value in a read-only box that is reached through
        // its caption.
        for (const auto &[label, value] : vendor) {
            auto *box = labelled<QLineEdit>(w, label);
            QVERIFY2(box, qPrintable(label));
            QCOMPARE(box->text(), value);
            QVERIFY(box->isReadOnly());
        }
        // These three boxes only need to exist and be linked to their captions; their content is
        // checked elsewhere.
        for (const QString &label : QStringList{"Purchase Order #", "Vendor Salesorder #", "Shipping Method:"})
            QVERIFY2(labelled<QLineEdit>(w, label), qPrintable(label));
        QCOMPARE(labelled<QDateEdit>(w, QStringLiteral("Order Date")), w->orderDateEdit());
        QCOMPARE(labelled<QDateEdit>(w, QStringLiteral("Ship Date")), w->shipDateEdit());
        QCOMPARE(labelled<QLabel>(w, QStringLiteral("ID:")), w->orderIdLabel());
        QCOMPARE(w->escLabel()->text(), QStringLiteral("Press ESCAPE (ESC) key if you want to cancel"));
        QVERIFY(w->escLabel()->isVisible());
        QCOMPARE(w->quantityFrame()->title(), QStringLiteral(" Quantity "));

        const QStringList header = {"Part", "Catalog No.", "Description", "Unit Price", "Quantity", "Extended Price"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(w->lineGrid()->horizontalHeaderItem(c)->text(), header[c]);

        const QStringList charges = {"GST", "QST", "SHIP($)", "HAND($)", "Discount($)"};
        // There are five charge labels. Only the first two, the taxes, start in the on colour;
        // shipping, handling and discount start off.
        for (int c = 0; c < 5; ++c) {
            ClickLabel *l = w->chargeLabel(OrderEntry::Charge(c));
            QCOMPARE(l->text(), charges[c]);
            QCOMPARE(l->toolTip(), QStringLiteral("Yes/No"));
            QCOMPARE(l->palette().color(QPalette::WindowText),
                     c < 2 ? PurchaseOrderWindow::chargeOnColour() : PurchaseOrderWindow::chargeOffColour());
        }
        QCOMPARE(PurchaseOrderWindow::chargeOffColour(), QColor(128, 128, 128));
        // All seven amounts read a bare "0" before any line has been entered; two decimals only
        // appear once totals are computed.
        for (int a = 0; a < 7; ++a)
            QCOMPARE(w->amountLabel(OrderEntry::Amount(a))->text(), QStringLiteral("0"));
        QVERIFY(w->amountLabel(OrderEntry::GrandTotal)->font().bold());
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->palette().color(QPalette::WindowText), QColor(255, 0, 0));

        // All four action buttons stay disabled until a line is accepted; the help button is not
        // checked.
        for (QPushButton *b : {w->cancelOrderButton(), w->addItemButton(), w->submitButton(), w->printButton()})
            QVERIFY(!b->isEnabled());
        QCOMPARE(QStringList({w->cancelOrderButton()->text(), w->addItemButton()->text(), w->submitButton()->text(),
                              w->printButton()->text(), w->helpButton()->text()}),
                 QStringList({"CANCEL Order", "ADD Item", "SUBMIT", "PRINT", "?"}));
        // The proposed unit price is the part's stored vendor price.
        QCOMPARE(w->priceBox()->text(), QStringLiteral("2.5"));
        QVERIFY(w->quantityBox()->text().isEmpty());
        // The focus arrives only after activation, so the check retries until it does.
        QTRY_COMPARE(QApplication::focusWidget(), w->quantityBox());
    }

    // Quantity, Enter, the proposed price selected and typed over with a comma, Enter.
    void enterWalkAddsLine()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // Typing before the focus has settled would send the keys elsewhere.
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->quantityBox()));
        QVERIFY(keys::type(QStringLiteral("3")));
        QVERIFY(keys::press(Qt::Key_Return));
        // After the first Enter the proposed price is selected, so the typed text replaces it
        // instead of being added to it.
        QCOMPARE(QApplication::focusWidget(), w->priceBox());
        QCOMPARE(w->priceBox()->selectedText(), QStringLiteral("2.5"));
        QVERIFY(keys::type(QStringLiteral("2,5")));
        // The comma is turned into a point as it is typed, not only when the line is accepted.
        QCOMPARE(w->priceBox()->text(), QStringLiteral("2.5"));
        QVERIFY(keys::press(Qt::Key_Return));

        QVERIFY(m_prompter.asked.isEmpty());
        QCOMPARE(w->lineGrid()->rowCount(), 1);
        // The extended price is the quantity times the price: 3 × 2.5 = 7.5.
        QCOMPARE(gridRow(w->lineGrid(), 0), QStringList({"BOLT", "AC-1", "HW", "2.5", "3", "7.5"}));
        // The three text columns are left-aligned and the three number columns right-aligned.
        for (int c = 0; c < 6; ++c)
            QCOMPARE(Qt::Alignment::fromInt(w->lineGrid()->item(0, c)->textAlignment()) & Qt::AlignHorizontal_Mask,
                     c < 3 ? Qt::AlignLeft : Qt::AlignRight);
        // TOT has two decimals here, while the grid cell shows 7.5.
        QCOMPARE(w->amountLabel(OrderEntry::Tot)->text(), QStringLiteral("7.50"));
        // The order number appears only once a line has been accepted. It is shown as the ID and
        // is also used to build the "P.O." number.
        const qint64 no = w->entry().orderNo();
        QVERIFY(no > 0);
        QCOMPARE(w->orderIdLabel()->text(), QString::number(no));
        QCOMPARE(w->poBox()->text(), QStringLiteral("P.O. %1").arg(no));
        // Both dates come from the fixed clock.
        QCOMPARE(w->orderDateEdit()->date(), QDate(2026, 3, 15));
        QCOMPARE(w->shipDateEdit()->date(), QDate(2026, 3, 15));
        // Once a line is accepted, the Esc hint and the quantity frame hide and SUBMIT becomes
        // available.
        QVERIFY(!w->escLabel()->isVisible());
        QVERIFY(!w->quantityFrame()->isVisible());
        QVERIFY(w->submitButton()->isEnabled());
    }

    void quantityMessages_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price"); // typed over the proposed one unless null
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("lines");
        // An empty quantity gets its own message, apart from every other refusal.
        QTest::newRow("empty") << "" << QString() << "Quantity !?" << 0;
        QTest::newRow("negative") << "-1" << QString() << "Wrong quantity" << 0;
        // One past a hundred million is refused like a negative quantity.
        QTest::newRow("too many") << "100000001" << QString() << "Wrong quantity" << 0;
        QTest::newRow("a word") << "ten" << QString() << "Wrong quantity" << 0;
        // Text that starts with digits is still refused, so the whole text has to be a number.
        QTest::newRow("digits and a word") << "3 boxes" << QString() << "Wrong quantity" << 0;
        QTest::newRow("price not a number") << "3" << "abc" << "Wrong unit price" << 0;
        // Zero is accepted silently and makes a line.
        QTest::newRow("zero") << "0" << QString() << "" << 1;
    }
    void quantityMessages()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, message);
        QFETCH(int, lines);
        auto *w = orderWindow();
        QVERIFY(w);
        QVERIFY(typeLine(w, qty, price));
        QCOMPARE(m_prompter.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty()) {
            // Every refusal offers only an OK button.
            QCOMPARE(m_prompter.asked.first().buttons, Prompter::Buttons::Ok);
            QVERIFY(w->quantityFrame()->isVisible());
            // Back in the box to correct, the item still waiting for its line.
            QCOMPARE(QApplication::focusWidget(), price.isNull() ? w->quantityBox() : w->priceBox());
            QVERIFY(w->entry().hasPreparedItem());
            QVERIFY(!w->submitButton()->isEnabled());
        }
        QCOMPARE(w->lineGrid()->rowCount(), lines);
        // Enter in the price box opens the order row even before a quantity is accepted.
        QVERIFY(w->entry().hasOrderRow());
        QVERIFY(!w->escLabel()->isVisible());
    }

    void okButtonAndLeavingIt()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // Unlike Enter in the price box, clicking OK with no quantity raises the message but opens
        // no order row.
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(m_prompter.texts(), QStringList{"Quantity !?"});
        QVERIFY(!w->entry().hasOrderRow());
        // Walking on from "OK" with the box still empty acts as "OK".
        QVERIFY(keys::clickInto(w->priceBox()));
        QVERIFY(keys::press(Qt::Key_Tab));
        QCOMPARE(keys::target(), static_cast<QWidget *>(w->okButton()));
        QVERIFY(keys::press(Qt::Key_Tab));
        QTRY_COMPARE(m_prompter.texts().size(), 2);
        QCOMPARE(m_prompter.texts().last(), QStringLiteral("Quantity !?"));
        // The focus returns to the quantity box for the correction, just as after a click on OK.
        QTRY_COMPARE(QApplication::focusWidget(), w->quantityBox());

        QVERIFY(keys::type(QStringLiteral("4")));
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        QCOMPARE(gridRow(w->lineGrid(), 0), QStringList({"BOLT", "AC-1", "HW", "2.5", "4", "10"}));
        QCOMPARE(m_prompter.texts().size(), 2);
    }

    void escapeCloses_data()
    {
        QTest::addColumn<bool>("fromPrice");
        QTest::newRow("quantity box") << false;
        QTest::newRow("unit price box") << true;
    }
    void escapeCloses()
    {
        QFETCH(bool, fromPrice);
        auto *w = orderWindow();
        QVERIFY(w);
        // Armed before the key press, so the signal emitted during closing is counted.
        QSignalSpy closed(w, &PurchaseOrderWindow::closedWindow);
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->quantityBox()));
        if (fromPrice) {
            // Enter in the quantity box only moves the focus on, so Esc is tried from both boxes.
            QVERIFY(keys::press(Qt::Key_Return));
            QCOMPARE(QApplication::focusWidget(), w->priceBox());
        }
        QVERIFY(keys::press(Qt::Key_Escape));
        QCOMPARE(closed.count(), 1);
        // The window is destroyed after closing, which shows up as the guarded pointer turning
        // null.
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);
    }

    void chargeLabelsAndBoxes()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // One line of 1 × 100: TOT 100, GST 5, QST 10.50, so the grand total is 115.50.
        QVERIFY(typeLine(w, QStringLiteral("1"), QStringLiteral("100")));
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), QStringLiteral("115.50"));

        // Clicking one tax label switches both taxes off together, which brings the grand total
        // down to the bare 100.00.
        QTest::mouseClick(w->chargeLabel(OrderEntry::FirstTax), Qt::LeftButton);
        QCOMPARE(w->amountLabel(OrderEntry::FirstTaxAmount)->text(), QStringLiteral("0"));
        QCOMPARE(w->amountLabel(OrderEntry::SecondTaxAmount)->text(), QStringLiteral("0"));
        for (auto c : {OrderEntry::FirstTax, OrderEntry::SecondTax})
            QCOMPARE(w->chargeLabel(c)->palette().color(QPalette::WindowText), PurchaseOrderWindow::chargeOffColour());
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), QStringLiteral("100.00"));

        // Clicking the other tax label switches both back on.
        QTest::mouseClick(w->chargeLabel(OrderEntry::SecondTax), Qt::LeftButton);
        for (auto c : {OrderEntry::FirstTax, OrderEntry::SecondTax})
            QCOMPARE(w->chargeLabel(c)->palette().color(QPalette::WindowText), PurchaseOrderWindow::chargeOnColour());
        QCOMPARE(w->amountLabel(OrderEntry::SecondTaxAmount)->text(), QStringLiteral("10.50"));

        // Shipping on: its box shows, empty, with the focus; a comma becomes a point.
        QTest::mouseClick(w->chargeLabel(OrderEntry::Shipping), Qt::LeftButton);
        QLineEdit *ship = w->chargeBox(OrderEntry::Shipping);
        QVERIFY(ship->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), ship);
        QVERIFY(keys::type(QStringLiteral("12,5")));
        QCOMPARE(ship->text(), QStringLiteral("12.5"));
        // Discount on while the shipping box is open: both stay open until Enter.
        QTest::mouseClick(w->chargeLabel(OrderEntry::Discount), Qt::LeftButton);
        QLineEdit *discount = w->chargeBox(OrderEntry::Discount);
        QTRY_COMPARE(QApplication::focusWidget(), discount);
        QVERIFY(ship->isVisible());
        QVERIFY(keys::type(QStringLiteral("7")));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!ship->isVisible());
        QVERIFY(!discount->isVisible());
        QCOMPARE(w->amountLabel(OrderEntry::ShippingAmount)->text(), QStringLiteral("12.50"));
        QCOMPARE(w->amountLabel(OrderEntry::DiscountAmount)->text(), QStringLiteral("7.00"));
        QCOMPARE(w->amountLabel(OrderEntry::HandlingAmount)->text(), QStringLiteral("0"));
        // 115.50 + 12.50 shipping − 7.00 discount = 121.00.
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), QStringLiteral("121.00"));

        // Leaving an open box commits it too.
        QTest::mouseClick(w->chargeLabel(OrderEntry::Handling), Qt::LeftButton);
        QLineEdit *handling = w->chargeBox(OrderEntry::Handling);
        QTRY_COMPARE(QApplication::focusWidget(), handling);
        QVERIFY(keys::type(QStringLiteral("3")));
        // Tab out of the open box commits it without Enter.
        QVERIFY(keys::press(Qt::Key_Tab));
        QTRY_VERIFY(!handling->isVisible());
        QCOMPARE(w->amountLabel(OrderEntry::HandlingAmount)->text(), QStringLiteral("3.00"));
        // 121.00 + 3.00 handling = 124.00.
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), QStringLiteral("124.00"));

        // Clicking an active charge label switches it off, which drops its amount: 124.00 − 12.50
        // = 111.50.
        QTest::mouseClick(w->chargeLabel(OrderEntry::Shipping), Qt::LeftButton);
        QVERIFY(!ship->isVisible());
        QCOMPARE(w->amountLabel(OrderEntry::ShippingAmount)->text(), QStringLiteral("0"));
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), QStringLiteral("111.50"));
    }

    // A charge typed as text that is no number is refused with a message; the box stays open
    // with the focus for the correction, and the totals keep what they had.
    void chargeThatIsNoNumber()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // One BOLT at the proposed 2.5, so the grand total is non-zero before the charge is tried.
        QVERIFY(typeLine(w, QStringLiteral("1")));
        const QString grand = w->amountLabel(OrderEntry::GrandTotal)->text();
        QTest::mouseClick(w->chargeLabel(OrderEntry::Shipping), Qt::LeftButton);
        QLineEdit *ship = w->chargeBox(OrderEntry::Shipping);
        QTRY_COMPARE(QApplication::focusWidget(), ship);
        QVERIFY(keys::type(QStringLiteral("ten")));
        QVERIFY(keys::press(Qt::Key_Return));
        // Only the latest message is compared, against the text that OrderEntry itself supplies.
        QCOMPARE(m_prompter.texts().value(m_prompter.texts().size() - 1), OrderEntry::chargesNotANumberMessage());
        QVERIFY(ship->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), ship);
        // The refused text comes back selected, so the next keystroke replaces it: typing "2"
        // below gives 2.00.
        QCOMPARE(ship->selectedText(), QStringLiteral("ten"));
        QCOMPARE(w->amountLabel(OrderEntry::GrandTotal)->text(), grand);
        QVERIFY(keys::type(QStringLiteral("2")));
        QVERIFY(keys::press(Qt::Key_Return));
        QVERIFY(!ship->isVisible());
        QCOMPARE(w->amountLabel(OrderEntry::ShippingAmount)->text(), QStringLiteral("2.00"));
    }

    void submitThroughClick()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // 10 × 2.5 gives the net of 25 that the stored order row is checked against below.
        QVERIFY(typeLine(w, QStringLiteral("10")));
        QSignalSpy submitted(w, &PurchaseOrderWindow::submitted);
        QSignalSpy closed(w, &PurchaseOrderWindow::closedWindow);
        // Read now, because the window is gone once SUBMIT has been handled.
        const qint64 no = w->entry().orderNo();
        QVERIFY(keys::typeInto(w->vendorSalesBox(), QStringLiteral("VS-9")));
        // The date is set directly, not through key presses, so the stored ship date differs from
        // the order date.
        w->shipDateEdit()->setDate(QDate(2026, 4, 2));
        QTest::mouseClick(w->submitButton(), Qt::LeftButton);
        QCOMPARE(submitted.count(), 1);
        // The submitted signal carries the order number as its first argument.
        QCOMPARE(submitted.first().first().toLongLong(), no);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(m_window.isNull());

        QSqlQuery o = db().exec(QStringLiteral("SELECT PO, VendorName, VendorSales, ShipMet, OrderDate, ShipDate, Net, "
                                               "Total FROM Orders WHERE OrderNo = ?"),
                                {no});
        QVERIFY(o.next());
        QStringList row;
        for (int i = 0; i < 8; ++i)
            row << o.value(i).toString();
        // An empty shipping method is stored as "N/A". The total is 25 + 1.25 GST + 2.625 QST (10%
        // of 26.25) = 28.875, stored as 28.88.
        QCOMPARE(row, QStringList({QStringLiteral("P.O. %1").arg(no), "ACME", "VS-9", "N/A", "2026-03-15",
                                   "2026-04-02", "25", "28.88"}));
        // Submitting adds the ordered 10 to BOLT's 5 in order.
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 15);
        // Exactly one detail row is stored for the single line.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM OrderDetails WHERE OrderID = ?"), {no}).toInt(), 1);
    }

    // "ADD Item" hides the window; the next "Add To PO" is checked against the order.
    void addItemThenNextItem()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        QVERIFY(typeLine(w, QStringLiteral("2")));
        QSignalSpy addItem(w, &PurchaseOrderWindow::addItemRequested);
        QTest::mouseClick(w->addItemButton(), Qt::LeftButton);
        QCOMPARE(addItem.count(), 1);
        // ADD Item hides the window without closing it, so it keeps its order for the next item.
        QVERIFY(!w->isVisible());
        // Activating another window first makes the window's later reactivation a real switch
        // back.
        QVERIFY(backToMainWindow());

        // SCREW belongs to OTHER, while the open order is for ACME, so it is refused.
        QVERIFY(!w->prepareItem(item(QStringLiteral("SCREW"))));
        // BOLT already has a line on this order, so it is refused too.
        QVERIFY(!w->prepareItem(item(QStringLiteral("BOLT"))));
        QCOMPARE(m_prompter.texts(),
                 QStringList({"This order is opened for :  ACME .  You can change the vendor to order this part.",
                              "Item is already ordered!"}));
        // Both refusals carry the warning icon.
        for (const auto &asked : m_prompter.asked)
            QCOMPARE(asked.icon, Prompter::Icon::Warning);

        QVERIFY(w->prepareItem(item(QStringLiteral("NUT"))));
        QVERIFY(showAndActivate(w));
        // SUBMIT is disabled again while the new item waits for its quantity.
        QVERIFY(!w->submitButton()->isEnabled());
        QCOMPARE(w->priceBox()->text(), QStringLiteral("1"));
        QTRY_COMPARE(QApplication::focusWidget(), w->quantityBox());
        QVERIFY(typeLine(w, QStringLiteral("5")));
        QCOMPARE(w->lineGrid()->rowCount(), 2);
        QCOMPARE(gridRow(w->lineGrid(), 1), QStringList({"NUT", "AC-2", "HW", "1", "5", "5"}));
        // The two lines together: 2 × 2.5 + 5 × 1 = 10.00.
        QCOMPARE(w->amountLabel(OrderEntry::Tot)->text(), QStringLiteral("10.00"));
    }

    void cancelOrderDeletesRow()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        QVERIFY(typeLine(w, QStringLiteral("2")));
        QVERIFY(w->entry().hasOrderRow());
        QSignalSpy cancelled(w, &PurchaseOrderWindow::cancelled);
        QSignalSpy closed(w, &PurchaseOrderWindow::closedWindow);
        QTest::mouseClick(w->cancelOrderButton(), Qt::LeftButton);
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(closed.count(), 1);
        // Cancelling leaves no order row and does not touch BOLT's count in order.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 5);
    }

    // However the window closes before "SUBMIT", the order row it opened goes with it: no
    // "P.O." row without vendor or date stays behind.
    void closedBeforeSubmitLeavesNoRow_data()
    {
        QTest::addColumn<QString>("before"); // what was entered
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("a line, title bar") << "line" << "title bar";
        QTest::newRow("a wrong quantity, Esc") << "wrong" << "esc";
        QTest::newRow("a line, hidden by ADD Item, then closed") << "line, add item" << "title bar";
    }
    void closedBeforeSubmitLeavesNoRow()
    {
        QFETCH(QString, before);
        QFETCH(QString, closeBy);
        // An unrelated order that is already stored, so the check at the end shows that only the
        // window's own order disappears.
        db().exec(QStringLiteral("INSERT INTO Orders (PO, VendorName) VALUES ('P.O. 1', 'ACME')"));
        auto *w = orderWindow();
        QVERIFY(w);
        // The "wrong" rows type −2, which is refused but still opens the order row through the
        // price box's Enter.
        QVERIFY(typeLine(w, before.startsWith("line") ? QStringLiteral("2") : QStringLiteral("-2")));
        QVERIFY(w->entry().hasOrderRow());
        // Nothing of the order is stored before SUBMIT.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 1);
        if (before.endsWith("add item")) {
            QTest::mouseClick(w->addItemButton(), Qt::LeftButton);
            QVERIFY(backToMainWindow());
        }
        QSignalSpy closed(w, &PurchaseOrderWindow::closedWindow);
        // Esc is pressed in the quantity box, where the focus sits after a refused quantity.
        if (closeBy == "esc") {
            QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->quantityBox()));
            QVERIFY(keys::press(Qt::Key_Escape));
        } else {
            // close() goes through the same close event as the title bar, and it also works on the
            // window hidden by ADD Item.
            w->close();
        }
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(m_window.isNull());
        // group_concat over the remaining rows yields only the row inserted at the start.
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(PO) FROM Orders")).toString(), QStringLiteral("P.O. 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT InOrder FROM Parts WHERE PartName = 'BOLT'")).toInt(), 5);
    }

    // An item whose vendor is not in the vendor table starts no order, with a warning; an
    // item of a vendor that is there still does.
    void vendorMissingRefused()
    {
        // A part whose vendor name matches no row in Vendors.
        db().exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, VendorPrice) VALUES ('GHOST', 'NOWHERE', 1)"));
        // Built directly, not through orderWindow(), because that helper hands back nullptr when
        // the first item is refused.
        auto *w = new PurchaseOrderWindow(db(), services(), m_config, m_taxes);
        m_window = w;
        QVERIFY(!w->prepareItem(item(QStringLiteral("GHOST"))));
        QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("The vendor NOWHERE is not in the vendor list. Choose the "
                                                                "item's vendor in the vendor window first.")});
        QCOMPARE(m_prompter.asked.first().icon, Prompter::Icon::Warning);
        // A refusal leaves the window with no vendor and writes no order row.
        QVERIFY(!w->entry().hasVendor());
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);
        // The same window then accepts an item of a known vendor.
        QVERIFY(w->prepareItem(item(QStringLiteral("BOLT"))));
        QVERIFY(showAndActivate(w));
        QCOMPARE(w->vendorNameLabel()->text(), QStringLiteral("ACME"));
    }

    // The lines and totals as the window shows them, against a reviewed reference.
    void gridAndTotalsGolden()
    {
        auto *w = orderWindow();
        QVERIFY(w);
        // 4 × 2.5 entered with a comma, giving 10.
        QVERIFY(typeLine(w, QStringLiteral("4"), QStringLiteral("2,5")));
        QTest::mouseClick(w->addItemButton(), Qt::LeftButton);
        QVERIFY(backToMainWindow());
        QVERIFY(w->prepareItem(item(QStringLiteral("NUT"))));
        QVERIFY(showAndActivate(w));
        // A price with three decimals: 12 × 0.333 = 3.996, which exercises how the grid and totals
        // round.
        QVERIFY(typeLine(w, QStringLiteral("12"), QStringLiteral("0.333")));

        QString dump;
        QTableWidget *g = w->lineGrid();
        QStringList header;
        for (int c = 0; c < g->columnCount(); ++c)
            header << g->horizontalHeaderItem(c)->text();
        dump += header.join(QLatin1Char('|')) + QLatin1Char('\n');
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->columnCount(); ++c) {
                // Each cell is prefixed with > when right-aligned and < otherwise, so the
                // alignment is part of the compared text.
                const bool right = Qt::Alignment::fromInt(g->item(r, c)->textAlignment()) & Qt::AlignRight;
                cells << (right ? QStringLiteral(">") : QStringLiteral("<")) + g->item(r, c)->text();
            }
            dump += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
        // These captions assume the Amount values 0 to 6 run from TOT to GRAND TOTAL in this
        // order.
        const QStringList captions = {"TOT", "GST", "QST", "SHIP($)", "HAND($)", "Discount($)", "GRAND TOTAL"};
        for (int a = 0; a < 7; ++a)
            dump += captions[a] + QLatin1Char('=') + w->amountLabel(OrderEntry::Amount(a))->text() + QLatin1Char('\n');

        // The whole dump must match the stored reference file.
        STOCKORA_COMPARE_GOLDEN(QStringLiteral("order_entry_grid.txt"), dump);
    }

    // CATALOG No emptied, Enter: "N/A" and on to the quantity; quantity with a comma, Enter:
    // its number and on to "CONFIRM"; Enter there confirms.
    void lineCorrectionEnterWalk()
    {
        auto *w = new LineCorrectionWindow(services());
        // The arguments fill, in order, the item name, catalog number, description, unit price and
        // quantity boxes.
        w->fill(QStringLiteral("BOLT"), QStringLiteral("AC-1"), QStringLiteral("HW"), QStringLiteral("2.5"),
                QStringLiteral("3"));
        QVERIFY(showAndActivate(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("Order Line (Correct)"));
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("ITEM NAME")), w->itemNameBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("CATALOG No")), w->catalogBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("Description")), w->descriptionBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("Unit Price")), w->unitPriceBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("Quantity in order")), w->quantityBox());
        QVERIFY(w->itemNameBox()->isReadOnly());
        QVERIFY(w->descriptionBox()->isReadOnly());
        // The quantity as filled, before any correction, read as a number.
        QCOMPARE(w->quantityBefore(), 3.0);
        // The window opens with its catalog number selected, so a single Backspace clears it.
        QTRY_COMPARE(QApplication::focusWidget(), w->catalogBox());
        QCOMPARE(w->catalogBox()->selectedText(), QStringLiteral("AC-1"));

        QSignalSpy corrected(w, &LineCorrectionWindow::corrected);
        QSignalSpy closed(w, &LineCorrectionWindow::closedWindow);
        QVERIFY(keys::press(Qt::Key_Backspace));
        QVERIFY(keys::press(Qt::Key_Return));
        // An emptied catalog number becomes "N/A" on Enter, and the focus moves on to the
        // quantity.
        QCOMPARE(w->catalogBox()->text(), QStringLiteral("N/A"));
        QCOMPARE(QApplication::focusWidget(), w->quantityBox());
        QCOMPARE(w->quantityBox()->selectedText(), QStringLiteral("3"));
        QVERIFY(keys::type(QStringLiteral("4,50")));
        QCOMPARE(w->quantityBox()->text(), QStringLiteral("4.50"));
        QVERIFY(keys::press(Qt::Key_Return));
        // Enter turns the typed text into its number, so the trailing zero goes.
        QCOMPARE(w->quantityBox()->text(), QStringLiteral("4.5"));
        QCOMPARE(QApplication::focusWidget(), w->confirmButton());
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(corrected.count(), 1);
        // The corrected signal carries the catalog text, then the unit price and quantity as
        // numbers.
        QCOMPARE(corrected.first(), QVariantList({QStringLiteral("N/A"), 2.5, 4.5}));
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(m_window.isNull());
    }

    void lineCorrectionPriceAndRefusals_data()
    {
        QTest::addColumn<int>("closeBy"); // 0 CONFIRM, 1 CANCEL, 2 Esc
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("corrections");
        QTest::newRow("confirm") << 0 << "7" << QStringList{} << 1;
        // A refused quantity raises a message, emits no correction and leaves the window open;
        // cleanup() deletes it.
        QTest::newRow("negative refused") << 0 << "-2" << QStringList{"Wrong quantity"} << 0;
        QTest::newRow("a word refused") << 0 << "ten" << QStringList{"Wrong quantity"} << 0;
        QTest::newRow("cancel") << 1 << "7" << QStringList{} << 0;
        QTest::newRow("escape") << 2 << "7" << QStringList{} << 0;
    }
    void lineCorrectionPriceAndRefusals()
    {
        QFETCH(int, closeBy);
        QFETCH(QString, qty);
        QFETCH(QStringList, messages);
        QFETCH(int, corrections);
        auto *w = new LineCorrectionWindow(services());
        w->fill(QStringLiteral("BOLT"), QStringLiteral("AC-1"), QStringLiteral("HW"), QStringLiteral("2.5"),
                QStringLiteral("3"));
        QVERIFY(showAndActivate(w));
        QSignalSpy corrected(w, &LineCorrectionWindow::corrected);
        QSignalSpy closed(w, &LineCorrectionWindow::closedWindow);
        // Clicking the price selects it; typing replaces it; Enter goes to the quantity.
        QVERIFY(keys::clickInto(w->unitPriceBox()));
        // The selection may come just after the click, so the check retries until it appears.
        QTRY_COMPARE(w->unitPriceBox()->selectedText(), QStringLiteral("2.5"));
        QVERIFY(keys::type(QStringLiteral("3,25")));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), w->quantityBox());
        QVERIFY(keys::type(qty));
        if (closeBy == 0)
            QTest::mouseClick(w->confirmButton(), Qt::LeftButton);
        else if (closeBy == 1)
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        else
            QVERIFY(keys::press(Qt::Key_Escape));
        QCOMPARE(m_prompter.texts(), messages);
        QCOMPARE(corrected.count(), corrections);
        if (corrections)
            QCOMPARE(corrected.first(), QVariantList({QStringLiteral("AC-1"), 3.25, qty.toDouble()}));
        // The window closes only when nothing was refused; CANCEL and Esc close it without a
        // correction.
        QCOMPARE(closed.count(), messages.isEmpty() ? 1 : 0);
    }

    void shippingEnterWalkAndConfirm()
    {
        auto *w = new ShippingWindow(services());
        // The arguments fill the shipping, handling and discount boxes in that order.
        w->fill(QStringLiteral("12.50"), QStringLiteral("0.00"), QStringLiteral("3.00"));
        QVERIFY(showAndActivate(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("SHD"));
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("SHIPPING:")), w->shippingBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("HANDLING:")), w->handlingBox());
        QCOMPARE(labelled<QLineEdit>(w, QStringLiteral("DISCOUNT:")), w->discountBox());
        QTRY_COMPARE(QApplication::focusWidget(), w->shippingBox());
        // The window opens with the shipping amount selected.
        QCOMPARE(w->shippingBox()->selectedText(), QStringLiteral("12.50"));

        QSignalSpy confirmed(w, &ShippingWindow::confirmed);
        QSignalSpy cancelled(w, &ShippingWindow::cancelled);
        QSignalSpy closed(w, &ShippingWindow::closedWindow);
        QVERIFY(keys::type(QStringLiteral("20,75")));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), w->handlingBox());
        // Enter in each box moves on to the next one, leaving an untouched amount as it was.
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), w->discountBox());
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(QApplication::focusWidget(), w->confirmButton());
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(confirmed.count(), 1);
        // The unchanged handling "0.00" and discount "3.00" are handed over as the numbers 0 and
        // 3.
        QCOMPARE(confirmed.first(), QVariantList({20.75, 0.0, 3.0}));
        QCOMPARE(cancelled.count(), 0);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(m_window.isNull());
    }

    // Each box takes a whole number or nothing (0); anything else is refused with a message,
    // nothing is handed over, and the box is selected for correcting.
    void shippingReadsWholeNumbers_data()
    {
        // The box index counts from 0 for shipping, in the order the Enter walk visits the boxes.
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QVariantList>("handedOver"); // empty: refused
        QTest::newRow("a word in shipping") << 0 << "abc" << QVariantList{};
        QTest::newRow("number and word in handling") << 1 << "3 boxes" << QVariantList{};
        // A second point makes the text no number at all.
        QTest::newRow("two points in discount") << 2 << "1.2.3" << QVariantList{};
        // An emptied box counts as 0, not as a refusal.
        QTest::newRow("emptied counts 0") << 1 << "" << QVariantList{1.0, 0.0, 3.0};
        QTest::newRow("comma for the point") << 2 << "4,5" << QVariantList{1.0, 2.0, 4.5};
        // Blanks around a number are ignored, and the value 7 is accepted.
        QTest::newRow("blanks around") << 0 << " 7 " << QVariantList{7.0, 2.0, 3.0};
    }
    void shippingReadsWholeNumbers()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QVariantList, handedOver);
        auto *w = new ShippingWindow(services());
        w->fill(QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("3.00"));
        QVERIFY(showAndActivate(w));
        QSignalSpy confirmed(w, &ShippingWindow::confirmed);
        QSignalSpy closed(w, &ShippingWindow::closedWindow);
        QLineEdit *boxes[] = {w->shippingBox(), w->handlingBox(), w->discountBox()};
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(boxes[0]));
        // One Enter per box skipped, following the walk from the shipping box.
        for (int i = 0; i < box; ++i)
            QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(keys::target(), static_cast<QWidget *>(boxes[box]));
        // Each box is entered with its amount selected, so Backspace empties it before typing.
        QVERIFY(keys::press(Qt::Key_Backspace)); // the selected amount goes
        QVERIFY(keys::type(typed));
        QTest::mouseClick(w->confirmButton(), Qt::LeftButton);
        if (handedOver.isEmpty()) {
            // One message covers all three boxes, whichever box was wrong.
            QCOMPARE(m_prompter.texts(), QStringList{QStringLiteral("Shipping, handling and discount must be numbers.")});
            QCOMPARE(m_prompter.asked.first().icon, Prompter::Icon::Warning);
            QCOMPARE(confirmed.count(), 0);
            QCOMPARE(closed.count(), 0);
            QVERIFY(w->isVisible());
            QTRY_COMPARE(keys::target(), static_cast<QWidget *>(boxes[box]));
            // The refused text comes back selected in the box that was wrong, ready to be typed
            // over.
            QCOMPARE(boxes[box]->selectedText(), typed);
            // The window stays open after a refusal, so it is closed here.
            w->close();
        } else {
            QVERIFY(m_prompter.asked.isEmpty());
            QCOMPARE(confirmed.count(), 1);
            QCOMPARE(confirmed.first(), handedOver);
            QCOMPARE(closed.count(), 1);
        }
    }

    // Closing without "CONFIRM" still lets the opener recompute.
    void shippingCancelStillCloses_data()
    {
        QTest::addColumn<int>("closeBy"); // 0 CANCEL, 1 Esc, 2 the title bar
        QTest::newRow("cancel") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("title bar") << 2;
    }
    void shippingCancelStillCloses()
    {
        QFETCH(int, closeBy);
        auto *w = new ShippingWindow(services());
        w->fill(QStringLiteral("1.00"), QStringLiteral("2.00"), QStringLiteral("3.00"));
        QVERIFY(showAndActivate(w));
        QSignalSpy confirmed(w, &ShippingWindow::confirmed);
        QSignalSpy cancelled(w, &ShippingWindow::cancelled);
        QSignalSpy closed(w, &ShippingWindow::closedWindow);
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->shippingBox()));
        // Typed into the box but never confirmed, so it must not be handed over.
        QVERIFY(keys::type(QStringLiteral("99")));
        if (closeBy == 0)
            QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
        else if (closeBy == 1)
            QVERIFY(keys::press(Qt::Key_Escape));
        else
            w->close();
        QCOMPARE(confirmed.count(), 0);
        // Each way of closing without CONFIRM emits cancelled once, together with closedWindow.
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(m_window.isNull());
    }
};

// Creates the QApplication that the windows, focus and key presses need, then runs every case in
// this class.
QTEST_MAIN(TstOrderWindows)
#include "tst_orderwindows.moc"
