/*
 * Keeps bound widgets in step with a RecordSet's current row. The source's aboutToLeaveRow signal
 * runs save() and its repositioned signal runs show(), so typed edits are written into the row
 * being left before the boxes show the next one. Each kind of box keeps its own edited mark: a
 * line edit's modified flag, a plain text's document flag, or a "modified" property on a check
 * box. isModified(), refresh() and save() all read these marks, and show() and a successful save()
 * clear them. save() checks parsed line edits first, then writes every edited box between edit()
 * and update(), and cancels the row's edit on any DbError.
 */
#include "ui/FieldBinder.h"

#include "store/RecordSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <optional>

namespace stockora {

FieldBinder::FieldBinder(RecordSet *source, Prompter *prompter, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_prompter(prompter)
{
    // The result of save() is dropped here: a refused or failed write has already been reported to
    // the operator, and the move goes on.
    connect(source, &RecordSet::aboutToLeaveRow, this, [this] { save(); });
    connect(source, &RecordSet::repositioned, this, &FieldBinder::show);
}

void FieldBinder::bind(QLineEdit *box, const QString &field, Format format, Parse parse)
{
    // Bindings stay in the order they were made; show(), refresh() and save() walk them in that
    // order, so refusals are reported in that order too.
    m_bindings << Binding{box, field, std::move(format), std::move(parse)};
}

void FieldBinder::bind(QPlainTextEdit *box, const QString &field)
{
    m_bindings << Binding{box, field, {}, {}};
}

void FieldBinder::bind(QCheckBox *box, const QString &field)
{
    m_bindings << Binding{box, field, {}, {}};
    // The box remembers that the operator changed it, like a typed text box does.
    connect(box, &QCheckBox::clicked, box, [box] { box->setProperty("modified", true); });
}

void FieldBinder::bind(QLabel *label, const QString &field, Format format)
{
    m_bindings << Binding{label, field, std::move(format), {}};
}

void FieldBinder::show()
{
    // Without a row every box still gets a value: format(QVariant()) or an empty text, and check
    // boxes are unchecked.
    const bool hasRow = m_source->isOpen() && m_source->hasCurrentRow();
    // The row is read once: when it cannot be read (a lock held past the busy timeout) every
    // box shows empty and the reason is said once, instead of each box waiting in turn.
    std::optional<DbError> failed;
    for (const Binding &b : std::as_const(m_bindings)) {
        if (!b.widget)
            continue;
        QVariant v;
        // Once one read has failed, later fields are not read at all and show empty; a field the
        // source lacks shows empty without an error.
        if (hasRow && !failed && m_source->fieldIndex(b.field) >= 0) {
            try {
                v = m_source->value(b.field);
            } catch (const DbError &e) {
                // NoCurrentRow counts as an empty row rather than a failure, so it is never
                // reported.
                if (e.kind() != DbError::NoCurrentRow)
                    failed = e;
                v = QVariant();
            }
        }
        // A format is also given the null QVariant, so it must cope with an empty value.
        const QString text = b.format ? b.format(v) : v.toString();
        if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
            e->setText(text);
            // Clearing the mark makes the shown value read as unedited, so save() will not write
            // it back.
            e->setModified(false);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(b.widget)) {
            p->setPlainText(text);
            p->document()->setModified(false);
        } else if (auto *c = qobject_cast<QCheckBox *>(b.widget)) {
            // Any non-zero number checks the box, for example 1 or "1"; 0 or an empty value leaves
            // it unchecked.
            c->setChecked(hasRow && v.toDouble() != 0);
            c->setProperty("modified", false);
        } else if (auto *l = qobject_cast<QLabel *>(b.widget)) {
            l->setText(text);
        }
    }
    if (failed && m_prompter)
        m_prompter->message(QStringLiteral("The item cannot be read now:\n") + failed->text(), Prompter::Buttons::Ok,
                            Prompter::Icon::Warning);
}

bool FieldBinder::refresh()
{
    if (!m_source->isOpen() || !m_source->hasCurrentRow())
        return false;
    struct Shown {
        const Binding *binding;
        QString text;
        QVariant value;
    };
    QList<Shown> texts;
    // Every value is read before any box changes, so a failed read leaves all boxes exactly as
    // they were.
    try {
        for (const Binding &b : std::as_const(m_bindings)) {
            if (!b.widget || m_source->fieldIndex(b.field) < 0)
                continue;
            const QVariant v = m_source->value(b.field);
            texts.append({&b, b.format ? b.format(v) : v.toString(), v});
        }
    } catch (const DbError &) {
        return false;
    }
    for (const auto &[b, text, value] : texts) {
        QWidget *w = b->widget;
        // A box with focus is skipped even when it is unedited, so the caret and any selection
        // stay put.
        if (w->hasFocus())
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            if (!e->isModified() && e->text() != text)
                e->setText(text);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
            if (!p->document()->isModified() && p->toPlainText() != text)
                p->setPlainText(text);
        } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
            if (!c->property("modified").toBool())
                c->setChecked(value.toDouble() != 0);
        } else if (auto *l = qobject_cast<QLabel *>(w)) {
            if (l->text() != text)
                l->setText(text);
        }
    }
    return true;
}

bool FieldBinder::isModified() const
{
    for (const Binding &b : m_bindings) {
        if (auto *e = qobject_cast<QLineEdit *>(b.widget); e && e->isModified())
            return true;
        if (auto *p = qobject_cast<QPlainTextEdit *>(b.widget); p && p->document()->isModified())
            return true;
        if (auto *c = qobject_cast<QCheckBox *>(b.widget); c && c->property("modified").toBool())
            return true;
    }
    return false;
}

bool FieldBinder::save()
{
    // With nothing edited, or no row to write into, there is nothing to do, and that counts as
    // success.
    if (!isModified() || !m_source->hasCurrentRow())
        return true;
    // Refused texts first: each is reported and its box shows the stored value again.
    bool refused = false;
    QList<QPair<const Binding *, QVariant>> parsed;
    for (const Binding &b : std::as_const(m_bindings)) {
        auto *e = qobject_cast<QLineEdit *>(b.widget);
        // Only line edits with a parser are checked here; other line edits, plain texts and check
        // boxes are written as they stand further down.
        if (!e || !e->isModified() || !b.parse)
            continue;
        QString error;
        const QVariant v = b.parse(e->text(), &error);
        // A refusal is a non-empty error text; whatever value the parser returned alongside it is
        // ignored.
        if (!error.isEmpty()) {
            refused = true;
            if (m_prompter)
                m_prompter->message(error, Prompter::Buttons::Ok, Prompter::Icon::Warning);
            QVariant stored;
            // If the stored value cannot be read, the box shows format(QVariant()) or an empty
            // text.
            try {
                stored = m_source->value(b.field);
            } catch (const DbError &) {
            }
            e->setText(b.format ? b.format(stored) : stored.toString());
            e->setModified(false);
        } else {
            parsed << qMakePair(&b, v);
        }
    }
    // When every edited box was refused, nothing is left to write and edit() is never started. If
    // other boxes are still edited, they are written and save() still returns false at the end.
    if (refused && !isModified())
        return false;
    try {
        m_source->edit();
        for (const auto &p : std::as_const(parsed))
            m_source->setValue(p.first->field, p.second);
        for (const Binding &b : std::as_const(m_bindings)) {
            // The !b.parse test keeps a parsed box from being written twice, since its parsed
            // value was already set above.
            if (auto *e = qobject_cast<QLineEdit *>(b.widget); e && e->isModified() && !b.parse)
                m_source->setValue(b.field, e->text());
            else if (auto *p = qobject_cast<QPlainTextEdit *>(b.widget); p && p->document()->isModified())
                m_source->setValue(b.field, p->toPlainText());
            else if (auto *c = qobject_cast<QCheckBox *>(b.widget); c && c->property("modified").toBool())
                m_source->setValue(b.field, c->isChecked());
        }
        m_source->update();
    } catch (const DbError &e) {
        m_source->cancelUpdate();
        if (m_prompter)
            m_prompter->message(QStringLiteral("Data error event hit err:") + e.text(), Prompter::Buttons::Ok,
                                Prompter::Icon::Warning);
        // The boxes show what is stored, so nobody takes the typed values for saved ones.
        show();
        return false;
    }
    // Only after update() succeeds do the boxes stop counting as edited, so leaving the row again
    // writes nothing more.
    for (const Binding &b : std::as_const(m_bindings)) {
        if (auto *e = qobject_cast<QLineEdit *>(b.widget))
            e->setModified(false);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(b.widget))
            p->document()->setModified(false);
        else if (auto *c = qobject_cast<QCheckBox *>(b.widget))
            c->setProperty("modified", false);
    }
    // False when some box was refused, even though the rest were written.
    return !refused;
}

} // namespace stockora
