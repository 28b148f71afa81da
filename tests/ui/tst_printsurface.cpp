// The printing surface: page compositions, the Qt surface with its built-in "PDF"
// printer, and the scripted RecordingPrintSurface the document tests use.
#include "Golden.h"
#include "PdfText.h"
#include "RecordingPrintSurface.h"
#include "ui/print/PageComposition.h"
#include "ui/print/QtPrintSurface.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace stockora;

namespace {

// One composition holding every element kind, with the style options set.
PageComposition everyKind(const QString &pictureFile, const QString &brokenPicture)
{
    PageComposition c;
    TextStyle title;
    title.pointSize = 20;
    title.bold = true;
    title.color = QColor(0, 0, 192);
    c.addText(QRect(400, 300, 6000, 500), QStringLiteral("INVOICE"), title);

    TextStyle small;
    small.fontName = QStringLiteral("Times New Roman");
    small.pointSize = 8.25;
    small.italic = true;
    small.underline = true;
    // addText returns the box it added, so the lines below set its alignment, wrapping, border and
    // background after it is added.
    TextBox &box = c.addText(QRect(7000, 300, 4000, 900), QStringLiteral("Paid \"in full\"\nThank you"), small,
                             HAlign::Right);
    box.valign = VAlign::Center;
    box.wordWrap = true;
    box.borderWidth = 20;
    box.borderColor = Qt::red;
    box.background = QColor(255, 255, 192);

    c.addLine(QPoint(400, 1300), QPoint(12000, 1300), Qt::black, 30);

    RectElement &plain = c.addRect(QRect(400, 1500, 3000, 1000));
    plain.fill = QColor(224, 224, 224);
    RectElement &hatched = c.addRect(QRect(3600, 1500, 3000, 1000), 0);
    hatched.hatch = Hatch::DiagonalCross;
    hatched.fill = QColor(0, 128, 0);
    RectElement &round = c.addRoundedRect(QRect(6800, 1500, 3000, 1000), 200, 20, Qt::blue);
    round.hatch = Hatch::Horizontal;

    c.addPicture(QRect(10000, 1500, 2000, 1000), pictureFile);
    c.addPicture(QRect(10000, 2600, 2000, 400), brokenPicture); // draws nothing
    // Besides a file picture and an unreadable one, this covers a picture given as an image in
    // memory.
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    c.addPicture(QRect(10000, 3100, 400, 200), img);

    TextStyle cells;
    cells.pointSize = 9;
    GridElement &g = c.addGrid(QRect(400, 3000, 9000, 1000), {1500, 5000, 2000}, 250, 3, cells);
    // setText returns the grid, so each header row is filled in one chained statement.
    g.setText(0, 0, QStringLiteral("QTY")).setText(0, 1, QStringLiteral("DESCRIPTION")).setText(0, 2, QStringLiteral("TOTAL"));
    for (int col = 0; col < 3; ++col) {
        g.cell(0, col).bold = true;
        g.cell(0, col).background = QColor(192, 192, 192);
    }
    g.setText(1, 0, QStringLiteral("2")).setText(1, 1, QStringLiteral("WIDGET BLUE")).setText(1, 2, QStringLiteral("19.90"));
    g.cell(1, 2).align = HAlign::Right;
    g.cell(2, 1).text = QStringLiteral("LATE FEE");
    g.cell(2, 1).color = Qt::red;
    // Column 9 lies past the grid's three columns; compositionDump expects rowCount to stay 3, so
    // writing this cell must not add rows up to 7.
    g.cell(7, 9).text = QStringLiteral("outside the columns: never kept");
    return c;
}

using test::findTool;

// Returns the program's standard output decoded as UTF-8, or an empty string when the program has
// not finished within 30 seconds or could not start.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
using Word = test::PdfWord;

int pdfPages(const QString &file)
{
    return test::pdfPageCount(file);
}

QList<Word> pdfWords(const QString &file)
{
    return test::pdfWordBoxes(file);
}

// Returns the first word whose text matches exactly, or nullptr when the page has no such word.
const Word *word(const QList<Word> &words, const QString &text)
{
    for (const Word &w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

// Needs a file that opens, is larger than 500 bytes and starts with the "%PDF-" header; the size
// floor rejects a file that holds little more than a header.
bool isPdf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.size() > 500 && f.read(5) == "%PDF-";
}

} // namespace

class TstPrintSurface : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void compositionDump();
    void compositionPrintsToPdf();
    void printersEndWithPdf();
    void printedTextReadsAsTyped_data();
    void printedTextReadsAsTyped();
    void selectPrinter_data();
    void selectPrinter();
    void pageSettings();
    void textLines();
    void failureIsSilent();
    void recordingSurface();

private:
    // One temporary directory serves every test function; init() rebuilds the pictures in it and
    // empties its PDF folder before each test.
    QTemporaryDir m_dir;
    QString m_picture;
    QString m_broken;
    QString pdfFolder() const { return m_dir.filePath(QStringLiteral("PDF/")); }
    QStringList pdfFiles() const
    {
        // Only regular files ending in .pdf, sorted by name, so the count reflects the jobs
        // written to the folder.
        return QDir(pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
};

void TstPrintSurface::init()
{
    QVERIFY(m_dir.isValid());
    // Removing the PDF folder before each test means pdfFiles() counts only the jobs of the
    // current test.
    QDir(pdfFolder()).removeRecursively();
    m_picture = m_dir.filePath(QStringLiteral("Logo.png"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkCyan);
    QVERIFY(logo.save(m_picture));
    // The file has a picture extension but holds plain text, so it cannot be read as an image;
    // everyKind places it as its broken picture.
    m_broken = m_dir.filePath(QStringLiteral("Broken.JPG"));
    QFile broken(m_broken);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
}

void TstPrintSurface::compositionDump()
{
    const QString actual = everyKind(m_picture, m_broken).dump();
    STOCKORA_COMPARE_GOLDEN(QStringLiteral("composition_every_kind.txt"), actual);

    // The structured view documents assert on.
    const PageComposition c = everyKind(m_picture, m_broken);
    // Only the two free text boxes ("INVOICE" and the one starting "Paid") count as TextBox; the
    // grid's cells do not.
    QCOMPARE(c.all<TextBox>().size(), 2);
    QCOMPARE(c.findText(QStringLiteral("INVOICE"))->rect, QRect(400, 300, 6000, 500));
    QCOMPARE(c.all<GridElement>().first()->cellAt(1, 1)->text, QStringLiteral("WIDGET BLUE"));
    QCOMPARE(c.all<GridElement>().first()->rowCount, 3); // cell (7, 9) lies outside the columns
}

void TstPrintSurface::compositionPrintsToPdf()
{
    QtPrintSurface s(pdfFolder());
    // printersEndWithPdf shows the last printer is always the PDF printer, so selecting index
    // size−1 makes the job land as a file in pdfFolder().
    QVERIFY(s.selectPrinter(int(s.printers().size()) - 1));
    s.printComposition(everyKind(m_picture, m_broken));

    // printComposition writes its file on its own, without an endDocument call, unlike the
    // line-by-line printing in textLines.
    QCOMPARE(pdfFiles().size(), 1);
    const QString file = s.lastJobFile();
    QCOMPARE(QFileInfo(file).fileName(), pdfFiles().first());
    // The name is "job-", then groups of 8, 6 and 3 digits, then a final run of digits, ending in
    // ".pdf".
    QVERIFY(QFileInfo(file).fileName().contains(QRegularExpression(QStringLiteral("^job-\\d{8}-\\d{6}-\\d{3}-\\d+\\.pdf$"))));
    QVERIFY(isPdf(file));
    QCOMPARE(pdfPages(file), 1);

    if (findTool("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the text of the page is not checked");
    const QList<Word> words = pdfWords(file);
    for (const char *expected : {"INVOICE", "Paid", "Thank", "you", "QTY", "DESCRIPTION",
                                 "TOTAL", "WIDGET", "19.90", "LATE", "FEE"})
        QVERIFY2(word(words, QString::fromLatin1(expected)), expected);
    // The title box starts 400 twips (20 pt) right of the printable area, which lies a quarter
    // inch (18 pt) inside the sheet; the business page, wider than Letter's printable 11520
    // twips, is shrunk evenly to fit.
    const double fit = 11520.0 / PageComposition::BusinessWidth;
    QVERIFY(qAbs(word(words, QStringLiteral("INVOICE"))->x - (18.0 + 20.0 * fit)) < 1.5);
}

// Text copied out of a printed page is the text typed: faces with ligatures ("ffi", "fl")
// must not turn an e-mail address into other characters.
void TstPrintSurface::printedTextReadsAsTyped_data()
{
    QTest::addColumn<QString>("font");
    QTest::newRow("DejaVu Sans") << "DejaVu Sans";
    QTest::newRow("Arial") << "Arial";
    QTest::newRow("Times New Roman") << "Times New Roman";
}

void TstPrintSurface::printedTextReadsAsTyped()
{
    QFETCH(QString, font);
    if (findTool("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the text of the page is not checked");
    QtPrintSurface s(pdfFolder());
    QVERIFY(s.selectPrinter(int(s.printers().size()) - 1));
    PageComposition c;
    TextStyle style;
    style.fontName = font;
    style.pointSize = 12;
    // "office" contains the ffi sequence, "affluent" ffl and "flat" fl, each a common ligature in
    // text faces.
    c.addText(QRect(400, 400, 9000, 400), QStringLiteral("office@rivet.test affluent flat"), style);
    s.printComposition(c);
    // simplified() folds line breaks and repeated spaces, so only the characters and their order
    // are compared.
    QCOMPARE(test::pdfText(s.lastJobFile(), false).simplified(), QStringLiteral("office@rivet.test affluent flat"));
}

void TstPrintSurface::printersEndWithPdf()
{
    QtPrintSurface s(pdfFolder());
    const QStringList list = s.printers();
    QVERIFY(!list.isEmpty());
    QCOMPARE(list.last(), QStringLiteral("PDF"));
    // PDF is listed exactly once, even if a system printer with that name exists alongside it.
    QCOMPARE(list.count(QStringLiteral("PDF")), 1);
    if (QPrinterInfo::defaultPrinterName().isEmpty())
        QCOMPARE(s.currentPrinterName(), QStringLiteral("PDF"));
    // The current index and name must agree, whichever printer became current at construction.
    QCOMPARE(s.currentPrinterName(), list.value(s.currentPrinterIndex()));
}

// The same rule on the Qt surface (whatever printers this machine has) and on the scripted one.
void TstPrintSurface::selectPrinter_data()
{
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected"); // the current printer after; empty: unchanged

    // The number of printers is read from a fresh surface, so the rows adapt to the printers on
    // this machine.
    const int n = int(QtPrintSurface(pdfFolder()).printers().size());
    QTest::newRow("qt: last is PDF") << false << n - 1 << true << QStringLiteral("PDF");
    QTest::newRow("qt: negative") << false << -1 << false << QString();
    QTest::newRow("qt: past the end") << false << n << false << QString();
    // 65536 is 0 once cut to 16 bits, so a surface that truncated the index would wrongly accept
    // it as the first printer.
    QTest::newRow("qt: 16-bit overflow") << false << 65536 << false << QString();
    // The recording surface is given "Laser" and "Labels" and appends "PDF", so index 1 is Labels,
    // 2 is PDF and 3 is past the end.
    QTest::newRow("recording: second") << true << 1 << true << QStringLiteral("Labels");
    QTest::newRow("recording: PDF") << true << 2 << true << QStringLiteral("PDF");
    QTest::newRow("recording: negative") << true << -1 << false << QString();
    QTest::newRow("recording: past the end") << true << 3 << false << QString();
}

void TstPrintSurface::selectPrinter()
{
    QFETCH(bool, recording);
    QFETCH(int, index);
    QFETCH(bool, ok);
    QFETCH(QString, expected);

    // Both surfaces are used through the PrintSurface base, so every row runs the same checks.
    std::unique_ptr<PrintSurface> s;
    if (recording)
        s = std::make_unique<test::RecordingPrintSurface>(QStringList{QStringLiteral("Laser"), QStringLiteral("Labels")});
    else
        s = std::make_unique<QtPrintSurface>(pdfFolder());
    const QString before = s->currentPrinterName();
    const int beforeIndex = s->currentPrinterIndex();

    QCOMPARE(s->selectPrinter(index), ok);
    if (ok) {
        QCOMPARE(s->currentPrinterIndex(), index);
        QCOMPARE(s->currentPrinterName(), expected);
    } else {
        // A rejected index must leave both the index and the name as they were before the call.
        QCOMPARE(s->currentPrinterIndex(), beforeIndex);
        QCOMPARE(s->currentPrinterName(), before);
    }
}

void TstPrintSurface::pageSettings()
{
    QtPrintSurface s(pdfFolder());
    QVERIFY(s.selectPrinter(int(s.printers().size()) - 1));

    // Zero and negative copy counts both become 1.
    s.setCopies(0);
    QCOMPARE(s.copies(), 1);
    s.setCopies(-3);
    QCOMPARE(s.copies(), 1);

    s.setPaperSize(9); // A4
    QCOMPARE(s.paperSize(), 9);
    s.setPaperSize(1);
    QCOMPARE(s.paperSize(), 1);
    s.setPaperSize(999); // unknown: ignored
    QCOMPARE(s.paperSize(), 1);
    // Letter less the PDF printer's quarter-inch margins.
    QCOMPARE(s.scaleWidth(), 8 * 1440);
    QCOMPARE(s.scaleHeight(), 10 * 1440 + 720);

    s.setOrientation(2);
    QCOMPARE(s.orientation(), 2);
    // After orientation 2 the width is 15120 twips, the height the portrait page had.
    QCOMPARE(s.scaleWidth(), 10 * 1440 + 720);
    s.setOrientation(7); // ignored
    QCOMPARE(s.orientation(), 2);
    // Back in orientation 1, so the printed sheet is portrait, which the 612 x 792 points check
    // below (8.5 × 72 by 11 × 72) relies on.
    s.setOrientation(1);

    // The PDF file has the paper chosen, and the PDF printer makes one sheet per copy.
    s.setCopies(2);
    PageComposition c;
    c.addText(QRect(0, 0, 3000, 300), QStringLiteral("COPY"));
    s.printComposition(c);
    // Two copies give two pages in one file, not two files.
    QCOMPARE(pdfPages(s.lastJobFile()), 2);
    if (const QString pdfinfo = findTool("pdfinfo"); !pdfinfo.isEmpty())
        QVERIFY(run(pdfinfo, {s.lastJobFile()}).contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 792 pts"))));
}

void TstPrintSurface::textLines()
{
    QtPrintSurface s(pdfFolder());
    QVERIFY(s.selectPrinter(int(s.printers().size()) - 1));
    QCOMPARE(s.pageNumber(), 1);

    // A negative offset moves the origin 200 twips (10 pt) left of the printable area, which the
    // position check at the end uses.
    s.setLeftOffset(-200);
    s.setFontSize(10);
    s.setCurrentY(800);
    const int lh = qRound(s.lineHeight());
    // lineHeight is in twips: 10 pt is 200 twips, so the range 150 to 400 leaves room for the
    // font's leading.
    QVERIFY(lh > 150 && lh < 400); // a 10 pt line
    const double columnWidth = s.columnWidth();
    // Each item is a column and a text; column 10 begins 9 character widths right of the origin,
    // so column 1 sits at the origin.
    s.printLine({{10, QStringLiteral("ALPHA")}, {30, QStringLiteral("BRAVO")}, {80, QStringLiteral("CHARLIE")}});
    QCOMPARE(s.currentY(), 800 + lh);
    s.printLine({}); // an empty line only moves down
    QCOMPARE(s.currentY(), 800 + 2 * lh);
    s.drawLine(QPoint(250, s.currentY() + 20), QPoint(s.scaleWidth(), s.currentY() + 20), Qt::red);
    QVERIFY(pdfFiles().isEmpty()); // nothing is sent before the end of the document

    // Lines that no longer fit start page 2 by themselves.
    s.setBold(true);
    s.setTextColor(QColor(0, 0, 192));
    int printed = 0;
    // The cap of 1000 lines ends the loop if the page never breaks, so the test fails on the next
    // check instead of hanging.
    while (s.pageNumber() == 1 && printed < 1000) {
        const int y = s.currentY();
        s.printLine({{1, QStringLiteral("FILLER")}});
        ++printed;
        // Any line still printed on page 1 must end within the printable height.
        if (s.pageNumber() == 1)
            QVERIFY(y + lh <= s.scaleHeight());
    }
    QCOMPARE(s.pageNumber(), 2);
    // The line that did not fit is printed at y = 0 on page 2, and currentY then moves one line
    // down, using the bold line height.
    QCOMPARE(s.currentY(), qRound(s.lineHeight())); // the overflowing (bold) line went to the top of page 2
    s.printLine({{1, QStringLiteral("ZULU")}});

    s.endDocument();
    // endDocument sends the job as one file and resets the page number to 1.
    QCOMPARE(s.pageNumber(), 1);
    QCOMPARE(pdfFiles().size(), 1);
    const QString file = s.lastJobFile();
    QVERIFY(isPdf(file));
    QCOMPARE(pdfPages(file), 2);
    s.endDocument(); // nothing open: no second file
    QCOMPARE(pdfFiles().size(), 1);

    if (findTool("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed: the positions on the page are not checked");
    const QList<Word> words = pdfWords(file);
    const Word *a = word(words, QStringLiteral("ALPHA"));
    const Word *b = word(words, QStringLiteral("BRAVO"));
    const Word *c = word(words, QStringLiteral("CHARLIE"));
    const Word *z = word(words, QStringLiteral("ZULU"));
    QVERIFY(a && b && c && z);
    QCOMPARE(a->page, 1);
    QCOMPARE(z->page, 2);
    QCOMPARE(word(words, QStringLiteral("FILLER"))->page, 1);
    // ZULU on page 2 and FILLER on page 1 are both in column 1, so equal x shows the second page
    // keeps the twips scale and the offset.
    QVERIFY(qAbs(z->x - word(words, QStringLiteral("FILLER"))->x) < 0.5); // page 2 keeps the twips scale
    // Columns 10, 30 and 80 sit at equal steps of one character width: 20 and 50 steps.
    QVERIFY(a->x < b->x && b->x < c->x);
    // The gaps are 80 − 30 = 50 and 30 − 10 = 20 character widths, so their ratio is 2.5.
    QVERIFY(qAbs((c->x - b->x) / (b->x - a->x) - 2.5) < 0.02);
    // Column 10 is 9 characters right of the origin, which lies 200 twips (10 pt) left of the
    // printable area (18 pt inside the sheet).
    const double charWidth = (b->x - a->x) / 20;
    // With 18 pt of margin, 10 pt of negative offset and 9 character widths, ALPHA should start at
    // 8 + 9 × charWidth points.
    QVERIFY(qAbs(a->x - (18 - 10 + 9 * charWidth)) < 1.0);
    // One point is 20 twips, so charWidth points equal charWidth × 20 twips, the column width the
    // surface reports.
    QVERIFY(qAbs(charWidth * 20 - columnWidth) < 1.0); // the font's average character
}

void TstPrintSurface::failureIsSilent()
{
    // The PDF folder cannot be made (a file is in the way): the job is lost without a crash.
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder cannot be created because its parent path is a regular file, so every job fails
    // to write.
    QtPrintSurface s(blocker + QStringLiteral("/PDF/"));
    QVERIFY(s.selectPrinter(int(s.printers().size()) - 1));
    s.printComposition(everyKind(m_picture, m_broken));
    s.printLine({{1, QStringLiteral("LOST")}});
    s.drawLine(QPoint(0, 0), QPoint(100, 0), Qt::black);
    s.newPage();
    s.endDocument();
    // No file was written, so no job file is reported, and the failed endDocument still returns
    // the page number to 1.
    QVERIFY(s.lastJobFile().isEmpty());
    QCOMPARE(s.pageNumber(), 1);
}

void TstPrintSurface::recordingSurface()
{
    test::RecordingPrintSurface s({QStringLiteral("Laser")});
    // The recording surface appends PDF after the given printers and starts with PDF current.
    QCOMPARE(s.printers(), (QStringList{QStringLiteral("Laser"), QStringLiteral("PDF")}));
    QCOMPARE(s.currentPrinterName(), QStringLiteral("PDF"));
    QVERIFY(s.selectPrinter(0));
    // The log keeps the 0 as it was passed, while the recorded composition below has 1 copy.
    s.setCopies(0);
    s.setCurrentY(800);
    s.setFontSize(8);
    s.setLeftOffset(-200);
    s.printLine({{10, QStringLiteral("Rivazurod")}});
    s.printLine({});
    s.drawLine(QPoint(250, 1200), QPoint(s.scaleWidth(), 1200), Qt::red);
    PageComposition c;
    c.addText(QRect(0, 0, 100, 100), QStringLiteral("X"));
    s.printComposition(c); // ends the open text job first

    QCOMPARE(s.documents.size(), 1);
    const auto &doc = s.documents.first();
    QCOMPARE(doc.printer, QStringLiteral("Laser"));
    QCOMPARE(doc.lines.size(), 2);
    QCOMPARE(doc.lines[0].y, 800);
    // The dump below shows y = 984 for the second line, so at 8 points the recorded line height is
    // 984 − 800 = 184 twips.
    QCOMPARE(doc.lines[1].y, 800 + s.lineHeight());
    QCOMPARE(doc.lines[0].items, (QList<LineItem>{{10, QStringLiteral("Rivazurod")}}));
    QCOMPARE(doc.drawnLines.size(), 1);
    QCOMPARE(s.compositions.size(), 1);
    QCOMPARE(s.compositions.first().copies, 1);
    QCOMPARE(s.compositions.first().composition.dump(), c.dump());
    // The log lists each call in order; printComposition first logs the endDocument that closes
    // the text job, and drawLine's end x of 11520 is the scaleWidth it was given.
    QCOMPARE(s.dump(), QStringLiteral(
        "selectPrinter 0\n"
        "setCopies 0\n"
        "setCurrentY 800\n"
        "setFontSize 8\n"
        "setLeftOffset -200\n"
        "printLine page=1 y=800 offset=-200 size=8 color=#000000 [10:\"Rivazurod\"]\n"
        "printLine page=1 y=984 offset=-200 size=8 color=#000000 []\n"
        "drawLine page=1 250,1200 to 11520,1200 offset=-200 color=#ff0000\n"
        "endDocument\n"
        "printComposition printer=\"Laser\" paper=1 orientation=1 copies=1 elements=1\n"));
}

QTEST_MAIN(TstPrintSurface)
#include "tst_printsurface.moc"
