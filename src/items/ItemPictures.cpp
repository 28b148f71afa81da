#include "items/ItemPictures.h"
#include "ui/ModalByConvention.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/ProgramFolder.h"
#include "store/RecordSet.h"
#include "store/Seams.h"
#include "ui/Twips.h"
#include "ui/print/PageComposition.h"
#include "ui/print/PrintSurface.h"

#include <QBuffer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

#include <cstring>

namespace stockora {

namespace {

const QString kPictureField = QString::fromLatin1(PartsField::Names[PartsField::Picture]);
const QString kNameField = QString::fromLatin1(PartsField::Names[PartsField::PartName]);

// The file's own name, whichever separator the chooser used.
QString ownFileName(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// What one picture may cost before it is decoded. Pictures come from the shared "Pictures"
// folder, where any workstation or program may have put any file; a camera photo is well
// inside these bounds, a crafted or damaged file that claims more is refused as unreadable.
constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;
constexpr qint64 kMaxPicturePixels = 100LL * 1000 * 1000;
constexpr int kMaxPictureDecodeMegabytes = 512;

// A PNG is a chain of chunks, each with its length in front. The system's PNG library trusts a
// length in the chunks after the pixels and fills a buffer of that size (1.6 GB for 276 bytes of
// file) before it finds the file ends; so the chain is walked here first and a chunk that claims
// more than the file holds makes the whole file unreadable.
bool pngChunksFit(const QByteArray &data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature))
        return true; // not a PNG: its own reader's checks apply
    qint64 at = signature.size();
    const qint64 size = data.size();
    while (at + 12 <= size) {
        const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
        const qint64 length = (qint64(p[0]) << 24) | (qint64(p[1]) << 16) | (qint64(p[2]) << 8) | qint64(p[3]);
        if (length > size - at - 12)
            return false;
        if (memcmp(p + 4, "IEND", 4) == 0)
            return true;
        at += 12 + length;
    }
    return false; // ended without its closing chunk
}

QImage readImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes)
        return {};
    QByteArray data = file.readAll();
    if (!pngChunksFit(data))
        return {};
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true); // photos carry their orientation
    reader.setAllocationLimit(kMaxPictureDecodeMegabytes);
    const QSize declared = reader.size();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > kMaxPicturePixels)
        return {};
    return reader.read();
}

} // namespace

QString picturesFolder(const QString &dbFolder)
{
    return withTrailingSeparator(toNativeFolder(dbFolder)) + QStringLiteral("Pictures") + QDir::separator();
}

// The stored name is made of data (the item's name and the chosen file's name), so it is kept
// to one plain file name inside the pictures folder: path separators, control characters and
// the characters other desks sharing the folder refuse in a file name (: * ? " < > |) become
// '_', and a period right after a period becomes '_', so no ".." is left. Everything else is
// kept, so the name still reads like the item: "Chair" and "oak.jpg" give "Chair-oak.jpg".
QString storedPictureName(const QString &itemName, const QString &chosenFile)
{
    const QString raw = itemName + QLatin1Char('-') + ownFileName(chosenFile);
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString out;
    out.reserve(raw.size());
    for (const QChar c : raw) {
        // Format characters (a right-to-left override, zero-width joiners) would make the
        // name on disk read differently from what it is.
        if (refused.contains(c) || c.unicode() < 0x20 || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format)
            out += QLatin1Char('_');
        else if (c == QLatin1Char('.') && out.endsWith(QLatin1Char('.')))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // File systems take names of up to 255 bytes: a long item name is shortened, the chosen
    // file's kind (its extension) is kept.
    constexpr int MaxBytes = 240;
    if (out.toUtf8().size() > MaxBytes) {
        const int dot = int(out.lastIndexOf(QLatin1Char('.')));
        QString tail = dot > 0 ? out.mid(dot) : QString();
        if (tail.toUtf8().size() > 16)
            tail.clear();
        QString head = dot > 0 && !tail.isEmpty() ? out.left(dot) : out;
        while (!head.isEmpty() && (head + tail).toUtf8().size() > MaxBytes) {
            head.chop(1);
            if (!head.isEmpty() && head.back().isHighSurrogate())
                head.chop(1); // never half a character
        }
        out = head + tail;
    }
    return out;
}

QString picturePath(const QString &dbFolder, const QString &pictureName)
{
    if (pictureName.isEmpty() || pictureName == QLatin1String(".") || pictureName == QLatin1String("..")
        || pictureName.contains(QLatin1Char('/')) || pictureName.contains(QLatin1Char('\\')))
        return {};
    return picturesFolder(dbFolder) + pictureName;
}

bool choosePicture(RecordSet &item, const QString &dbFolder, FileChooser &files, Prompter &prompter)
{
    QString itemName;
    try {
        if (!item.hasCurrentRow())
            return false;
        itemName = item.text(kNameField);
    } catch (const DbError &) {
        return false;
    }
    if (itemName.isEmpty())
        return false;

    const QString chosen = files.openFile(kChoosePictureTitle, kChoosePictureFilter);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return false;
    if (readImage(chosen).isNull()) {
        prompter.message(kNotAPictureMessage + ownFileName(chosen), Prompter::Buttons::Ok,
                         Prompter::Icon::Warning);
        return false;
    }

    // Every way this can fail is said: the operator would otherwise wonder why no picture shows.
    auto refuse = [&](const QString &why) {
        prompter.message(QStringLiteral("The picture was not stored.\n") + why, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    };
    const QString folder = picturesFolder(dbFolder);
    if (!QDir().mkpath(folder))
        return refuse(QStringLiteral("The folder %1 cannot be made.").arg(folder));
    const QString name = storedPictureName(itemName, chosen);
    const QString target = folder + name;
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
        if (QFileInfo::exists(target) && !QFile::remove(target))
            return refuse(QStringLiteral("The file %1 cannot be replaced.").arg(target));
        QFile source(chosen);
        if (!source.copy(target))
            return refuse(QStringLiteral("%1 cannot be copied to %2: %3").arg(chosen, target, source.errorString()));
    }

    try {
        item.edit();
        item.setValue(kPictureField, name);
        item.update();
    } catch (const DbError &e) {
        item.cancelUpdate();
        return refuse(e.text());
    }
    return true;
}

void removePicture(RecordSet &item, const QString &dbFolder, Prompter &prompter)
{
    QString name;
    try {
        if (!item.hasCurrentRow())
            return;
        name = item.text(kPictureField);
        item.edit();
        item.setValue(kPictureField, QVariant());
        item.update();
    } catch (const DbError &e) {
        item.cancelUpdate();
        prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    if (name.isEmpty())
        return;
    const Prompter::Answer answer = prompter.message(
        QStringLiteral("Do you want delete the copy of ") + name + QStringLiteral(" from the disk?"),
        Prompter::Buttons::YesNo, Prompter::Icon::Question, {}, Prompter::Answer::Yes);
    if (answer == Prompter::Answer::Yes)
        deletePictureFile(dbFolder, name);
}

void deletePictureFile(const QString &dbFolder, const QString &pictureName)
{
    const QString path = picturePath(dbFolder, pictureName);
    if (!path.isEmpty())
        QFile::remove(path);
}

PictureState loadPicture(const QString &dbFolder, const QString &pictureName, QImage *out)
{
    if (out)
        *out = QImage();
    if (pictureName.isEmpty())
        return PictureState::None;
    const QString path = picturePath(dbFolder, pictureName);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return PictureState::Missing;
    QImage image = readImage(path);
    if (image.isNull())
        return PictureState::Unreadable;
    if (out)
        *out = std::move(image);
    return PictureState::Shown;
}

// ---- picture window ----------------------------------------------------------------------

PhotoView::PhotoView(PrintSurface *printer)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowStaysOnTopHint)
    , m_printer(printer)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Photo view"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    m_canvas = new QWidget(this);
    m_canvas->setPalette(white);
    m_canvas->setAutoFillBackground(true);
    m_canvas->installEventFilter(this);
    setCentralWidget(m_canvas);
    m_area = new QLabel(m_canvas);
    m_area->setAccessibleName(QStringLiteral("Picture"));
    m_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_area->move(0, 0);

    m_stretchAction = menuBar()->addAction(QStringLiteral("Stretch"));
    m_fullSizeAction = menuBar()->addAction(QStringLiteral("Full Size"));
    m_printAction = menuBar()->addAction(QStringLiteral("Print"));
    m_closeAction = menuBar()->addAction(QStringLiteral("CLOSE"));
    connect(m_stretchAction, &QAction::triggered, this, [this] { setStretched(true); });
    connect(m_fullSizeAction, &QAction::triggered, this, [this] { setStretched(false); });
    connect(m_printAction, &QAction::triggered, this, &PhotoView::printPicture);
    connect(m_closeAction, &QAction::triggered, this, &QWidget::close);

    resize(twipsToPixels(7200, this), twipsToPixels(5400, this, true));
    layoutArea();
    centreOnScreen();
}

void PhotoView::setImage(const QImage &image)
{
    m_image = image;
    m_area->setPixmap(QPixmap::fromImage(image));
    if (!image.isNull()) {
        QSize client = image.size();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QSize room = screen->availableGeometry().size() * 8 / 10;
            if (client.width() > room.width() || client.height() > room.height())
                client.scale(room, Qt::KeepAspectRatio);
        }
        resize(client.width(), client.height() + menuBar()->sizeHint().height());
        centreOnScreen();
    }
    layoutArea();
}

void PhotoView::loadStored(const QString &dbFolder, const QString &pictureName)
{
    QImage image;
    loadPicture(dbFolder, pictureName, &image);
    setImage(image);
}

void PhotoView::setStretched(bool stretch)
{
    m_stretch = stretch;
    layoutArea();
}

void PhotoView::layoutArea()
{
    m_area->setScaledContents(m_stretch);
    m_area->setGeometry(0, 0, m_canvas->width(), m_canvas->height());
}

void PhotoView::centreOnScreen()
{
    stockora::centreOnScreen(this);
}

bool PhotoView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas && event->type() == QEvent::Resize)
        layoutArea();
    return QMainWindow::eventFilter(watched, event);
}

void PhotoView::printPicture()
{
    if (m_image.isNull() || !m_printer)
        return;
    // What the window shows: the whole picture stretched over the area, or at its own size
    // cut off where the area ends.
    QImage shown = m_image;
    QSize pixels = m_area->size();
    if (!m_stretch) {
        shown = m_image.copy(0, 0, qMin(m_image.width(), pixels.width()), qMin(m_image.height(), pixels.height()));
        pixels = shown.size();
    }
    if (pixels.isEmpty()) {
        shown = m_image;
        pixels = m_image.size();
    }
    PageComposition page;
    QSize box(pixelsToTwips(pixels.width(), this), pixelsToTwips(pixels.height(), this, true));
    if (box.width() > page.pageSize().width() || box.height() > page.pageSize().height())
        box.scale(page.pageSize(), Qt::KeepAspectRatio);
    page.addPicture(QRect(QPoint(0, 0), box), shown);
    try {
        m_printer->printComposition(page);
    } catch (...) {
        // Printing errors are ignored: the page is lost without a message.
    }
}

} // namespace stockora
