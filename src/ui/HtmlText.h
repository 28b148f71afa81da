#pragma once
// What the HTML writers share (item sheet, table reports, PO summary page): values made into HTML text, lines written with
// CR LF, and file names made from data.
#include <QByteArray>
#include <QString>

namespace stockora::html {

// A value as HTML text: '&', '<', '>' and '"' as character entities, so a value never becomes
// markup (nor leaves an attribute); a tab or line break becomes a blank and other control
// characters are dropped, so a value stays one piece of its line.
QString text(const QString &value);
// The same, keeping the value's own line breaks as "<BR>" (a multi-line note).
QString multiLineText(const QString &value);

// One line as it is written: ASCII as it stands (a template's own CR and LF included),
// every other character as a numeric character reference, so any browser reads the file the
// same way whatever its encoding guess; then CR LF.
QByteArray line(const QString &text);

// A file name made from data (an item name, a report title): path separators, the characters
// file systems refuse (: * ? " < > |), control characters and leading dots (a hidden file, the
// folder above) become '_', and a long name is shortened (within 240 bytes, never half a
// character), so the file always lands, visible, in the folder meant. An empty name gives an
// empty text.
QString safeFileName(const QString &name);

} // namespace stockora::html
