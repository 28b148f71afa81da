// How the main window and the stock tab lay out on a first start: nothing cut off at the
// smallest size, the search column still while messages come and go, pictures in shape.
#include "Keys.h"
#include "WindowTest.h"
#include "store/Database.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/ClickLabel.h"
#include "items/StockController.h"
#include "items/StockTab.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TestStockLayout : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockTab *t = nullptr;

private slots:
    void init()
    {
        makeFolder([](Database &db) {
            db.exec(QStringLiteral("INSERT INTO Parts (PartName, InStock) VALUES ('BOLT', 1)"));
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { new StockController(main, loaded, services()); }));
        t = w->findChild<StockTab *>();
        QVERIFY(t);
    }
    void cleanup() { closeAll(); }

    // At the smallest size the window allows, every button of every page shows its whole
    // caption ("Connect to Network-database" was cut to "Connect to Network-databas").
    void smallestSizeCutsNoCaption()
    {
        w->resize(w->minimumSize());
        for (int tab = 0; tab < w->tabs()->count(); ++tab) {
            w->tabs()->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            QWidget *page = w->tabs()->currentWidget();
            for (QPushButton *b : page->findChildren<QPushButton *>()) {
                if (!b->isVisible() || b->text().isEmpty())
                    continue;
                // the style's own measure of the room the caption needs
                const int needed = b->sizeHint().width();
                QVERIFY2(b->width() >= needed,
                         qPrintable(QStringLiteral("tab %1, \"%2\": %3 < %4").arg(tab).arg(b->text()).arg(b->width()).arg(needed)));
            }
        }
    }

    // Without a saved place the window opens inside the screen, at least at its smallest size.
    void firstStartFitsTheScreen()
    {
        const QRect screen = w->screen()->availableGeometry();
        QVERIFY(w->width() >= w->minimumWidth() && w->height() >= w->minimumHeight());
        QVERIFY2(screen.contains(w->geometry().topLeft()), qPrintable(QStringLiteral("%1,%2").arg(w->x()).arg(w->y())));
    }

    // The offer of a new item does not move or resize the boxes of the search column.
    void newItemOfferKeepsTheColumnStill()
    {
        const QRect entry = t->entry->geometry(), number = t->sku->geometry(), id = t->iid->geometry();
        QVERIFY(keys::clickInto(t->entry));
        t->entry->selectAll();
        QVERIFY(keys::type(QStringLiteral("no such item at all")));
        QVERIFY(keys::pressIn(t->entry, Qt::Key_Return));
        QTRY_VERIFY(t->message->text().contains(QStringLiteral("New Item - Click To Add")));
        QCoreApplication::processEvents();
        QCOMPARE(t->entry->geometry(), entry);
        QCOMPARE(t->sku->geometry(), number);
        QCOMPARE(t->iid->geometry(), id);
    }

    // A square picture in a wide box stays square, centred: the box's sides stay empty.
    void pictureKeepsItsShape()
    {
        ClickLabel label;
        label.setKeepAspectRatio(true);
        label.setFrameShape(QFrame::NoFrame);
        label.resize(300, 100);
        QPixmap square(50, 50);
        square.fill(Qt::red);
        label.setPixmap(square);
        const QImage shown = label.grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
        QVERIFY(shown.pixelColor(10, shown.height() / 2) != QColor(Qt::red));
        QVERIFY(shown.pixelColor(shown.width() - 10, shown.height() / 2) != QColor(Qt::red));
    }
};

QTEST_MAIN(TestStockLayout)
#include "tst_stocklayout.moc"
