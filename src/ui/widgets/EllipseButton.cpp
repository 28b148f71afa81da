/*
 * Paints and hit-tests an oval push button, while QAbstractButton keeps its pressed, checked and
 * click state and its mnemonic shortcut. Painting and hitButton share ellipseRect, so a press
 * counts only inside the drawn ellipse, and sizeHint enlarges the caption so it fits within that
 * ellipse.
 */
#include "ui/widgets/EllipseButton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace stockora {

EllipseButton::EllipseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // The colours are copied from the palette once, here; a later palette change leaves them as
    // they are, and only the setters change them.
    const QPalette pal = palette();
    m_back = pal.color(QPalette::Button);
    m_fore = pal.color(QPalette::ButtonText);
    m_highlight = pal.color(QPalette::Light);
    m_shadow = pal.color(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

EllipseButton::EllipseButton(const QString &caption, QWidget *parent)
    : EllipseButton(parent)
{
    setCaption(caption);
}

void EllipseButton::setCaption(const QString &caption)
{
    setText(caption); // QAbstractButton registers the "&" mnemonic as an Alt shortcut
}

void EllipseButton::setBackColor(const QColor &c)
{
    m_back = c;
    update();
}

void EllipseButton::setForeColor(const QColor &c)
{
    m_fore = c;
    update();
}

void EllipseButton::setHighlightColor(const QColor &c)
{
    m_highlight = c;
    update();
}

void EllipseButton::setShadowColor(const QColor &c)
{
    m_shadow = c;
    update();
}

// A doubled "&&" yields one literal "&" and any single "&" is dropped, including one at the end:
// "&Save &&Exit&" gives "Save &Exit".
QString EllipseButton::stripMnemonic(const QString &caption)
{
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        out += caption.at(i);
    }
    return out;
}

QSize EllipseButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // An empty caption is measured as "XX" so the hint never shrinks to the padding alone.
    const QString caption = text().isEmpty() ? QStringLiteral("XX") : text();
    // A caption 40 by 14 pixels gives 56 + 16 = 72 by 19 + 16 = 35, since the products are
    // truncated.
    const QSize textSize = fm.size(Qt::TextShowMnemonic, caption);
    // The caption must fit in the rectangle inscribed in the ellipse (1/sqrt 2 of each axis).
    return QSize(int(textSize.width() * 1.42) + 16, int(textSize.height() * 1.42) + 16).expandedTo(minimumSizeHint());
}

QSize EllipseButton::minimumSizeHint() const
{
    return QSize(24, 16);
}

QRectF EllipseButton::ellipseRect() const
{
    return QRectF(rect()).adjusted(1, 1, -1, -1);
}

bool EllipseButton::hitButton(const QPoint &pos) const
{
    const QRectF r = ellipseRect();
    // A widget two pixels wide or narrower has no ellipse, which also keeps rx and ry from being
    // zero below.
    if (r.width() <= 0 || r.height() <= 0)
        return false;
    const double rx = r.width() / 2, ry = r.height() / 2;
    // Offsets run from the pixel's centre in radius units: in a 102 by 52 widget (centre 51, 26;
    // radii 50 and 25), pixel (100, 26) gives 0.98, a hit, and corner (2, 2) gives 1.82, a miss.
    const double dx = (pos.x() + 0.5 - r.center().x()) / rx;
    const double dy = (pos.y() + 0.5 - r.center().y()) / ry;
    return dx * dx + dy * dy <= 1.0;
}

void EllipseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = ellipseRect();
    const bool sunken = isDown() || isChecked();

    // Face.
    p.setPen(Qt::NoPen);
    p.setBrush(m_back);
    p.drawEllipse(r);

    // Raised rim: light from the upper left; swapped while pressed.
    const QRectF rim = r.adjusted(1, 1, -1, -1);
    QPen upper(sunken ? m_shadow : m_highlight, 2);
    QPen lower(sunken ? m_highlight : m_shadow, 2);
    upper.setCapStyle(Qt::FlatCap);
    lower.setCapStyle(Qt::FlatCap);
    p.setBrush(Qt::NoBrush);
    p.setPen(upper);
    // Angles are in sixteenths of a degree: 45° to 225° is the upper-left half, and 225° onward is
    // the lower-right half.
    p.drawArc(rim, 45 * 16, 180 * 16);
    p.setPen(lower);
    p.drawArc(rim, 225 * 16, 180 * 16);

    // Caption, nudged down-right while pressed.
    const QRectF textRect = r.adjusted(4, 4, -4, -4).translated(sunken ? 1 : 0, sunken ? 1 : 0);
    int flags = Qt::AlignCenter | Qt::TextWordWrap;
    flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this) ? Qt::TextShowMnemonic
                                                                             : Qt::TextHideMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(m_fore);
        p.drawText(textRect, flags, text());
    } else {
        // Greyed: an engraved caption in the rim colours.
        p.setPen(m_highlight);
        p.drawText(textRect.translated(1, 1), flags, text());
        p.setPen(m_shadow);
        p.drawText(textRect, flags, text());
    }

    // Focus: a dotted ellipse inside the rim.
    if (hasFocus()) {
        QPen focus(m_fore, 1, Qt::DotLine);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(r.adjusted(4, 4, -4, -4));
    }
}

void EllipseButton::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored so that holding Enter clicks only once, and the keypad flag is masked
    // out so keypad Enter works too; Space is left to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace stockora
