// The menu's CSV commands through the real main window: the file chosen, the "Import Items"
// window with its preview, START by the keyboard, the refusal that writes nothing, Esc, and
// the export.
#include "Keys.h"
#include "WindowTest.h"

#include "maintenance/CsvController.h"
#include "maintenance/CsvImportWindow.h"
#include "store/RowView.h"
#include "ui/widgets/EllipseButton.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

using namespace stockora;
using namespace stockora::test;

class TestCsvWindow : public QObject, public WindowTest
{
    Q_OBJECT

    CsvController *controller = nullptr;

    Database &db() { return session->database(); }
    QString sheet(const QByteArray &bytes)
    {
        folder->write(QStringLiteral("sheet.csv"), bytes);
        return folder->file(QStringLiteral("sheet.csv"));
    }
    CsvImportWindow *openImport(const QString &file, const QString &entry = QStringLiteral("Import Items (CSV)"))
    {
        files.files << file;
        w->menuAction(entry)->trigger();
        CsvImportWindow *iw = controller->window();
        if (iw && !QTest::qWaitForWindowActive(iw))
            qWarning("the import window did not become active");
        return iw;
    }
    QString partRows()
    {
        QStringList out;
        db().eachRow(QStringLiteral("SELECT PartName, InStock, UnitPrice FROM Parts ORDER BY PartID"), {},
                     [&](const RowView &r) { out << QStringLiteral("%1|%2|%3").arg(r.text(0), r.text(1), r.text(2)); });
        return out.join(QLatin1Char(';'));
    }

private slots:
    void init()
    {
        makeFolder([](Database &d) { d.exec(QStringLiteral("INSERT INTO Parts (PartName, InStock, UnitPrice) VALUES ('BOLT', 1, 2)")); });
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) { controller = new CsvController(main, loaded, services()); }));
        prompter.asked.clear();
    }
    void cleanup() { closeAll(); }

    // The preview names each column's field (or "skipped"); Alt+U chooses to update, Enter
    // imports, the outcome is told and the window closes, the main window works again.
    void importByKeyboard()
    {
        CsvImportWindow *iw = openImport(sheet("Item,In Stock,Unit_Price,Colour\nbolt,7,2.5,red\nnut,3,0.1,blue\n"));
        QVERIFY(iw);
        QCOMPARE(iw->windowTitle(), QStringLiteral("Import Items"));
        QVERIFY(!w->isEnabled());
        QCOMPARE(iw->rows->rowCount(), 2);
        QCOMPARE(iw->rows->verticalHeaderItem(0)->text(), QStringLiteral("2"));
        QCOMPARE(iw->rows->horizontalHeaderItem(0)->text(), QStringLiteral("PartName\n(Item)"));
        QCOMPARE(iw->rows->horizontalHeaderItem(3)->text(), QStringLiteral("Colour\n(skipped)"));
        QCOMPARE(iw->skippedLabel->text(), QStringLiteral("Not imported (no such field): Colour"));
        QCOMPARE(iw->fileLabel->textFormat(), Qt::PlainText);
        QVERIFY(iw->skipExisting->isChecked());
        QVERIFY(keys::hasFocus(iw->startButton));
        QVERIFY(keys::press(Qt::Key_U, Qt::AltModifier));
        QTRY_VERIFY(iw->updateExisting->isChecked()); // a mnemonic clicks after its animation
        // Enter right after the choice imports: the hand need not go back to START.
        QVERIFY(keys::hasFocus(iw->updateExisting));
        QVERIFY(keys::press(Qt::Key_Return));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("1 item added, 1 updated, 0 skipped.")});
        QCOMPARE(prompter.asked.at(0).title, QStringLiteral("Import Items"));
        QCOMPARE(partRows(), QStringLiteral("BOLT|7|2.5;NUT|3|0.1"));
        QTRY_VERIFY(!controller->window());
        QVERIFY(w->isEnabled());
        // The hand goes back to typing a name.
        QTRY_VERIFY(keys::hasFocus(w->itemNameBox()));
        QCOMPARE(w->itemNameBox()->selectedText(), w->itemNameBox()->text());
    }

    // A row that cannot be taken: the message names it, nothing is written, the window stays
    // for another try; Esc then closes it.
    void refusalThenEsc()
    {
        CsvImportWindow *iw = openImport(sheet("PartName,UnitPrice\nNUT,1\nWASHER,abc\n"));
        QVERIFY(iw);
        QVERIFY(keys::pressIn(iw->startButton, Qt::Key_Return));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Row 3: UnitPrice \"abc\" is not a number.")});
        QCOMPARE(prompter.asked.at(0).icon, Prompter::Icon::Warning);
        QCOMPARE(partRows(), QStringLiteral("BOLT|1|2"));
        QVERIFY(controller->window());
        QVERIFY(keys::hasFocus(iw->startButton));
        QVERIFY(keys::press(Qt::Key_Escape));
        QTRY_VERIFY(!controller->window());
        QVERIFY(w->isEnabled());
        QCOMPARE(partRows(), QStringLiteral("BOLT|1|2"));
    }

    // A file that is no sheet of ours is refused before any window opens; a cancelled choice
    // does nothing.
    void fileRefused()
    {
        openImport(sheet("Colour,Size\nred,1\n"));
        QVERIFY(!controller->window());
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("The file has no PartName column")));
        prompter.asked.clear();
        w->menuAction(QStringLiteral("Import Items (CSV)"))->trigger();
        QVERIFY(!controller->window());
        QVERIFY(prompter.asked.isEmpty());
    }

    // Export writes what Import reads, for each of the three tables.
    void exportEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("header");
        QTest::newRow("items") << "Export Items (CSV)" << QByteArray("PartName,Description,Category,");
        QTest::newRow("customers") << "Export Customers (CSV)" << QByteArray("Name,Address,City,Province,");
        QTest::newRow("vendors") << "Export Vendors (CSV)" << QByteArray("Name,Address,City,Province,");
    }
    void exportEntries()
    {
        QFETCH(QString, entry);
        QFETCH(QByteArray, header);
        const QString out = folder->file(QStringLiteral("out.csv"));
        files.saves << out;
        w->menuAction(entry)->trigger();
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY2(prompter.texts().at(0).endsWith(QStringLiteral(" written to ") + out + QLatin1Char('.')), qPrintable(prompter.texts().at(0)));
        QVERIFY(folder->read(QStringLiteral("out.csv")).startsWith(header));
    }
};

QTEST_MAIN(TestCsvWindow)
#include "tst_csvwindow.moc"
