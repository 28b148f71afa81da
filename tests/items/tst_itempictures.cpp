// Item pictures: the stored copy in the pictures folder, its safe name, removing it, reading
// it back without crashing, and the picture window.
#include "RecordingPrintSurface.h"
#include "TestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "items/ItemPictures.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

using namespace stockora;

// Registered so PictureState and Prompter::Answer can be data columns.
Q_DECLARE_METATYPE(stockora::PictureState)
Q_DECLARE_METATYPE(stockora::Prompter::Answer)

namespace {
// Records the filter the chooser was given as well.
class FilterRecordingChooser : public test::ScriptedFileChooser
{
public:
    // One entry per openFile call, in call order.
    QStringList filters;
    // Records the filter, then returns whatever the scripted chooser returns, unchanged.
    QString openFile(const QString &title, const QString &filter, const QString &start) override
    {
        filters << filter;
        return test::ScriptedFileChooser::openFile(title, filter, start);
    }
};
} // namespace

class TstItemPictures : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::ProgramFolderFixture> folder;
    std::unique_ptr<Database> db;
    test::ScriptedPrompter prompter;
    FilterRecordingChooser chooser;
    // picturesFolder is derived from this path.
    QString dbFolder;  // the database folder (the fixture's folder)
    // Source files are made outside the pictures folder, as the operator's own files would be.
    // "outside the folder" in loadStates points here.
    QString originals; // where the operator's own files are

    // Always written as BMP, whatever the extension. qFatal ends the whole run if the file cannot
    // be written.
    QString makeImage(const QString &name, QColor colour = Qt::red, QSize size = QSize(8, 6))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = originals + name;
        // The format comes from the content written, not the name (".jpg" may hold a BMP).
        if (!image.save(path, "BMP"))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }
    // Writes raw bytes and returns the full path the chooser will hand back.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        QFile f(originals + name);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("could not write %s", qPrintable(name));
        f.write(content);
        return f.fileName();
    }
    // Returns the new PartID. Picture defaults to null, meaning no picture.
    qint64 addItem(const QString &name, const QVariant &picture = {})
    {
        db->exec(QStringLiteral("INSERT INTO Parts (PartName, Picture) VALUES (?, ?)"), {name, picture});
        return db->scalar(QStringLiteral("SELECT PartID FROM Parts WHERE PartName = ?"), {name}).toLongLong();
    }
    QVariant pictureOf(const QString &name)
    {
        return db->scalar(QStringLiteral("SELECT Picture FROM Parts WHERE PartName = ?"), {name});
    }
    // Lists only files, sorted by name, so the "sub" folder made in loadStates is not counted.
    QStringList storedFiles()
    {
        return QDir(picturesFolder(dbFolder)).entryList(QDir::Files, QDir::Name);
    }
    // A name that matches nothing gives a record set with no current row, which is how "nothing
    // current" is set up.
    std::unique_ptr<RecordSet> current(const QString &name)
    {
        auto rs = std::make_unique<RecordSet>(db.get());
        rs->open(QStringLiteral("select * from Parts where PartName = ?"), {name});
        return rs;
    }

private slots:
    // The prompter and chooser are plain members, so they are replaced here to clear answers,
    // titles and filters left by the previous row.
    void init()
    {
        folder = std::make_unique<test::ProgramFolderFixture>();
        db = std::make_unique<Database>();
        db->open(folder->database());
        prompter = test::ScriptedPrompter();
        chooser = FilterRecordingChooser();
        dbFolder = folder->path();
        originals = folder->path() + QStringLiteral("originals/");
        QDir().mkpath(originals);
    }
    // The database closes before the fixture's folder is removed.
    void cleanup()
    {
        db.reset();
        folder.reset();
    }

    // The result always ends in a separator, whether or not the folder given does, so a stored
    // name can be appended directly.
    void picturesFolderIsInsideTheDatabaseFolder()
    {
        QCOMPARE(picturesFolder(QStringLiteral("/data/shop/")),
                 QStringLiteral("/data/shop/Pictures") + QDir::separator());
        QCOMPARE(picturesFolder(QStringLiteral("/data/shop")),
                 QStringLiteral("/data/shop") + QDir::separator() + QStringLiteral("Pictures") + QDir::separator());
    }

    // The stored name is item name + "-" + the file's own name, kept to one plain file name
    // inside the pictures folder whatever the item is called.
    void storedNameStaysInside_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Chair" << "/home/me/oak.jpg" << "Chair-oak.jpg";
        QTest::newRow("chooser with backslashes") << "Chair" << "C:\\pics\\oak.jpg" << "Chair-oak.jpg";
        // "../../etc/x" gives ".__.__etc_x": the second dot and the slash of each "../" each
        // become _.
        QTest::newRow("climbing item name") << "../../etc/x" << "/tmp/a.bmp" << ".__.__etc_x-a.bmp";
        QTest::newRow("separators in the name") << "A/B\\C" << "/tmp/p.gif" << "A_B_C-p.gif";
        // Control characters and the characters Windows refuses (: * ? < > |) become _, as do the
        // bidi override and the zero-width joiner below.
        QTest::newRow("control characters") << QStringLiteral("TAB\tNL\n") << "/tmp/p.gif" << "TAB_NL_-p.gif";
        QTest::newRow("location copy") << "BOLT.." << "/tmp/p.gif" << "BOLT._-p.gif";
        QTest::newRow("characters other desks refuse") << "1:2*3?<4>|" << "/tmp/p.gif" << "1_2_3__4__-p.gif";
        QTest::newRow("right-to-left override") << QStringLiteral("EVIL\u202Egpj.exe") << "/tmp/p.png" << "EVIL_gpj.exe-p.png";
        QTest::newRow("zero-width joiner") << QStringLiteral("A\u200DB") << "/tmp/p.png" << "A_B-p.png";
        // a name too long for a file name is shortened; the chosen file's kind stays
        QTest::newRow("300-character name") << QString(300, QLatin1Char('N')) << "/tmp/p.png" << QString(236, QLatin1Char('N')) + ".png";
        QTest::newRow("long name of 2-byte letters") << QString(200, QChar(0x00C4)) << "/tmp/p.png"
                                                     << QString(118, QChar(0x00C4)) + ".png";
    }
    void storedNameStaysInside()
    {
        QFETCH(QString, item);
        QFETCH(QString, chosen);
        QFETCH(QString, expected);
        // Beyond the exact name, each result must fit 255 bytes, contain no "..", and resolve to a
        // file directly inside the pictures folder.
        const QString name = storedPictureName(item, chosen);
        QCOMPARE(name, expected);
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(!name.contains(QStringLiteral("..")));
        const QString folderPath = QDir::cleanPath(picturesFolder(dbFolder));
        // cleanPath would collapse any ".." left in the name, so its folder would no longer match.
        QCOMPARE(QFileInfo(QDir::cleanPath(picturesFolder(dbFolder) + name)).absolutePath(), folderPath);
    }

    // Choosing: the chooser's title and filter, the copy in the pictures folder, the stored
    // name; the same file chosen again leaves one file.
    void chooseCopiesAndStores()
    {
        // The stored name is the item name, "-", and the chosen file's name: CHAIR-oak.jpg.
        addItem(QStringLiteral("CHAIR"));
        const QString oak = makeImage(QStringLiteral("oak.jpg"), Qt::red);
        auto item = current(QStringLiteral("CHAIR"));
        chooser.files << oak;
        // One chooser call with the title "Select Image File". The filter is description|patterns
        // pairs joined by "|".
        QVERIFY(choosePicture(*item, dbFolder, chooser, prompter));
        QCOMPARE(chooser.titles, QStringList{QStringLiteral("Select Image File")});
        QCOMPARE(chooser.filters,
                 QStringList{QStringLiteral("All Pictures (*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|"
                                                  "Bitmap Files (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg;*.jpeg|GIF (*.gif)|*.gif|PNG (*.png)|*.png")});
        QCOMPARE(pictureOf(QStringLiteral("CHAIR")).toString(), QStringLiteral("CHAIR-oak.jpg"));
        QCOMPARE(storedFiles(), QStringList{QStringLiteral("CHAIR-oak.jpg")});

        // The operator's file changes and is chosen again: the stored copy is replaced.
        makeImage(QStringLiteral("oak.jpg"), Qt::blue);
        // The same source gives the same stored name, so the copy is overwritten: still one file,
        // and its first pixel is now blue.
        chooser.files << oak;
        QVERIFY(choosePicture(*item, dbFolder, chooser, prompter));
        QCOMPARE(storedFiles(), QStringList{QStringLiteral("CHAIR-oak.jpg")});
        QImage shown;
        // A non-null pointer receives the decoded image.
        QCOMPARE(loadPicture(dbFolder, QStringLiteral("CHAIR-oak.jpg"), &shown), PictureState::Shown);
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
        // Neither choice asked the operator anything.
        QVERIFY(prompter.asked.isEmpty());
    }

    // Nothing happens without a current item or when the chooser is cancelled.
    void chooseStopsQuietly()
    {
        // CHAIR already names a picture that has no file.
        addItem(QStringLiteral("CHAIR"), QStringLiteral("CHAIR-old.jpg"));
        auto none = current(QStringLiteral("NO SUCH ITEM"));
        chooser.files << makeImage(QStringLiteral("oak.jpg"));
        // With no current item, the chooser is never opened.
        QVERIFY(!choosePicture(*none, dbFolder, chooser, prompter));
        QVERIFY(chooser.titles.isEmpty()); // not even asked

        // An empty queue makes the chooser cancel: the old Picture value stays and nothing is
        // copied.
        chooser.files.clear();
        auto item = current(QStringLiteral("CHAIR"));
        QVERIFY(!choosePicture(*item, dbFolder, chooser, prompter)); // cancelled
        QCOMPARE(pictureOf(QStringLiteral("CHAIR")).toString(), QStringLiteral("CHAIR-old.jpg"));
        QVERIFY(storedFiles().isEmpty());
        QVERIFY(prompter.asked.isEmpty());
    }

    // A file that holds no image is refused with a message, whatever its name says.
    void chooseRefusesWhatIsNotAPicture_data()
    {
        // Each file is named notes.jpg whatever it holds, so refusal must come from the content.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("just some notes\n");
        QTest::newRow("empty") << QByteArray();
        // Eight bytes only: too short to hold an image.
        QTest::newRow("truncated bitmap") << QByteArray("BM\x36\x00\x00\x00\x00\x00", 8);
    }
    void chooseRefusesWhatIsNotAPicture()
    {
        QFETCH(QByteArray, content);
        addItem(QStringLiteral("CHAIR"), QStringLiteral("CHAIR-old.jpg"));
        auto item = current(QStringLiteral("CHAIR"));
        chooser.files << makeFile(QStringLiteral("notes.jpg"), content);
        QVERIFY(!choosePicture(*item, dbFolder, chooser, prompter));
        // The message names only the file, not its folder, and is shown with the Warning icon;
        // nothing is stored.
        QCOMPARE(prompter.texts(), QStringList{kNotAPictureMessage + QStringLiteral("notes.jpg")});
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Warning);
        QCOMPARE(pictureOf(QStringLiteral("CHAIR")).toString(), QStringLiteral("CHAIR-old.jpg"));
        QVERIFY(storedFiles().isEmpty());
    }

    // Two items whose names and files add up to the same stored name share one file; removing
    // it from one with "Yes" takes it from the other too.
    void sharedFileAndRemoveWithYes()
    {
        // CHAIR + OAK-x.bmp and CHAIR-OAK + x.bmp both give "CHAIR-OAK-x.bmp", so the second copy
        // overwrites the first.
        addItem(QStringLiteral("CHAIR"));
        addItem(QStringLiteral("CHAIR-OAK"));
        auto chair = current(QStringLiteral("CHAIR"));
        auto chairOak = current(QStringLiteral("CHAIR-OAK"));
        chooser.files << makeImage(QStringLiteral("OAK-x.bmp")) << makeImage(QStringLiteral("x.bmp"));
        QVERIFY(choosePicture(*chair, dbFolder, chooser, prompter));
        QVERIFY(choosePicture(*chairOak, dbFolder, chooser, prompter));
        QCOMPARE(pictureOf(QStringLiteral("CHAIR")), pictureOf(QStringLiteral("CHAIR-OAK")));
        QCOMPARE(storedFiles().size(), 1);

        // Yes deletes the shared file and clears CHAIR's Picture. CHAIR-OAK still names the file,
        // which now loads as Missing.
        prompter.answers << Prompter::Answer::Yes;
        removePicture(*chair, dbFolder, prompter);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Do you want delete the copy of CHAIR-OAK-x.bmp from the disk?")});
        QCOMPARE(prompter.asked.first().buttons, Prompter::Buttons::YesNo);
        QCOMPARE(prompter.asked.first().icon, Prompter::Icon::Question);
        QVERIFY(pictureOf(QStringLiteral("CHAIR")).isNull());
        QVERIFY(storedFiles().isEmpty());
        // A null image pointer is accepted.
        QCOMPARE(loadPicture(dbFolder, pictureOf(QStringLiteral("CHAIR-OAK")).toString(), nullptr), PictureState::Missing);
    }

    // "No" keeps the file; a file already gone is no error; nothing current does nothing.
    void removeKeepsOrIgnores_data()
    {
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<Prompter::Answer>("answer");
        QTest::addColumn<bool>("fileAfter");
        QTest::newRow("No keeps the file") << true << Prompter::Answer::No << true;
        QTest::newRow("Yes with the file gone") << false << Prompter::Answer::Yes << false;
        QTest::newRow("No with the file gone") << false << Prompter::Answer::No << false;
    }
    // Whatever the answer, and whether or not the file exists, the Picture column is cleared and
    // exactly one question is asked.
    void removeKeepsOrIgnores()
    {
        QFETCH(bool, fileThere);
        QFETCH(Prompter::Answer, answer);
        QFETCH(bool, fileAfter);
        addItem(QStringLiteral("LAMP"), QStringLiteral("LAMP-a.bmp"));
        // The folder is made even when no file is copied, so "file gone" means only the file is
        // missing.
        QDir().mkpath(picturesFolder(dbFolder));
        if (fileThere)
            QFile::copy(makeImage(QStringLiteral("a.bmp")), picturesFolder(dbFolder) + QStringLiteral("LAMP-a.bmp"));
        auto item = current(QStringLiteral("LAMP"));
        prompter.answers << answer;
        removePicture(*item, dbFolder, prompter);
        QVERIFY(pictureOf(QStringLiteral("LAMP")).isNull());
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(QFileInfo::exists(picturesFolder(dbFolder) + QStringLiteral("LAMP-a.bmp")), fileAfter);

        // With no current item, nothing is asked: the count stays 1.
        auto none = current(QStringLiteral("NO SUCH ITEM"));
        removePicture(*none, dbFolder, prompter);
        QCOMPARE(prompter.asked.size(), 1);
    }

    // A small PNG, the same with a text chunk that claims 1.6 GB (what a damaged file or a
    // fuzzer produces), the same cut before its end, and a valid one with 10001 x 10001 pixels.
    void writePngs(const QString &pictures)
    {
        // setText adds a text chunk; "png with text" shows that such files still load.
        QImage small(8, 8, QImage::Format_RGB32);
        small.fill(Qt::red);
        small.setText(QStringLiteral("note"), QStringLiteral("kept"));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(small.save(&buffer, "PNG"));
        auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile f(pictures + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("text.png"), png);
        // A PNG chunk is length, type, data, CRC, so this is where IEND's 4-byte length field
        // starts. end > 8 keeps the 8-byte signature before it.
        const qsizetype end = png.lastIndexOf("IEND") - 4;
        QVERIFY(end > 8);
        QByteArray longChunk = png.left(end);
        // Nineteen bytes (a length field, the tEXt type and a keyword) go in before IEND, with no
        // data to match, so the declared length reaches past the file's end.
        longChunk += QByteArray("\x61\x63\x74\x6f" "tEXt" "date:modify", 19) + png.mid(end);
        write(QStringLiteral("long-chunk.png"), longChunk);
        // Everything up to IEND, with IEND itself missing.
        write(QStringLiteral("cut.png"), png.left(end));
        // One bit per pixel of zeros compresses to a small file, yet it holds over 100 million
        // pixels, so it must be refused by its size before decoding.
        QImage huge(10001, 10001, QImage::Format_Mono);
        huge.fill(0);
        QVERIFY(huge.save(pictures + QStringLiteral("huge.png"), "PNG"));
    }

    // Reading a stored picture never crashes and never reads outside the pictures folder.
    void loadStates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<PictureState>("state");
        // An empty name means no picture at all: None, not Missing.
        QTest::newRow("no picture") << "" << PictureState::None;
        QTest::newRow("stored") << "good.bmp" << PictureState::Shown;
        QTest::newRow("missing") << "gone.bmp" << PictureState::Missing;
        QTest::newRow("not an image") << "bad.bmp" << PictureState::Unreadable;
        // The file exists but lies outside the pictures folder, so it reads as Missing, not Shown.
        QTest::newRow("outside the folder") << "../originals/outside.bmp" << PictureState::Missing;
        // A folder bearing the name is treated as Missing, not as a file.
        QTest::newRow("a folder") << "sub" << PictureState::Missing;
        // Files that would cost the reader far more than any photo: refused before decoding.
        QTest::newRow("png chunk longer than the file") << "long-chunk.png" << PictureState::Unreadable;
        QTest::newRow("png without its end") << "cut.png" << PictureState::Unreadable;
        QTest::newRow("more pixels than a photo") << "huge.png" << PictureState::Unreadable;
        QTest::newRow("png with text") << "text.png" << PictureState::Shown;
    }
    // Every row starts from the same folder contents: sub, good.bmp, a bad.bmp holding text,
    // outside.bmp in the originals folder, and the PNGs.
    void loadStates()
    {
        QFETCH(QString, name);
        QFETCH(PictureState, state);
        const QString pictures = picturesFolder(dbFolder);
        QDir().mkpath(pictures + QStringLiteral("sub"));
        QFile::copy(makeImage(QStringLiteral("good.bmp")), pictures + QStringLiteral("good.bmp"));
        QFile::copy(makeFile(QStringLiteral("bad.bmp"), "BM garbage"), pictures + QStringLiteral("bad.bmp"));
        makeImage(QStringLiteral("outside.bmp"));
        writePngs(pictures);
        // The image starts non-null, so the check below shows every state except Shown leaves it
        // null.
        QImage image(4, 4, QImage::Format_RGB32);
        QCOMPARE(loadPicture(dbFolder, name, &image), state);
        QCOMPARE(image.isNull(), state != PictureState::Shown);
        QCOMPARE(kPictureNotFoundMessage,
                 QStringLiteral("Picture Not Found!\nYou can use the Remove Picture button to fix this problem."));
    }

    // The picture window: caption, kept on top, the menu, stretch and full size.
    void photoViewWindow()
    {
        test::RecordingPrintSurface printer;
        // The QPointer goes null when the window is destroyed, which is how Close is checked.
        QPointer<PhotoView> view = new PhotoView(&printer);
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        view->setImage(image);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->windowTitle(), QStringLiteral("Photo view"));
        // Stays-on-top keeps the picture above the window it was opened from.
        QVERIFY(view->windowFlags() & Qt::WindowStaysOnTopHint);
        QStringList menu;
        for (QAction *a : view->menuBar()->actions())
            menu << a->text();
        // Menu entries in this order.
        QCOMPARE(menu, (QStringList{"Stretch", "Full Size", "Print", "CLOSE"}));
        QCOMPARE(view->pictureArea()->pos(), QPoint(0, 0));

        view->resize(300, 260);
        // QTRY waits for the resize to be processed. The picture area then fills the central
        // widget, stretched by default.
        QTRY_COMPARE(view->pictureArea()->size(), view->centralWidget()->size());
        QVERIFY(view->pictureArea()->hasScaledContents());
        // Full Size turns scaling off; Stretch turns it back on.
        view->fullSizeAction()->trigger();
        QVERIFY(!view->pictureArea()->hasScaledContents());
        view->stretchAction()->trigger();
        QVERIFY(view->pictureArea()->hasScaledContents());
        view->closeAction()->trigger();
        // Close destroys the window, not only hides it.
        QTRY_VERIFY(view.isNull());
    }

    // "Print" sends one page composition holding the picture; full size prints the part shown.
    void photoViewPrints_data()
    {
        QTest::addColumn<bool>("stretch");
        QTest::newRow("stretched") << true;
        QTest::newRow("full size") << false;
    }
    void photoViewPrints()
    {
        QFETCH(bool, stretch);
        test::RecordingPrintSurface printer;
        // A 400 x 300 image in a window resized to 200 x 200, smaller than the image in both
        // directions.
        QPointer<PhotoView> view = new PhotoView(&printer);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::green);
        view->setImage(image);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->resize(200, 200);
        QTRY_COMPARE(view->pictureArea()->size(), view->centralWidget()->size());
        view->setStretched(stretch);
        view->printAction()->trigger();
        // Exactly one page composition, holding one picture element placed at the top left with a
        // non-empty size.
        QCOMPARE(printer.compositions.size(), 1);
        const auto pictures = printer.compositions.first().composition.all<PictureElement>();
        QCOMPARE(pictures.size(), 1);
        const PictureElement *p = pictures.first();
        QVERIFY(!p->image.isNull());
        QCOMPARE(p->rect.topLeft(), QPoint(0, 0));
        QVERIFY(p->rect.width() > 0 && p->rect.height() > 0);
        const QSize area = view->pictureArea()->size();
        // Stretched prints the whole 400 x 300 image. Full size prints only what fits the area,
        // each side capped: min(400, width) by min(300, height).
        QCOMPARE(p->image.size(), stretch ? image.size() : QSize(qMin(400, area.width()), qMin(300, area.height())));
        // Never closed, so it is deleted here; the QPointer then goes null.
        delete view;
    }
};

// The class is declared in this .cpp, so its moc output is included below.
QTEST_MAIN(TstItemPictures)
#include "tst_itempictures.moc"
