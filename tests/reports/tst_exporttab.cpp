// The export tab with real keys: the current item's fields beside their boxes, the choices of
// the user, Export Html into a typed folder (twice into one folder), an empty path box, a
// folder that refuses the files, Print and the clean-up at the next change of tab.
#include "Keys.h"
#include "WindowTest.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "reports/ExportController.h"
#include "reports/ExportTab.h"
#include "reports/ItemExport.h"
#include "store/Database.h"
#include "ui/mainwindow/MainWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QImage>
#include <QtTest>

using namespace stockora;
using Icon = Prompter::Icon;
namespace keys = stockora::test::keys;

class TstExportTab : public QObject, public test::WindowTest
{
    Q_OBJECT
    StockController *stock = nullptr;
    ExportController *exporter = nullptr;

    QString target() const { return folder->path() + QStringLiteral("export"); }
    [[nodiscard]] bool showItem(const QString &name)
    {
        QLineEdit *box = stock->tab()->entry;
        return keys::clickInto(box) && keys::pressIn(box, Qt::Key_A, Qt::ControlModifier) && keys::typeIn(box, name)
               && keys::pressIn(box, Qt::Key_Return) && session->hasCurrentItem();
    }
    [[nodiscard]] bool toExportTab()
    {
        return keys::press(Qt::Key_E, Qt::AltModifier) && w->tabs()->currentIndex() == MainWindow::ExportTab;
    }
    [[nodiscard]] bool toStockTab()
    {
        return keys::press(Qt::Key_S, Qt::AltModifier) && w->tabs()->currentIndex() == MainWindow::StockTab;
    }
    [[nodiscard]] bool typePath(const QString &path)
    {
        ExportTab *t = exporter->tab();
        if (!keys::clickInto(t->path) || !keys::pressIn(t->path, Qt::Key_A, Qt::ControlModifier))
            return false;
        return path.isEmpty() ? keys::pressIn(t->path, Qt::Key_Delete) : keys::typeIn(t->path, path);
    }
    [[nodiscard]] bool press(QPushButton *button)
    {
        return keys::tabTo(button) && keys::pressIn(button, Qt::Key_Space);
    }
    QVariant pref(const QString &field)
    {
        return session->database().scalar(QStringLiteral("SELECT %1 FROM UserPref WHERE LoginName = 'tester'").arg(field));
    }

private slots:
    void initTestCase() { qputenv("USERNAME", "tester"); }
    void init()
    {
        makeFolder([](Database &db) {
            const QString insert = QStringLiteral(
                "INSERT INTO Parts (PartName, Category, Location, Vendor, VendorPrice, CatalogNo, InStock, UnitPrice, Note) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            db.exec(insert, {"BOLT M8", "HW", "A1", "ACME", 0.6, "AC-1", 40, 1.25, "Sold by the box."});
            db.exec(insert, {"A/B <I>X</I>", "HW", "A1", "ACME", 1.0, "AC-2", 1, 2.5, "<b>bold</b>"});
            db.exec(QStringLiteral("INSERT INTO UserPref (UserName, LoginName, ExpNote, ExpVendor) VALUES ('Tester', 'tester', -1, -1)"));
        });
        QVERIFY(QDir().mkpath(folder->path() + QStringLiteral("Pictures")));
        QVERIFY(folder->write(QStringLiteral("Pictures/npa.JPG"), "no picture"));
        QVERIFY(QDir().mkpath(target()));
        QVERIFY(openWindow([this](MainWindow &main, Session &loaded) {
            stock = new StockController(main, loaded, services());
            exporter = new ExportController(main, loaded, services());
        }));
        w->skipLowLevelListAtLoad();
    }
    void cleanup() { closeAll(); }

    // The tab shows the current item; the boxes are the user's saved choices; the hand is on
    // "Print". Export Html moves both files into the typed folder (its final separator may be
    // left out), hides itself until the next change of tab, and keeps the choices. The same
    // item again into that folder: "The file already exists", the new files stay beside the
    // program.
    void exportTwiceIntoOneFolder()
    {
        QVERIFY(showItem(QStringLiteral("bolt m8")));
        QVERIFY(toExportTab());
        ExportTab *t = exporter->tab();
        QVERIFY(keys::hasFocus(t->printButton));
        QCOMPARE(t->values[ItemSheet::ProductName]->text(), QStringLiteral("BOLT M8"));
        QCOMPARE(t->values[ItemSheet::UnitPrice]->text(), QStringLiteral("1.25"));
        QCOMPARE(t->values[ItemSheet::InStock]->text(), QStringLiteral("40"));
        QCOMPARE(t->note->toPlainText(), QStringLiteral("Sold by the box."));
        QVERIFY(t->boxes[ItemSheet::Note]->isChecked());
        QVERIFY(t->boxes[ItemSheet::Vendor]->isChecked());
        QVERIFY(!t->boxes[ItemSheet::UnitPrice]->isChecked());

        QVERIFY(keys::tabTo(t->boxes[ItemSheet::UnitPrice]));
        QVERIFY(keys::pressIn(t->boxes[ItemSheet::UnitPrice], Qt::Key_Space));
        QVERIFY(typePath(target()));
        QVERIFY(press(t->exportButton));
        QCOMPARE(prompter.texts(), QStringList{ItemExport::kExported});
        QCOMPARE(prompter.asked.at(0).icon, Icon::Information);
        QCOMPARE(t->path->text(), target() + QLatin1Char('/'));
        QCOMPARE(QDir(target()).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("BOLT M8.html"), QStringLiteral("npa.JPG")}));
        QFile sheet(target() + QStringLiteral("/BOLT M8.html"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QByteArray page = sheet.readAll();
        QVERIFY(page.contains("<TD>Unit Price</TD>\n      <TD><P ALIGN=Center>\r\n1.25 $\r\n"));
        QVERIFY(page.contains("Sold by the box."));
        QVERIFY(!t->exportButton->isVisible());
        QVERIFY(pref(QStringLiteral("ExpUnitPrice")).toInt() != 0);
        QCOMPARE(w->exportFolder(), target() + QLatin1Char('/'));

        // The button is back after a change of tab.
        QVERIFY(toStockTab());
        QVERIFY(toExportTab());
        QVERIFY(t->exportButton->isVisible());
        QVERIFY(press(t->exportButton));
        QCOMPARE(prompter.texts().last(), ItemExport::kFileExists);
        QCOMPARE(prompter.asked.last().icon, Icon::Information);
        QVERIFY(QFile::exists(folder->file(QStringLiteral("BOLT M8.html"))));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("npa.JPG"))));
    }

    // An empty path box asks for a folder and moves nothing; a folder that is not there
    // refuses the files with "Path/File access error".
    void pathProblems()
    {
        QVERIFY(showItem(QStringLiteral("BOLT M8")));
        QVERIFY(toExportTab());
        ExportTab *t = exporter->tab();
        QVERIFY(typePath(QString()));
        QVERIFY(press(t->exportButton));
        QCOMPARE(prompter.texts(), QStringList{ItemExport::kNoFolder});
        QVERIFY(keys::hasFocus(t->path));
        QVERIFY(t->exportButton->isVisible());
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("BOLT M8.html"))));

        QVERIFY(typePath(folder->path() + QStringLiteral("missing/")));
        QVERIFY(press(t->exportButton));
        QCOMPARE(prompter.texts().last(), ItemExport::kAccessError);
        QCOMPARE(prompter.asked.last().icon, Icon::Warning);
    }

    // A name with markup and path characters: the sheet's file takes a safe name in the
    // chosen folder and the page shows the name as text.
    void nameWithMarkupAndPathCharacters()
    {
        QVERIFY(showItem(QStringLiteral("A/B <I>X</I>")));
        // Every label showing the name shows its characters, on the stock tab and here.
        const auto shownAsText = [this] {
            int seen = 0;
            for (QLabel *label : w->findChildren<QLabel *>()) {
                if (!label->isVisible() || !label->text().contains(QStringLiteral("<I>X</I>")))
                    continue;
                ++seen;
                if (label->textFormat() != Qt::PlainText)
                    return -1;
            }
            return seen;
        };
        QVERIFY(shownAsText() > 0);
        QVERIFY(toExportTab());
        QCOMPARE(exporter->tab()->values[ItemSheet::ProductName]->text(), QStringLiteral("A/B <I>X</I>"));
        QVERIFY(shownAsText() > 0);
        ExportTab *t = exporter->tab();
        QVERIFY(typePath(target() + QLatin1Char('/')));
        QVERIFY(press(t->exportButton));
        QCOMPARE(prompter.texts(), QStringList{ItemExport::kExported});
        QFile sheet(target() + QStringLiteral("/A_B _I_X__I_.html"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        const QByteArray page = sheet.readAll();
        QVERIFY(page.startsWith("<HTML><HEAD><TITLE>A/B &lt;I&gt;X&lt;/I&gt;</TITLE></HEAD>"));
        QVERIFY(page.contains("&lt;b&gt;bold&lt;/b&gt;"));
    }

    // Print writes the sheet, hands it to the desktop's printing and hides itself; the next
    // change of tab deletes both files and shows the button again.
    void printThenChangeTab()
    {
        QVERIFY(showItem(QStringLiteral("BOLT M8")));
        QVERIFY(toExportTab());
        ExportTab *t = exporter->tab();
        QVERIFY(keys::pressIn(t->printButton, Qt::Key_Space));
        const QString sheet = folder->file(QStringLiteral("BOLT M8.html"));
        QCOMPARE(shell.printed, QStringList{sheet});
        QVERIFY(QFile::exists(sheet));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("npa.JPG"))));
        QVERIFY(!t->printButton->isVisible());
        QVERIFY(prompter.asked.isEmpty());

        QVERIFY(toStockTab());
        QVERIFY(!QFile::exists(sheet));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("npa.JPG"))));
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Pictures/npa.JPG"))));
        QVERIFY(toExportTab());
        QVERIFY(t->printButton->isVisible());
    }

    // Without its picture file no sheet is written, and the operator is told which file is
    // missing. The picture of items that have none, "npa.JPG", is made when the Pictures folder
    // lacks it, so such an item still prints.
    void missingPictureIsTold()
    {
        session->database().exec(QStringLiteral("UPDATE Parts SET Picture = 'gone.jpg' WHERE PartName = 'BOLT M8'"));
        QVERIFY(showItem(QStringLiteral("BOLT M8")));
        QVERIFY(toExportTab());
        const qsizetype before = prompter.asked.size(); // the stock tab may have said the picture is missing
        QVERIFY(keys::pressIn(exporter->tab()->printButton, Qt::Key_Space));
        QCOMPARE(prompter.asked.size(), before + 1);
        QVERIFY(prompter.asked.last().text.startsWith(ItemExport::kNotWritten));
        QVERIFY(prompter.asked.last().text.contains(QStringLiteral("gone.jpg")));
        QVERIFY(shell.printed.isEmpty());
    }
    void noPictureMadeWhenMissing()
    {
        QVERIFY(QFile::remove(folder->file(QStringLiteral("Pictures/npa.JPG"))));
        QVERIFY(showItem(QStringLiteral("BOLT M8")));
        QVERIFY(toExportTab());
        QVERIFY(keys::pressIn(exporter->tab()->printButton, Qt::Key_Space));
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(shell.printed.size(), 1);
        QVERIFY(!QImage(folder->file(QStringLiteral("Pictures/npa.JPG"))).isNull());
    }
};

QTEST_MAIN(TstExportTab)
#include "tst_exporttab.moc"
