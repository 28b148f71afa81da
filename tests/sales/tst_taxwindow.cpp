// The "Tax" window opened from the main window's "TAX SETUP": what it shows from "tax.ini",
// the panel that follows the formula, the name boxes, "SAVE" and what it writes, the ways of
// closing without saving, the keys, and a file that cannot be written.
#include "Keys.h"
#include "WindowTest.h"
#include "sales/SaleTaxes.h"
#include "sales/SalesController.h"
#include "sales/TaxFormulaWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace stockora;
namespace keys = stockora::test::keys;

class TstTaxWindow : public QObject, public test::WindowTest
{
    Q_OBJECT
    SalesController *sales = nullptr;

    QByteArray taxFile() const { return folder->read(QStringLiteral("tax.ini")); }
    // Menu > "TAX SETUP"; the window once it is active.
    QPointer<TaxFormulaWindow> openTaxWindow()
    {
        w->menuAction(QStringLiteral("TAX SETUP"))->trigger();
        QPointer<TaxFormulaWindow> tax = sales->taxWindow();
        if (!tax || !QTest::qWaitForWindowActive(tax))
            return nullptr;
        return tax;
    }
    static QStringList texts(const QGroupBox *panel)
    {
        QStringList out;
        for (const QLabel *l : panel->findChildren<QLabel *>())
            out << l->text();
        return out;
    }

private slots:
    void init()
    {
        makeFolder();
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { sales = new SalesController(main, loaded, services()); }));
    }
    void cleanup() { closeAll(); }

    // The window shows the file's four values; a missing file leaves the defaults. It opens
    // modal by convention with the chosen formula in hand and its panel shown.
    void showsTheFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<bool>("formula2");
        QTest::addColumn<bool>("federalOnly");
        QTest::addColumn<QString>("name1");
        QTest::addColumn<QString>("name2");
        QTest::newRow("no file") << QByteArray() << false << false << "Federal" << "Provinc.";
        QTest::newRow("Formula 2, federal only") << QByteArray("1\r\n1\r\n\"GST\"\r\n\"QST\"\r\n") << true << true << "GST" << "QST";
        QTest::newRow("Formula 1, values on one line") << QByteArray("0,0,\"TPS\",\"TVQ\"\r\n") << false << false << "TPS" << "TVQ";
    }
    void showsTheFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, formula2);
        QFETCH(bool, federalOnly);
        QFETCH(QString, name1);
        QFETCH(QString, name2);
        if (content.isNull())
            QVERIFY(QFile::remove(folder->file(QStringLiteral("tax.ini"))));
        else
            QVERIFY(folder->write(QStringLiteral("tax.ini"), content));
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QCOMPARE(tax->windowTitle(), QStringLiteral("Tax"));
        QVERIFY(!w->isEnabled());
        QCOMPARE(tax->formula2()->isChecked(), formula2);
        QCOMPARE(tax->formula1()->isChecked(), !formula2);
        QCOMPARE(tax->panel1()->isVisible(), !formula2);
        QCOMPARE(tax->panel2()->isVisible(), formula2);
        QCOMPARE(tax->federalOnlyBox()->isChecked(), federalOnly);
        QCOMPARE(tax->firstNameBox()->text(), name1);
        QCOMPARE(tax->secondNameBox()->text(), name2);
        QVERIFY(keys::hasFocus(formula2 ? tax->formula2() : tax->formula1()));
        QCOMPARE(taxFile(), content); // opening writes nothing
    }

    // The captions, the panels' rows and their worked examples as the operator reads them.
    void captionsAndPanels()
    {
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QCOMPARE(tax->formula1()->text(), QStringLiteral("Formula &1"));
        QCOMPARE(tax->formula2()->text(), QStringLiteral("Formula &2"));
        QCOMPARE(qobject_cast<QGroupBox *>(tax->formula1()->parentWidget())->title(), QStringLiteral("Formula"));
        QCOMPARE(tax->federalOnlyBox()->text(), QStringLiteral("Federal tax &Only"));
        QCOMPARE(tax->saveButton()->text(), QStringLiteral("&SAVE"));
        QCOMPARE(tax->cancelButton()->text(), QStringLiteral("&CANCEL"));
        QStringList buddies;
        for (const QLabel *l : tax->findChildren<QLabel *>())
            if (l->buddy() == tax->firstNameBox() || l->buddy() == tax->secondNameBox())
                buddies << l->text();
        QCOMPARE(buddies, (QStringList{"&FEDERAL TAX NAME", "&PROVINCIAL TAX NAME"}));
        QCOMPARE(tax->panel1()->title(), QStringLiteral("1"));
        QCOMPARE(tax->panel2()->title(), QStringLiteral("2"));
        QCOMPARE(texts(tax->panel1()),
                 (QStringList{"NET", "x", "FEDERAL TAX", "%", "=", "AMOUNT 1",
                              "NET", "+", "AMOUNT 1", "=", "AMOUNT 2",
                              "AMOUNT 2", "x", "PROVINCIAL TAX", "%", "=", "AMOUNT 3",
                              "AMOUNT 2", "+", "AMOUNT 3", "=", "GRAND TOTAL",
                              "Example:",
                              "100 $", "x", "7", "%", "=", "7 $",
                              "100 $", "+", "7 $", "=", "107 $",
                              "107 $", "x", "7,5", "%", "=", "8,025 $",
                              "107 $", "+", "8,025 $", "=", "115,025 $"}));
        QCOMPARE(texts(tax->panel2()),
                 (QStringList{"NET", "x", "FEDERAL TAX", "%", "=", "AMOUNT 1",
                              "NET", "x", "PROVINCIAL TAX", "%", "=", "AMOUNT 2",
                              "AMOUNT 1", "+", "AMOUNT 2", "=", "AMOUNT 3",
                              "NET", "+", "AMOUNT 3", "=", "GRAND TOTAL",
                              "Example:",
                              "100 $", "x", "7", "%", "=", "7 $",
                              "100 $", "x", "7,5", "%", "=", "7,5 $",
                              "7 $", "+", "7,5 $", "=", "14,5 $",
                              "100 $", "+", "14,5 $", "=", "114,5 $"}));
    }

    // The arrow keys and Alt+1 / Alt+2 choose the formula, and the panel follows.
    void formulaKeysSwitchPanels()
    {
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QVERIFY(keys::pressIn(tax->formula1(), Qt::Key_Down));
        QVERIFY(tax->formula2()->isChecked());
        QVERIFY(tax->panel2()->isVisible());
        QVERIFY(!tax->panel1()->isVisible());
        // A button's key clicks it the way a mouse would, a moment later.
        QVERIFY(keys::press('1', Qt::AltModifier));
        QTRY_VERIFY(tax->formula1()->isChecked());
        QVERIFY(tax->panel1()->isVisible());
        QVERIFY(!tax->panel2()->isVisible());
        QVERIFY(keys::press('2', Qt::AltModifier));
        QTRY_VERIFY(tax->panel2()->isVisible());
    }

    // Tab walks the window in reading order and comes back round.
    void tabOrder()
    {
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QList<QWidget *> walked{keys::target()};
        for (int i = 0; i < 10; ++i) {
            QVERIFY(keys::press(Qt::Key_Tab));
            if (keys::target() == walked.first())
                break;
            walked << keys::target();
        }
        const QList<QWidget *> expected{tax->formula1(), tax->firstNameBox(), tax->secondNameBox(),
                                        tax->federalOnlyBox(), tax->saveButton(), tax->cancelButton()};
        QCOMPARE(walked, expected);
    }

    // Typed names, the formula and the check box, then Enter on "SAVE": the file holds the
    // four values, the restart message shows, the window closes and the main window takes the
    // keys again. The computation sees the new setup at once; the names shown wait for a
    // restart.
    void saveByKeyboard()
    {
        const QString namesBefore = session->taxes().name1;
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QVERIFY(keys::press('2', Qt::AltModifier));
        QTRY_VERIFY(tax->formula2()->isChecked());
        QVERIFY(keys::press('f', Qt::AltModifier)); // the label's key: its box, text selected
        QVERIFY(keys::typeIn(tax->firstNameBox(), QStringLiteral("HARMONIZED")));
        QCOMPARE(tax->firstNameBox()->text(), QStringLiteral("HARMONIZ"));
        QVERIFY(keys::pressIn(tax->firstNameBox(), Qt::Key_Return));
        QVERIFY(keys::typeIn(tax->secondNameBox(), QStringLiteral("Q\"ST, 2")));
        QCOMPARE(tax->secondNameBox()->text(), QStringLiteral("QST, 2"));
        QVERIFY(keys::pressIn(tax->secondNameBox(), Qt::Key_Return));
        QVERIFY(keys::hasFocus(tax->saveButton()));
        QVERIFY(keys::press(Qt::Key_Tab, Qt::ShiftModifier));
        QVERIFY(keys::pressIn(tax->federalOnlyBox(), Qt::Key_Space));
        QVERIFY(tax->federalOnlyBox()->isChecked());
        QVERIFY(keys::press(Qt::Key_Tab));
        QVERIFY(keys::pressIn(tax->saveButton(), Qt::Key_Return));

        QTRY_VERIFY(tax.isNull());
        QCOMPARE(taxFile(), QByteArray("1\r\n1\r\n\"HARMONIZ\"\r\n\"QST, 2\"\r\n"));
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().text, TaxFormulaWindow::savedMessage());
        QCOMPARE(prompter.asked.first().text,
                 QStringLiteral("You will need to restart the Rivazurod for the changes to take effect."));
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Information);
        QVERIFY(w->isEnabled());
        QTRY_VERIFY(QApplication::activeWindow() == w.get());
        const TaxConfig now = currentTaxSetup();
        QVERIFY(now.formula2);
        QVERIFY(now.federalOnly);
        QCOMPARE(session->taxes().name1, namesBefore);

        // Opened again, it shows what was saved.
        tax = openTaxWindow();
        QVERIFY(tax);
        QVERIFY(tax->formula2()->isChecked());
        QVERIFY(tax->federalOnlyBox()->isChecked());
        QCOMPARE(tax->firstNameBox()->text(), QStringLiteral("HARMONIZ"));
        QCOMPARE(tax->secondNameBox()->text(), QStringLiteral("QST, 2"));
    }

    // Esc, "CANCEL" (its key or Enter on it) and the title bar's close button leave the file as
    // it was; the main window is enabled again and its keys go where they were.
    void closeWithoutSaving_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Esc") << "esc";
        QTest::newRow("Esc in a name box") << "esc in name";
        QTest::newRow("Alt+C") << "alt+c";
        QTest::newRow("Enter on CANCEL") << "enter on cancel";
        QTest::newRow("title bar") << "close";
    }
    void closeWithoutSaving()
    {
        QFETCH(QString, how);
        const QByteArray before = taxFile();
        QWidget *focusBefore = QApplication::focusWidget();
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QVERIFY(keys::pressIn(tax->formula1(), Qt::Key_Down));
        QVERIFY(keys::press('o', Qt::AltModifier));
        QTRY_VERIFY(tax->federalOnlyBox()->isChecked());
        if (how == QLatin1String("esc")) {
            QVERIFY(keys::press(Qt::Key_Escape));
        } else if (how == QLatin1String("esc in name")) {
            QVERIFY(keys::press('p', Qt::AltModifier));
            QVERIFY(keys::typeIn(tax->secondNameBox(), QStringLiteral("X")));
            QVERIFY(keys::pressIn(tax->secondNameBox(), Qt::Key_Escape));
        } else if (how == QLatin1String("alt+c")) {
            QVERIFY(keys::press('c', Qt::AltModifier));
        } else if (how == QLatin1String("enter on cancel")) {
            QVERIFY(keys::tabTo(tax->cancelButton()));
            QVERIFY(keys::pressIn(tax->cancelButton(), Qt::Key_Return));
        } else {
            tax->close();
        }
        QTRY_VERIFY(tax.isNull());
        QCOMPARE(taxFile(), before);
        QVERIFY(prompter.asked.isEmpty());
        QVERIFY(w->isEnabled());
        QTRY_VERIFY(QApplication::activeWindow() == w.get());
        QCOMPARE(QApplication::focusWidget(), focusBefore);
    }

    // A file that cannot be written: the reason shows, nothing is lost on screen, the window
    // stays open with "SAVE" in hand, and "CANCEL" still leaves.
    void saveFails()
    {
        QVERIFY(QFile::remove(folder->file(QStringLiteral("tax.ini"))));
        QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("tax.ini"))); // a folder where the file belongs
        QPointer<TaxFormulaWindow> tax = openTaxWindow();
        QVERIFY(tax);
        QVERIFY(keys::press('f', Qt::AltModifier));
        QVERIFY(keys::typeIn(tax->firstNameBox(), QStringLiteral("GST")));
        QVERIFY(keys::press('s', Qt::AltModifier));
        QTRY_COMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked.first().text.startsWith(QStringLiteral("The tax settings could not be saved in \"")
                                                       + QDir::toNativeSeparators(folder->file(QStringLiteral("tax.ini")))
                                                       + QStringLiteral("\": ")));
        QVERIFY(prompter.asked.first().text.endsWith(QStringLiteral("\nNothing was changed.")));
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        QVERIFY(tax && tax->isVisible());
        QVERIFY(!w->isEnabled());
        QCOMPARE(tax->firstNameBox()->text(), QStringLiteral("GST"));
        QVERIFY(keys::hasFocus(tax->saveButton()));
        QVERIFY(keys::press('c', Qt::AltModifier));
        QTRY_VERIFY(tax.isNull());
        QVERIFY(w->isEnabled());
    }
};

QTEST_MAIN(TstTaxWindow)
#include "tst_taxwindow.moc"
