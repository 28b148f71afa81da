#pragma once
#include <QAbstractButton>
#include <QColor>

namespace stockora {

// The round push button (the classic "EllipsoidalButton" control): an ellipse filling the
// widget, in the back colour, with a raised 3D rim drawn in the highlight and shadow colours
// (sunken while pressed) and the caption centred in the fore colour. Only presses inside the
// ellipse count. The caption may carry an "&" mnemonic ("&Add" shows "Add"; Alt+A clicks);
// the accessible name is the caption without "&". Space and Enter click it when it has the
// focus; the focus shows as a dotted ellipse inside the rim. A disabled button shows its
// caption greyed (engraved) and does not click.
class EllipseButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
    Q_PROPERTY(QColor foreColor READ foreColor WRITE setForeColor)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)

public:
    explicit EllipseButton(QWidget *parent = nullptr);
    explicit EllipseButton(const QString &caption, QWidget *parent = nullptr);

    // The caption as given, with its "&" (same as text()).
    QString caption() const { return text(); }
    void setCaption(const QString &caption);

    QColor backColor() const { return m_back; }
    void setBackColor(const QColor &c);
    QColor foreColor() const { return m_fore; }
    void setForeColor(const QColor &c);
    QColor highlightColor() const { return m_highlight; }
    void setHighlightColor(const QColor &c);
    QColor shadowColor() const { return m_shadow; }
    void setShadowColor(const QColor &c);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // "&Add" -> "Add", "Fish && Chips" -> "Fish & Chips".
    static QString stripMnemonic(const QString &caption);

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRectF ellipseRect() const;

    QColor m_back;
    QColor m_fore;
    QColor m_highlight;
    QColor m_shadow;
};

} // namespace stockora
