#pragma once
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace stockora {

// A label that acts on a click (the item panel's fields, the list-all labels, links).
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // A picture shown whole in the label's box, centred, without stretching it out of shape.
    void setKeepAspectRatio(bool on)
    {
        m_keepAspect = on;
        update();
    }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override
    {
        const QPixmap picture = pixmap();
        if (!m_keepAspect || picture.isNull()) {
            QLabel::paintEvent(event);
            return;
        }
        QFrame::paintEvent(event); // the frame only
        const QRect area = contentsRect();
        QRect target(QPoint(0, 0), picture.size().scaled(area.size(), Qt::KeepAspectRatio));
        target.moveCenter(area.center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, picture);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            emit clicked();
    }

private:
    bool m_keepAspect = false;
};

} // namespace stockora
