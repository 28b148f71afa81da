// The best-price window driven by real clicks and pointer moves: the five kept vendors, making
// one of them the item's vendor, the "Unknown" catalog number, the hover underline, "CLOSE",
// Esc, "?" and the opener kept disabled while it shows.
#include "Keys.h"
#include "PurchaseOrderData.h"
#include "store/Database.h"
#include "ui/ModalByConvention.h"
#include "store/RecordSet.h"
#include "ui/widgets/ClickLabel.h"
#include "purchasing/BestPriceWindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstBestPriceWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::ProgramFolderFixture> m_folder;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_item;
    std::unique_ptr<QWidget> m_main;
    test::ScriptedPrompter m_prompter;
    test::FixedClock m_clock;
    QPointer<BestPriceWindow> m_window;

    Database &db() { return *m_db; }
    Services services() { return {&m_prompter, nullptr, nullptr, &m_clock, nullptr}; }
    QVariant item(const QString &field)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM Parts WHERE PartName = 'BOLT'").arg(field));
    }

    // The window for BOLT, shown modal by convention over a stand-in main window.
    BestPriceWindow *open(const QString &itemName = QStringLiteral("BOLT"))
    {
        m_item->open(QStringLiteral("select * from Parts where PartName = ?"), {itemName});
        m_main = std::make_unique<QWidget>();
        m_main->resize(300, 200);
        m_main->show();
        auto *w = new BestPriceWindow(db(), services(), *m_item);
        m_window = w;
        showModalByConvention(w, m_main.get());
        if (!QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }

    // The pointer moved as the desktop moves it, so that the widgets get their enter and leave.
    static void pointTo(QWidget *window, QWidget *target)
    {
        QTest::mouseMove(window->windowHandle(), target->mapTo(window, target->rect().center()));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<test::ProgramFolderFixture>();
        m_db = std::make_unique<Database>();
        m_db->open(m_folder->database());
        m_item = std::make_unique<RecordSet>(m_db.get());
        m_prompter.asked.clear();
        m_prompter.answers.clear();
        db().exec(QStringLiteral("INSERT INTO Parts (PartName, Vendor, CatalogNo, VendorPrice) VALUES "
                                 "('BOLT', 'ACME', 'AC-1', 2.5), ('NUT', 'ACME', 'AC-2', 1)"));
        // Slot 3 kept no catalog number, slot 4 no price, slot 5 is empty. A second row for the
        // same name (an item deleted with its prices kept, then created again) is never read.
        db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1, Catalog1, vendor2, Price2, Catalog2, "
                                 "vendor3, Price3, Catalog3, vendor4, Catalog4) VALUES ('bolt', 'ACME', 2.5, 'AC-1', "
                                 "'BOLTWORLD', 2.1, 'BW-77', 'CHEAPCO', 1.875, '', 'FREEBIE', 'FR-0')"));
        db().exec(QStringLiteral("INSERT INTO bestprice (Part, vendor1, Price1) VALUES ('BOLT', 'LATER', 0.5)"));
    }
    void cleanup()
    {
        delete m_window.data();
        m_main.reset();
        m_item.reset();
        m_db.reset();
        m_folder.reset();
    }

    void layout()
    {
        BestPriceWindow *w = open();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("     Best Prices"));
        QVERIFY(!m_main->isEnabled());
        const QStringList vendors = {"ACME", "BOLTWORLD", "CHEAPCO", "FREEBIE", ""};
        // Prices keep the decimals they have: 1.875 is not shown as 1.88.
        const QStringList prices = {"2.50", "2.10", "1.875", "", ""};
        for (int i = 0; i < 5; ++i) {
            ClickLabel *v = w->vendorLabel(i);
            QLabel *p = w->priceLabel(i);
            QCOMPARE(v->text(), vendors[i]);
            QCOMPARE(p->text(), prices[i]);
            QCOMPARE(v->toolTip(), QStringLiteral("Click To Change Your Vendor"));
            QCOMPARE(v->cursor().shape(), Qt::PointingHandCursor);
            QCOMPARE(v->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(v->font().bold() && !v->font().underline());
            QCOMPARE(v->palette().color(QPalette::Window), QColor(255, 255, 192));
            QCOMPARE(p->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
            QVERIFY(p->font().bold());
            QCOMPARE(p->palette().color(QPalette::Window), QColor(255, 192, 128));
            QCOMPARE(v->accessibleName(), QStringLiteral("Vendor %1").arg(i + 1));
            QVERIFY(v->geometry().right() < p->geometry().left()); // the price to the right of its vendor
        }
        QCOMPARE(w->closeButton()->text(), QStringLiteral("CLOSE"));
        QCOMPARE(w->helpButton()->text(), QStringLiteral("?"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->closeButton()));
    }

    // A click on a kept vendor makes it the item's vendor; the best-price row is not touched.
    void chooseVendor_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("vendor");
        QTest::addColumn<QString>("catalogNo");
        QTest::addColumn<double>("price");
        QTest::newRow("slot 2") << 1 << "BOLTWORLD" << "BW-77" << 2.1;
        QTest::newRow("no catalog number") << 2 << "CHEAPCO" << "Unknown" << 1.875;
        QTest::newRow("no price") << 3 << "FREEBIE" << "FR-0" << 0.0;
    }
    void chooseVendor()
    {
        QFETCH(int, slot);
        QFETCH(QString, vendor);
        QFETCH(QString, catalogNo);
        QFETCH(double, price);
        BestPriceWindow *w = open();
        QVERIFY(w);
        const QVariant rowBefore = db().scalar(QStringLiteral("SELECT group_concat(vendor1 || Price1 || vendor2 || Price2 || "
                                                              "vendor3 || Price3) FROM bestprice"));
        QSignalSpy changed(w, &BestPriceWindow::itemVendorChanged);
        QSignalSpy closedWithClose(w, &BestPriceWindow::closedWithClose);
        QTest::mouseClick(w->priceLabel(slot), Qt::LeftButton); // a price does nothing
        QCOMPARE(item(QStringLiteral("Vendor")).toString(), QStringLiteral("ACME"));
        QVERIFY(m_window);
        QTest::mouseClick(w->vendorLabel(slot), Qt::LeftButton);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(closedWithClose.count(), 0);
        QCOMPARE(item(QStringLiteral("Vendor")).toString(), vendor);
        QCOMPARE(item(QStringLiteral("CatalogNo")).toString(), catalogNo);
        QCOMPARE(item(QStringLiteral("VendorPrice")).toDouble(), price);
        QCOMPARE(db().scalar(QStringLiteral("SELECT group_concat(vendor1 || Price1 || vendor2 || Price2 || "
                                            "vendor3 || Price3) FROM bestprice")),
                 rowBefore);
        QTRY_VERIFY(m_window.isNull());
        QVERIFY(m_main->isEnabled());
    }

    // An empty name closes the window and changes nothing; so does an item without a row.
    void emptyVendorCloses_data()
    {
        QTest::addColumn<QString>("itemName");
        QTest::addColumn<int>("slot");
        QTest::newRow("empty slot 5") << "BOLT" << 4;
        QTest::newRow("item without a row") << "NUT" << 0;
    }
    void emptyVendorCloses()
    {
        QFETCH(QString, itemName);
        QFETCH(int, slot);
        BestPriceWindow *w = open(itemName);
        QVERIFY(w);
        QVERIFY(w->vendorLabel(slot)->text().isEmpty());
        QSignalSpy changed(w, &BestPriceWindow::itemVendorChanged);
        QTest::mouseClick(w->vendorLabel(slot), Qt::LeftButton);
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Parts WHERE Vendor = 'ACME'")).toInt(), 2);
        QVERIFY(m_main->isEnabled());
    }

    // The pointer over a name underlines it in blue; the others stay plain.
    void hover()
    {
        BestPriceWindow *w = open();
        QVERIFY(w);
        QCOMPARE(w->highlightedSlot(), -1);
        const QColor plain = w->palette().color(QPalette::ButtonText);
        for (int over : {1, 3, 0}) {
            pointTo(w, w->vendorLabel(over));
            QTRY_COMPARE(w->highlightedSlot(), over);
            for (int i = 0; i < 5; ++i) {
                const ClickLabel *v = w->vendorLabel(i);
                QCOMPARE(v->font().underline(), i == over);
                QCOMPARE(v->palette().color(QPalette::WindowText), i == over ? QColor(0, 0, 255) : plain);
            }
        }
        pointTo(w, w->closeButton());
        QTRY_COMPARE(w->highlightedSlot(), -1);
        QVERIFY(!w->vendorLabel(0)->font().underline());
    }

    // "CLOSE" and Esc: the main window keeps its result list; the title bar's close does not ask it.
    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("keepList");
        QTest::newRow("CLOSE") << "button" << 1;
        QTest::newRow("Esc") << "esc" << 1;
        QTest::newRow("title bar") << "close" << 0;
    }
    void closing()
    {
        QFETCH(QString, how);
        QFETCH(int, keepList);
        BestPriceWindow *w = open();
        QVERIFY(w);
        QSignalSpy closedWithClose(w, &BestPriceWindow::closedWithClose);
        QSignalSpy changed(w, &BestPriceWindow::itemVendorChanged);
        if (how == QLatin1String("button"))
            QTest::mouseClick(w->closeButton(), Qt::LeftButton);
        else if (how == QLatin1String("esc"))
            QVERIFY(QTest::qWaitForWindowActive(w) && keys::press(Qt::Key_Escape));
        else
            w->close();
        QCOMPARE(closedWithClose.count(), keepList);
        QTRY_VERIFY(m_window.isNull());
        QCOMPARE(changed.count(), 0);
        QVERIFY(m_main->isEnabled());
        QCOMPARE(item(QStringLiteral("Vendor")).toString(), QStringLiteral("ACME"));
    }

    void help()
    {
        BestPriceWindow *w = open();
        QVERIFY(w);
        QTest::mouseClick(w->helpButton(), Qt::LeftButton);
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(m_prompter.asked[0].text,
                 QStringLiteral("If you want to change your vendor just click on the link of the vendor. Database keeps "
                                "the 5 best vendors for each item. If you have 6 or more vendors, one vendor will be erased "
                                "from this list (the vendor with the highest price) but the database keeps the price of "
                                "this vendor and in future you can find and change the item for this vendor in the vendor "
                                "interface (mouse click on this button)"));
        QCOMPARE(m_prompter.asked[0].icon, Prompter::Icon::Information);
        QCOMPARE(m_prompter.asked[0].buttons, Prompter::Buttons::Ok);
        QVERIFY(m_window);
    }

    // The keyboard reaches the names too: Tab to a name, Enter takes it.
    void keyboard()
    {
        BestPriceWindow *w = open();
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_COMPARE(keys::target(), static_cast<QWidget *>(w->closeButton()));
        for (int i = 0; i < 12 && keys::target() != w->vendorLabel(1); ++i)
            QVERIFY(keys::press(Qt::Key_Tab));
        QCOMPARE(keys::target(), static_cast<QWidget *>(w->vendorLabel(1)));
        QTRY_COMPARE(w->highlightedSlot(), 1);
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(item(QStringLiteral("Vendor")).toString(), QStringLiteral("BOLTWORLD"));
        QTRY_VERIFY(m_window.isNull());
    }

    // A failed write is shown and the window stays; the item keeps its vendor.
    void writeFails()
    {
        BestPriceWindow *w = open();
        QVERIFY(w);
        // as a file another desk holds locked, or a server that takes no writes
        db().exec(db().onServer() ? QStringLiteral("SET default_transaction_read_only = on") : QStringLiteral("PRAGMA query_only = ON"));
        QSignalSpy changed(w, &BestPriceWindow::itemVendorChanged);
        QTest::mouseClick(w->vendorLabel(1), Qt::LeftButton);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_prompter.asked.size(), 1);
        QCOMPARE(m_prompter.asked[0].icon, Prompter::Icon::Critical);
        QVERIFY(!m_prompter.asked[0].text.isEmpty());
        QVERIFY(m_window);
        db().exec(db().onServer() ? QStringLiteral("SET default_transaction_read_only = off") : QStringLiteral("PRAGMA query_only = OFF"));
        QCOMPARE(item(QStringLiteral("Vendor")).toString(), QStringLiteral("ACME"));
    }
};

STOCKORA_PURCHASE_TEST_MAIN(TstBestPriceWindow)
#include "tst_bestpricewindow.moc"
