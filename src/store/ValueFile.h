#pragma once
#include <QString>
#include <QStringList>

namespace stockora {

// The comma-and-line value format of "Rivazurod.ini", "tax.ini", "Inpos.ini" and the update
// manifest: text values between double quotes (commas allowed, never a double quote), numbers
// as bare decimal text, values separated by commas or line ends, lines ended by CR LF.
namespace ValueFile {

// Every value in order, quotes removed, blanks around bare values skipped.
QStringList parse(const QString &content);
// The values of each line separately (Inpos.ini reads line by line).
QList<QStringList> parseLines(const QString &content);

// The largest settings file read, and the longest value a settings file may hold.
constexpr qint64 MaxFileBytes = 64 * 1024;
constexpr int MaxValueLength = 1024;

// Whether bytes are text lines as these files hold them: no control character but the tab and
// the line ends. where (when given) is the offset of the first byte that is not.
bool isText(const QByteArray &bytes, qsizetype *where = nullptr);

// Reads a file; false when it is missing, unreadable, larger than MaxFileBytes or not text
// lines (error says which and why).
bool read(const QString &path, QString *content, QString *error = nullptr);

// One value as written in a file.
QString quoted(const QString &text);
QString number(double value);

// Writes the lines, each ended by CR LF, replacing the file in one step so that a failure
// halfway never leaves a cut-off settings file behind.
bool write(const QString &path, const QStringList &lines, QString *error = nullptr);

} // namespace ValueFile
} // namespace stockora
