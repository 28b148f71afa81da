/*
 * Builds the three windows of startup, each sized and placed in twips or pixels and centred on the
 * screen. Splash draws a gradient ellipse, clipped to that shape, and lays the title, platform,
 * version and close button out relative to it; its single-shot timer starts on every show.
 * DbSelect lists the subfolders and the hidden "*.mdb" files of a folder. It enables OK only for
 * "GL.mdb", and emits activated on its own right after showing as well as on OK. Pwait is a pale
 * yellow "Please wait" strip whose single-shot timer starts when it shows.
 */
#include "ui/startup/StartWindows.h"

#include "store/Maker.h"
#include "ui/ModalByConvention.h"
#include "ui/Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QSysInfo>
#include <QVBoxLayout>

namespace stockora {

namespace {
// The kernel type is given a capital first letter and "Winnt" becomes "Windows". For example,
// "linux" gives "Linux Platform" and "winnt" gives "Windows Platform".
QString platformName()
{
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    if (name == QLatin1String("Winnt"))
        name = QStringLiteral("Windows");
    return name + QStringLiteral(" Platform");
}
} // namespace

// Neither strip stays above other windows: the questions asked while they show must not
// open underneath them.
Splash::Splash(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("Rivazurod Init"));
    // Single shot, 500 ms after every show, as started in showEvent.
    timer.setSingleShot(true);
    timer.setInterval(500);
    // The window is 9960 by 9000 twips, converted to pixels for this widget.
    resize(twipsToPixels(9960, this), twipsToPixels(9000, this, true));
    // Headless platforms cannot clip a window; the ellipse is still painted.
    if (!QGuiApplication::platformName().contains(QLatin1String("offscreen")))
        setMask(QRegion(ellipseRect(), QRegion::Ellipse));
    // The background is painted opaque; the shape comes from the mask alone.
    setAttribute(Qt::WA_TranslucentBackground, false);

    // Children are placed inside the ellipse. The title starts a quarter of the way down and is a
    // fifth of its height tall; the platform sits at the middle, and the version 28 pixels below
    // it.
    const QRect e = ellipseRect();
    title = new QLabel(QStringLiteral("Stockora"), this);
    QFont f = title->font();
    f.setPointSize(28);
    f.setBold(true);
    title->setFont(f);
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(e.left(), e.top() + e.height() / 4, e.width(), e.height() / 5);
    platform = new QLabel(platformName(), this);
    platform->setAlignment(Qt::AlignCenter);
    platform->setGeometry(e.left(), e.top() + e.height() / 2, e.width(), 24);
    version = new QLabel(QStringLiteral("Version ") + Maker::versionText(), this);
    version->setAlignment(Qt::AlignCenter);
    version->setGeometry(e.left(), e.top() + e.height() / 2 + 28, e.width(), 24);
    closeButton = new QPushButton(QStringLiteral("X"), this);
    closeButton->setAccessibleName(QStringLiteral("Close"));
    closeButton->setFixedSize(24, 24);
    // Centred across, since the button is 24 pixels wide, and placed a sixth of the ellipse height
    // above its bottom.
    closeButton->move(e.center().x() - 12, e.bottom() - e.height() / 6);
    connect(closeButton, &QPushButton::clicked, this, &Splash::closeRequested);
    centreOnScreen(this);
}

QRect Splash::ellipseRect() const
{
    // The ellipse spans 1170 to 8790 twips across and 2070 to 7680 down, inside the 9960 by 9000
    // window.
    return QRect(QPoint(twipsToPixels(1170, this), twipsToPixels(2070, this, true)),
                 QPoint(twipsToPixels(8790, this), twipsToPixels(7680, this, true)));
}

void Splash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer.start();
}

void Splash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(ellipseRect().topLeft(), ellipseRect().bottomRight());
    g.setColorAt(0, QColor(230, 240, 255));
    g.setColorAt(1, QColor(120, 150, 210));
    p.setBrush(g);
    p.setPen(QPen(QColor(40, 60, 120), 3));
    // Drawn a pixel or two inside the ellipse so the 3-pixel outline is not cut off by the mask.
    p.drawEllipse(ellipseRect().adjusted(1, 1, -2, -2));
}

DbSelect::DbSelect(const QString &folder, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PATH"));
    auto *layout = new QVBoxLayout(this);
    folders = new QListWidget(this);
    folders->setAccessibleName(QStringLiteral("Folders"));
    files = new QListWidget(this);
    files->hide();
    ok = new QPushButton(QStringLiteral("OK"), this);
    layout->addWidget(new QLabel(folder, this));
    layout->addWidget(folders);
    layout->addWidget(files);
    layout->addWidget(ok);
    const QDir dir(folder);
    // Direct subfolders only, without "." and "..".
    folders->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot));
    files->addItems(dir.entryList({QStringLiteral("*.mdb")}, QDir::Files));
    // The match is exact and case sensitive, so a folder holding only "gl.mdb" leaves OK disabled.
    ok->setEnabled(!files->findItems(QStringLiteral("GL.mdb"), Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty());
    connect(ok, &QPushButton::clicked, this, &DbSelect::activated);
}

void DbSelect::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Queued so the dialog does its work right after it appears, without waiting for OK; the
    // handler ignores a second activation.
    QTimer::singleShot(0, this, &DbSelect::activated);
}

Pwait::Pwait(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Please wait"), this);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(14);
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
    // Needed for the Window colour of the palette to fill the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);
    resize(320, 60);
    centreOnScreen(this);
    timer.setSingleShot(true);
    // Single shot, 500 ms after every show; the controller loads the new main window when it
    // fires.
    timer.setInterval(500);
}

void Pwait::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer.start();
}

} // namespace stockora
