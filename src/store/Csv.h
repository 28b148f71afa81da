#pragma once
// Comma-separated values as spreadsheets write them: quoted fields may hold the separator,
// doubled quotes and line breaks; UTF-8 with or without a byte-order mark; the separator (comma
// or semicolon) is the one the header line uses outside quotes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace stockora::csv {

class Reader
{
public:
    // The bytes stay the caller's and must outlive the reader.
    explicit Reader(QByteArrayView bytes);

    char separator() const { return m_separator; }
    // The next record's fields into `fields`; false at the end of the bytes or on an error
    // (then error() tells which). A blank line is no record. Records are counted from 1 (the
    // header), as a spreadsheet numbers its rows.
    bool next(QStringList &fields);
    int record() const { return m_record; }
    const QString &error() const { return m_error; }
    // How far the reading is, 0 to 1.
    double done() const { return m_bytes.isEmpty() ? 1.0 : double(m_at) / double(m_bytes.size()); }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    char m_separator = ',';
    int m_record = 0;
    QString m_error;
    QByteArray m_field;
};

// One record as a line: a field is quoted when it holds the separator, a quote, a line break or
// leading or trailing spaces (which a reader would otherwise drop); ends with CR LF.
void appendRecord(QByteArray &out, const QStringList &fields, char separator = ',');

// A number as a sheet writes it: a decimal point or a decimal comma, thousands apart by the
// other mark or a space; spaces around are ignored. None for anything else (an empty text
// included).
std::optional<double> number(QStringView text);

// Whether the bytes are valid UTF-8 (a byte-order mark at the start allowed).
bool isUtf8(QByteArrayView bytes);

// A header as it is matched: letters of any case, spaces and underscores ignored.
QString headerKey(const QString &header);

} // namespace stockora::csv
