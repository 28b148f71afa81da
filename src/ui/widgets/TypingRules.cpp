/*
 * Hooks a line edit's textEdited signal so that each edit by the operator is rewritten through a
 * rule function. The cursor is moved back by the number of characters the rule removed before it.
 */
#include "ui/widgets/TypingRules.h"

#include "store/Values.h"

#include <QLineEdit>

namespace stockora {

namespace {
void rewriteAsTyped(QLineEdit *box, QString (*rule)(const QString &))
{
    QObject::connect(box, &QLineEdit::textEdited, box, [box, rule](const QString &text) {
        const QString clean = rule(text);
        // Text the rule leaves unchanged is not reset, so the cursor and the edit history stay
        // untouched.
        if (clean == text)
            return;
        // Keep the cursor where the operator was typing, less any dropped characters.
        const int cursor = box->cursorPosition() - int(text.left(box->cursorPosition()).size()
                                                        - rule(text.left(box->cursorPosition())).size());
        box->setText(clean);
        box->setCursorPosition(cursor);
        // QLineEdit::setText clears the modified flag, so it is set again here.
        box->setModified(true);
    });
}
} // namespace

void applyNameTypingRule(QLineEdit *box)
{
    rewriteAsTyped(box, &cleanTypedName);
}

void applyDecimalPointRule(QLineEdit *box)
{
    rewriteAsTyped(box, &commaToPoint);
}

} // namespace stockora
