/*
 * Draws the label's Code 39 picture in a fixed-size borderless white window and turns that window
 * into a printable page. LabelWindow keeps the picture's top and height in twips. It converts them
 * to pixels at 15 twips a pixel to place the LabelPicture child, and redraws the bars whenever the
 * height changes. composition maps the same pixels back to twips on the page, cut at the window
 * edges.
 */
#include "barcode/LabelWindow.h"

#include "barcode/BarCode39.h"
#include "barcode/LabelSettings.h"
#include "ui/ModalByConvention.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace stockora {

LabelPicture::LabelPicture(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Label picture"));
}

void LabelPicture::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void LabelPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull())
        p.drawImage(0, 0, m_image);
}

LabelWindow::LabelWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPrintBarCode"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // 8295 / 15 gives 553 and 3195 / 15 gives 213 pixels.
    setFixedSize(WidthTwips / TwipsPerPixel, HeightTwips / TwipsPerPixel);
    m_picture = new LabelPicture(this);
    const LabelSettings s = LabelSettings::load();
    // The height is settled before setPictureTop because the top's allowed range depends on it.
    m_height = std::clamp(s.height, MinHeight, MaxHeight);
    m_picture->setGeometry(0, 0, width(), pictureHeightPixels());
    setPictureTop(s.top);
    centreOnScreen(this);
}

int LabelWindow::pictureHeightPixels() const
{
    // 980 twips gives 65 pixels (65.33 rounded); any height under 7.5 twips still gives one row.
    return std::max(1, int(std::lround(m_height / TwipsPerPixel)));
}

void LabelWindow::place()
{
    m_picture->move(0, int(std::lround(m_top / TwipsPerPixel)));
    m_picture->resize(m_picture->width(), pictureHeightPixels());
}

void LabelWindow::draw(const QString &text)
{
    m_text = text;
    const QImage image = BarCode39::render(text, pictureHeightPixels());
    m_picture->setImage(image);
    // The widget takes the image's width; a null image leaves the widget's earlier size.
    if (!image.isNull())
        m_picture->resize(image.width(), pictureHeightPixels());
}

// Example: with height 980 the top is kept between -965 and 3180 twips.
void LabelWindow::setPictureTop(double twips)
{
    // Never wholly off the label, or the operator could not find it again.
    m_top = std::clamp(twips, -m_height + MinHeight, double(HeightTwips) - MinHeight);
    place();
}

void LabelWindow::setPictureHeight(double twips)
{
    m_height = std::clamp(twips, MinHeight, MaxHeight);
    // The top is clamped again because its lower bound moves with the height.
    m_top = std::clamp(m_top, -m_height + MinHeight, double(HeightTwips) - MinHeight);
    place();
    // The bars are rendered at the pixel height, so they are drawn again.
    draw(m_text);
}

PageComposition LabelWindow::composition() const
{
    PageComposition page(QSize(WidthTwips, HeightTwips));
    const QImage &image = m_picture->image();
    if (image.isNull())
        return page;
    // Rows above the window's top and columns and rows past its edges are not printed.
    const int top = int(std::lround(m_top));
    // The pixel rows above the window top are counted rounding up. A top of -40 twips gives
    // firstRow 3, putting the first printed row at y 5.
    const int firstRow = top < 0 ? (-top + TwipsPerPixel - 1) / TwipsPerPixel : 0;
    const int y = top + firstRow * TwipsPerPixel;
    // With y 5, at most (3195 - 5) / 15 = 212 rows fit below it.
    const int rows = std::min(image.height() - firstRow, (HeightTwips - y) / TwipsPerPixel);
    const int columns = std::min(image.width(), WidthTwips / TwipsPerPixel);
    if (rows <= 0 || columns <= 0)
        return page;
    // Each image pixel covers 15 by 15 twips on the page.
    page.addPicture(QRect(0, y, columns * TwipsPerPixel, rows * TwipsPerPixel),
                    image.copy(0, firstRow, columns, rows));
    return page;
}

} // namespace stockora
