#pragma once
// The label window: a borderless white window holding the label picture. Printing the window
// prints the label.
#include "ui/print/PageComposition.h"

#include <QImage>
#include <QWidget>

namespace stockora {

// The drawing area: white, what is drawn on it stays as its image.
class LabelPicture : public QWidget
{
    Q_OBJECT
public:
    explicit LabelPicture(QWidget *parent = nullptr);
    const QImage &image() const { return m_image; }
    void setImage(const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
};

class LabelWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int WidthTwips = 8295;
    static constexpr int HeightTwips = 3195;
    // The label is laid out at the screen's usual 15 twips a pixel, whatever the screen, so
    // the same settings draw the same bars everywhere.
    static constexpr int TwipsPerPixel = 15;
    // The picture keeps at least one pixel row and stays at least partly on the label.
    static constexpr double MinHeight = TwipsPerPixel;
    static constexpr double MaxHeight = HeightTwips;

    // Places and sizes the picture from the saved settings.
    explicit LabelWindow(QWidget *parent = nullptr);

    LabelPicture *picture() const { return m_picture; }
    // Draws text as Code 39 into the picture; an empty text leaves it cleared.
    void draw(const QString &text);
    QString text() const { return m_text; }

    // The picture's place in twips; a new height draws the text again.
    double pictureTop() const { return m_top; }
    double pictureHeight() const { return m_height; }
    void setPictureTop(double twips);
    void setPictureHeight(double twips);
    int pictureHeightPixels() const;

    // The window as one page: its whole area with the picture where it stands, cut at the
    // window's edges.
    PageComposition composition() const;

private:
    void place();

    LabelPicture *m_picture = nullptr;
    QString m_text;
    double m_top = 0;
    double m_height = 980;
};

} // namespace stockora
