#pragma once
class QLineEdit;

namespace stockora {

// Name boxes: a typed apostrophe shows as a backquote and a typed double quote is dropped.
void applyNameTypingRule(QLineEdit *box);
// Numeric boxes: a typed comma becomes a point.
void applyDecimalPointRule(QLineEdit *box);

} // namespace stockora
