#include "Keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace stockora::test::keys {

namespace {

QString describe(const QWidget *w)
{
    if (!w)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char(' ') + w->objectName();
    if (!w->accessibleName().isEmpty())
        text += QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"');
    return text;
}

// Why a key was not sent, for the test log: the test then fails on its QVERIFY.
void warnFocus(const QString &keys, const QWidget *box)
{
    qWarning("%s: the focus is on %s, not on %s", qPrintable(keys), qPrintable(describe(target())),
             qPrintable(describe(box)));
}

} // namespace

QWidget *target()
{
    // An open menu or other popup takes the keys before any window.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    QWidget *window = QApplication::activeWindow();
    if (!window)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == window)
        return focus;
    return window;
}

bool press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *to = target();
    if (!to)
        return false;
    QTest::keyClick(to, key, modifiers);
    return true;
}

bool press(char ascii, Qt::KeyboardModifiers modifiers)
{
    QWidget *to = target();
    if (!to)
        return false;
    QTest::keyClick(to, ascii, modifiers);
    return true;
}

bool type(const QString &text)
{
    for (const QChar c : text) {
        QWidget *to = target();
        if (!to)
            return false;
        // keyClicks builds the key and text of each character as a keyboard would
        QTest::keyClicks(to, QString(c));
    }
    return true;
}

bool clickInto(QWidget *box)
{
    if (!box || !box->isVisible() || !box->isEnabled())
        return false;
    QWidget *window = box->window();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        window->raise();
        if (!QTest::qWaitForWindowActive(window))
            return false;
    }
    // Click where an operator would: inside the box's own text field, which for an editable
    // combo box or a spin box is the inner line edit; the focus then settles where Qt puts it.
    QWidget *clickable = box;
    if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit())
        clickable = combo->lineEdit();
    else if (auto *spin = qobject_cast<QAbstractSpinBox *>(box); spin && spin->findChild<QLineEdit *>())
        clickable = spin->findChild<QLineEdit *>();
    // near the right end, so the caret lands after any text already there
    const QPoint inside(qMax(0, clickable->width() - 3), clickable->height() / 2);
    QTest::mouseClick(clickable, Qt::LeftButton, Qt::NoModifier, inside);
    if (!box->hasFocus() && !box->isAncestorOf(QApplication::focusWidget())) {
        // Widgets that take no click focus (a list with Qt::TabFocus) are reached by Tab in real
        // use; putting the focus there directly is the same end state.
        if (box->focusPolicy() == Qt::NoFocus)
            return false;
        box->setFocus(Qt::TabFocusReason);
    }
    return hasFocus(box) || box->isAncestorOf(QApplication::focusWidget());
}

bool hasFocus(const QWidget *box)
{
    const QWidget *to = target();
    if (!box || !to)
        return false;
    return to == box || box->focusProxy() == to || to->focusProxy() == box
        || (qobject_cast<const QComboBox *>(to) && static_cast<const QComboBox *>(to)->lineEdit() == box);
}

bool typeInto(QWidget *box, const QString &text)
{
    if (!hasFocus(box) && !clickInto(box))
        return false;
    return type(text);
}

bool pressIn(const QWidget *box, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (!hasFocus(box)) {
        warnFocus(QKeySequence(int(key) | int(modifiers)).toString(), box);
        return false;
    }
    return press(key, modifiers);
}

bool pressIn(const QWidget *box, char ascii, Qt::KeyboardModifiers modifiers)
{
    if (!hasFocus(box)) {
        warnFocus(QString(QLatin1Char(ascii)), box);
        return false;
    }
    return press(ascii, modifiers);
}

bool typeIn(const QWidget *box, const QString &text)
{
    if (!hasFocus(box)) {
        warnFocus(text, box);
        return false;
    }
    return type(text);
}

bool tabTo(const QWidget *box)
{
    if (!box || !box->isVisible() || !box->isEnabled() || !target())
        return false;
    // Every control of a window is passed once at most; Tab that comes back to where it
    // started has gone round.
    const QWidget *start = target();
    for (int steps = 0; steps < 200 && !hasFocus(box); ++steps) {
        if (!press(Qt::Key_Tab))
            return false;
        if (target() == start)
            break;
    }
    return hasFocus(box);
}

} // namespace stockora::test::keys
