// A report written as HTML, printed: its pages end between the rows of a table, never inside a
// row (Qt's own pagination leaves a wrapped cell's first line at the foot of a page and prints the
// rest of the row on the next), nor inside a line of text.
#include "PdfText.h"
#include "ui/print/DocumentPages.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

using namespace stockora;
using Spans = QList<std::pair<double, double>>;

class TestDocumentPages : public QObject
{
    Q_OBJECT

private slots:
    // Where pages end, from the spans that must stay whole.
    void pageEnds_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<Spans>("keep");
        QTest::addColumn<QList<double>>("ends");
        QTest::newRow("nothing to keep") << 250.0 << Spans{} << QList<double>{100, 200, 250};
        QTest::newRow("one page") << 80.0 << Spans{{0, 40}, {40, 80}} << QList<double>{80};
        QTest::newRow("a row across the end") << 250.0 << Spans{{90, 120}} << QList<double>{90, 190, 250};
        QTest::newRow("a row ending at the end") << 200.0 << Spans{{70, 100}, {100, 130}} << QList<double>{100, 200};
        QTest::newRow("a line inside a row") << 200.0 << Spans{{80, 115}, {95, 105}} << QList<double>{80, 180, 200};
        QTest::newRow("rows one after another") << 300.0 << Spans{{60, 95}, {95, 130}, {130, 165}, {165, 200}, {200, 235}}
                                                 << QList<double>{95, 165, 265, 300};
        QTest::newRow("a row taller than a page") << 300.0 << Spans{{50, 180}} << QList<double>{100, 200, 300};
        QTest::newRow("a row at the very start") << 150.0 << Spans{{0, 110}} << QList<double>{100, 150};
    }
    void pageEnds()
    {
        QFETCH(double, height);
        QFETCH(Spans, keep);
        QFETCH(QList<double>, ends);
        QCOMPARE(stockora::pageEnds(height, 100, keep), ends);
    }

    // A long table whose first cells wrap, printed to PDF: each row's first and last words on
    // one page, every page numbered, and the text is all there.
    void rowsStayWhole()
    {
        if (test::findTool("pdftotext").isEmpty())
            QSKIP("pdftotext is not installed");
        QString html = QStringLiteral("<html><body><h3>Company</h3><table width=\"100%\" border=\"0\">");
        constexpr int Rows = 150;
        for (int r = 0; r < Rows; ++r)
            html += QStringLiteral("<tr><td width=\"12%\" bgcolor=\"#E8F3FF\">HEAD%1 a name long enough to wrap TAIL%1</td>"
                                   "<td>FST-%1</td><td>Fasteners</td><td align=\"right\">END%1</td></tr>")
                        .arg(r, 3, 10, QLatin1Char('0'));
        html += QStringLiteral("</table><p>LAST WORDS</p></body></html>");
        QTextDocument doc;
        doc.setHtml(html);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printDocument(doc, printer);

        const QList<test::PdfWord> words = test::pdfWordBoxes(pdf);
        QHash<QString, int> pageOf;
        for (const test::PdfWord &w : words)
            pageOf.insert(w.text, w.page);
        const int pages = test::pdfPageCount(pdf);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        for (int r = 0; r < Rows; ++r) {
            const QString n = QStringLiteral("%1").arg(r, 3, 10, QLatin1Char('0'));
            const int head = pageOf.value(QStringLiteral("HEAD") + n), tail = pageOf.value(QStringLiteral("TAIL") + n),
                      end = pageOf.value(QStringLiteral("END") + n);
            QVERIFY2(head > 0 && head == tail && tail == end,
                     qPrintable(QStringLiteral("row %1 on pages %2, %3, %4").arg(n).arg(head).arg(tail).arg(end)));
        }
        QCOMPARE(pageOf.value(QStringLiteral("WORDS")), pages);
        // Each page carries its number, alone on the page's last line.
        for (int p = 1; p <= pages; ++p) {
            const bool numbered = std::any_of(words.cbegin(), words.cend(), [&](const test::PdfWord &w) {
                return w.page == p && w.text == QString::number(p);
            });
            QVERIFY2(numbered, qPrintable(QString::number(p)));
        }
    }
};

QTEST_MAIN(TestDocumentPages)
#include "tst_documentpages.moc"
