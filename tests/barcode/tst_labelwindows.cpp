// Barcode labels in the program, with real keys: the stock tab's label-print picture and copies
// box, the label window as a page, and the "Barcode configuration" window beside it.
#include "Keys.h"
#include "WindowTest.h"
#include "barcode/BarCode39.h"
#include "barcode/BarcodeController.h"
#include "barcode/LabelConfigWindow.h"
#include "barcode/LabelPrinting.h"
#include "barcode/LabelSettings.h"
#include "barcode/LabelWindow.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "store/Database.h"
#include "store/Settings.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstLabelWindows : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *stock = nullptr;
    BarcodeController *barcodes = nullptr;

    [[nodiscard]] bool showItem(const QString &name)
    {
        QLineEdit *box = stock->tab()->entry;
        return keys::clickInto(box) && keys::pressIn(box, Qt::Key_A, Qt::ControlModifier) && keys::typeIn(box, name)
               && keys::pressIn(box, Qt::Key_Return) && session->hasCurrentItem();
    }
    [[nodiscard]] bool press(QAbstractButton *button)
    {
        return keys::tabTo(button) && keys::pressIn(button, Qt::Key_Space);
    }
    [[nodiscard]] bool typeCopies(const QString &text)
    {
        QLineEdit *box = stock->tab()->copies;
        return keys::clickInto(box) && keys::pressIn(box, Qt::Key_A, Qt::ControlModifier) && keys::typeIn(box, text);
    }
    LabelConfigWindow *openConfiguration()
    {
        w->menuAction(QStringLiteral("Configure Barcode Label"))->trigger();
        LabelConfigWindow *c = barcodes->configuration();
        if (c && !QTest::qWaitForWindowActive(c))
            return nullptr;
        return c;
    }

private slots:
    void initTestCase() { qputenv("USERNAME", "tester"); }
    void init()
    {
        makeFolder([](Database &db) {
            const QString insert = QStringLiteral("INSERT INTO Parts (PartName, Sp3, InStock) VALUES (?, ?, ?)");
            db.exec(insert, {"BOLT M8", "BM8-100", 40});
            db.exec(insert, {"NUT", "", 5});
            db.exec(insert, {"WASHER", "W#12", 5});
        });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            stock = new StockController(main, loaded, services());
            barcodes = new BarcodeController(main, loaded, services(), *stock);
        }));
        w->skipLowLevelListAtLoad();
    }
    void cleanup() { closeAll(); }

    // The picture and the copies box show exactly while the barcode box holds a code. A click
    // (here Space on the picture) prints the label window once, as that many copies, on the
    // label printer in the saved orientation; the printer and its settings are given back.
    void printCopies()
    {
        StockTab *t = stock->tab();
        QVERIFY(showItem(QStringLiteral("nut")));
        QVERIFY(t->barcode->text().isEmpty());
        QVERIFY(!t->labelPrint->isVisible() && !t->copies->isVisible());
        QVERIFY(showItem(QStringLiteral("bolt m8")));
        QCOMPARE(t->barcode->text(), QStringLiteral("BM8-100"));
        QVERIFY(t->labelPrint->isVisible() && t->copies->isVisible() && t->copiesCaption->isVisible());
        QCOMPARE(t->copies->text(), QStringLiteral("1"));
        QCOMPARE(t->labelPrint->toolTip(), QStringLiteral("Print BarCode Label"));

        struct Case { QString copies; int expected; };
        const QList<Case> cases = {{QStringLiteral("3"), 3}, {QStringLiteral("0"), 1}, {QStringLiteral("abc"), 1},
                                   {QStringLiteral("2.5"), 2}};
        UserSettings::setValue(QStringLiteral("Barcode.Printer"), QStringLiteral("1"));
        printer->selectPrinter(0);
        for (const Case &c : cases) {
            printer->clear();
            QVERIFY(typeCopies(c.copies));
            QVERIFY(press(t->labelPrint));
            QCOMPARE(printer->compositions.size(), 1);
            const auto &job = printer->compositions.first();
            QCOMPARE(job.copies, c.expected);
            QCOMPARE(job.orientation, 2);
            QCOMPARE(job.printer, QStringLiteral("Labels"));
            QCOMPARE(job.composition.pageSize(), QSize(8295, 3195));
            QCOMPARE(printer->currentPrinterIndex(), 0); // other documents stay on their printer
            QCOMPARE(printer->copies(), 1);
        }
        QVERIFY(prompter.asked.isEmpty());
    }

    // The printed page: the picture at the saved top, 980 twips high (65 pixels, narrow
    // elements of 2), the bars of the code, cut at the window's right edge when wider.
    void labelPage()
    {
        UserSettings::setValue(QStringLiteral("Barcode.Top"), QStringLiteral("300"));
        LabelWindow label;
        QCOMPARE(label.pictureHeight(), 980.0);
        QCOMPARE(label.pictureHeightPixels(), 65);
        QCOMPARE(label.size(), QSize(553, 213));
        label.draw(QStringLiteral("BM8-100"));
        QCOMPARE(label.picture()->image(), BarCode39::render(QStringLiteral("BM8-100"), 65));
        PageComposition page = label.composition();
        auto pictures = page.all<PictureElement>();
        QCOMPARE(pictures.size(), 1);
        const int width = BarCode39::layout(QStringLiteral("BM8-100"), 65).width;
        QCOMPARE(pictures.first()->rect, QRect(0, 300, width * 15, 65 * 15));
        QCOMPARE(pictures.first()->image, label.picture()->image());

        label.draw(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        page = label.composition();
        pictures = page.all<PictureElement>();
        QCOMPARE(pictures.first()->rect, QRect(0, 300, 8295, 65 * 15));
        QCOMPARE(pictures.first()->image.width(), 553);

        label.draw(QString());
        QVERIFY(label.picture()->image().isNull());
        QVERIFY(label.composition().isEmpty());
    }

    // Codes a label cannot carry, a printer that is not there and too many copies: a message
    // that says what to do, and nothing printed.
    void refusals()
    {
        StockTab *t = stock->tab();
        QVERIFY(showItem(QStringLiteral("washer")));
        QVERIFY(press(t->labelPrint));
        QVERIFY(printer->compositions.isEmpty());
        QCOMPARE(prompter.texts().value(0), LabelPrinting::notEncodableMessage(QStringLiteral("W#12"), QStringLiteral("#")));

        QVERIFY(showItem(QStringLiteral("bolt m8")));
        UserSettings::setValue(QStringLiteral("Barcode.Printer"), QStringLiteral("7"));
        QVERIFY(press(t->labelPrint));
        QCOMPARE(prompter.texts().value(1), LabelPrinting::noPrinterMessage(7));

        UserSettings::setValue(QStringLiteral("Barcode.Printer"), QStringLiteral("0"));
        QVERIFY(typeCopies(QStringLiteral("5000")));
        QVERIFY(press(t->labelPrint));
        QCOMPARE(prompter.texts().value(2), LabelPrinting::tooManyCopiesMessage());
        QVERIFY(keys::hasFocus(t->copies));
        QVERIFY(printer->compositions.isEmpty());
    }

    // Five clicks on up and SAVE: the top is 100 twips smaller and the next label prints 100
    // twips higher. The printer chosen in the list is saved at once.
    void moveUpAndSave()
    {
        UserSettings::setValue(QStringLiteral("Barcode.Top"), QStringLiteral("400"));
        LabelConfigWindow *c = openConfiguration();
        QVERIFY(c);
        QVERIFY(!w->isEnabled());
        QVERIFY(c->label()->isVisible());
        QCOMPARE(c->label()->text(), QStringLiteral("TEST 123"));
        QCOMPARE(c->pos().y(), c->label()->y() + c->label()->frameGeometry().height());
        QVERIFY(c->landscape->isChecked());
        QCOMPARE(c->printerList->count(), 3); // the two printers and the PDF file
        QCOMPARE(c->printerList->currentIndex(), 0);
        QVERIFY(keys::tabTo(c->up));
        for (int i = 0; i < 5; ++i)
            QVERIFY(keys::pressIn(c->up, Qt::Key_Space));
        QCOMPARE(c->label()->pictureTop(), 300.0);
        QVERIFY(keys::tabTo(c->printerList));
        QVERIFY(keys::pressIn(c->printerList, Qt::Key_Down));
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Printer")), QStringLiteral("1"));
        QVERIFY(press(c->saveButton));
        QTRY_VERIFY(!barcodes->configuration());
        QVERIFY(w->isEnabled());
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Top")), QStringLiteral("300"));
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Height")), QStringLiteral("980"));
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Printer.Orientation")), QStringLiteral("2"));

        QVERIFY(showItem(QStringLiteral("bolt m8")));
        QVERIFY(press(stock->tab()->labelPrint));
        QCOMPARE(printer->compositions.size(), 1);
        QCOMPARE(printer->compositions.first().printer, QStringLiteral("Labels"));
        QCOMPARE(printer->compositions.first().composition.all<PictureElement>().first()->rect.top(), 300);
    }

    // CANCEL after a taller picture and Portrait keeps what was saved; the next opening shows
    // it again. The taller picture was drawn again at once; clearing the test text clears it.
    void cancelKeepsSaved()
    {
        LabelConfigWindow *c = openConfiguration();
        QVERIFY(c);
        const int before = c->label()->picture()->image().height();
        QVERIFY(keys::tabTo(c->taller));
        for (int i = 0; i < 3; ++i)
            QVERIFY(keys::pressIn(c->taller, Qt::Key_Space));
        QCOMPARE(c->label()->pictureHeight(), 1040.0);
        QCOMPARE(c->label()->picture()->image().height(), 69);
        QVERIFY(c->label()->picture()->image().height() > before);
        QVERIFY(keys::tabTo(c->portrait));
        QVERIFY(keys::pressIn(c->portrait, Qt::Key_Space));
        QVERIFY(c->portrait->isChecked());

        // Entering the box selects its text; typing replaces it and draws at once.
        QVERIFY(keys::tabTo(c->testText));
        QTRY_COMPARE(c->testText->selectedText(), QStringLiteral("TEST 123"));
        QVERIFY(keys::typeIn(c->testText, QStringLiteral("ab")));
        QCOMPARE(c->label()->text(), QStringLiteral("ab"));
        QCOMPARE(c->label()->picture()->image(), BarCode39::render(QStringLiteral("AB"), 69));
        QVERIFY(keys::pressIn(c->testText, Qt::Key_Backspace));
        QVERIFY(keys::pressIn(c->testText, Qt::Key_Backspace));
        QVERIFY(c->label()->picture()->image().isNull());

        QVERIFY(keys::pressIn(c->testText, Qt::Key_Escape)); // Esc is CANCEL
        QTRY_VERIFY(!barcodes->configuration());
        QVERIFY(w->isEnabled());
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Height")), QStringLiteral("980"));
        QCOMPARE(UserSettings::value(QStringLiteral("Barcode.Printer.Orientation")), QStringLiteral("2"));

        c = openConfiguration();
        QVERIFY(c);
        QCOMPARE(c->label()->pictureHeight(), 980.0);
        QVERIFY(c->landscape->isChecked());
        QVERIFY(press(c->cancelButton));
        QTRY_VERIFY(!barcodes->configuration());
    }

    // "Test" prints one label in the chosen orientation on the saved printer, whatever copy
    // count the last label print left.
    void testPrint()
    {
        LabelConfigWindow *c = openConfiguration();
        QVERIFY(c);
        printer->setCopies(4);
        QVERIFY(keys::tabTo(c->portrait));
        QVERIFY(keys::pressIn(c->portrait, Qt::Key_Space));
        QVERIFY(press(c->testButton));
        QCOMPARE(printer->compositions.size(), 1);
        QCOMPARE(printer->compositions.first().orientation, 1);
        QCOMPARE(printer->compositions.first().copies, 1);
        QCOMPARE(printer->compositions.first().printer, QStringLiteral("Office"));
        QVERIFY(!printer->compositions.first().composition.isEmpty());
        QVERIFY(press(c->cancelButton));
        QTRY_VERIFY(!barcodes->configuration());
    }
};

QTEST_MAIN(TstLabelWindows)
#include "tst_labelwindows.moc"
