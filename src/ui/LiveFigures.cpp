#include "ui/LiveFigures.h"

#include "store/Database.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace stockora {

namespace {
// The box the last key went into, and when: one keyboard for the whole program.
QPointer<QObject> g_typedInto;
QElapsedTimer g_typedAt;

bool isTextBox(const QWidget *w)
{
    if (auto *line = qobject_cast<const QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return combo->isEditable();
    if (auto *text = qobject_cast<const QPlainTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox *>(w) != nullptr;
}
} // namespace

LiveFigures::LiveFigures(Database &db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &LiveFigures::look);
    if (qApp)
        qApp->installEventFilter(this);
}

bool LiveFigures::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        g_typedInto = watched;
        g_typedAt.start();
    }
    return QObject::eventFilter(watched, event);
}

void LiveFigures::watch(QObject *owner, const QStringList &tables, const Refresh &refresh)
{
    m_watchers.append({owner, tables, refresh, false});
}

void LiveFigures::start()
{
    m_timer.start();
}

void LiveFigures::stop()
{
    m_timer.stop();
}

void LiveFigures::look()
{
    m_watchers.removeIf([](const Watcher &w) { return !w.owner; });
    bool unknown = false;
    const QStringList changed = m_db.changesByOthers(&unknown);
    // Asked while another workstation was committing: asked again in a moment rather than
    // after a whole interval.
    m_timer.start(unknown ? RetryMs : IntervalMs);
    if (!changed.isEmpty()) {
        const bool any = changed.contains(QStringLiteral("*"));
        for (Watcher &w : m_watchers)
            if (any || std::any_of(w.tables.cbegin(), w.tables.cend(), [&](const QString &t) { return changed.contains(t); }))
                w.due = true;
    }
    // A dialog or an open list has the operator's attention: what it shows or returns must not
    // change under it. Its window is refreshed once it closes.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return;
    for (qsizetype i = 0; i < m_watchers.size(); ++i) {
        // A refresh may register or end watchers: look each up by position afresh.
        if (!m_watchers[i].due || !m_watchers[i].owner)
            continue;
        const Refresh refresh = m_watchers[i].refresh;
        const bool done = refresh();
        if (i < m_watchers.size())
            m_watchers[i].due = !done;
    }
}

bool LiveFigures::typingIn(const QWidget *area)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !area || (focus != area && !area->isAncestorOf(focus)) || !isTextBox(focus))
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus); line && line->isModified())
        return true;
    if (auto *text = qobject_cast<QPlainTextEdit *>(focus); text && text->document()->isModified())
        return true;
    const bool keyInto = g_typedInto && (g_typedInto == focus || focus->isAncestorOf(qobject_cast<QWidget *>(g_typedInto.data())));
    return keyInto && g_typedAt.isValid() && g_typedAt.elapsed() < TypingPauseMs;
}

} // namespace stockora
