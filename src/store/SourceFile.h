#pragma once
// Reading an older database file of the program (a SQLite file) with SQLite itself: what the
// import's checks and its copy into this database's tables share.
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace stockora::sourcefile {

// A column of the current row as text.
QString text(sqlite3_stmt *st, int column);

// A prepared statement, finalized when it goes; false when it could not be prepared.
struct Statement
{
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    explicit operator bool() const { return st != nullptr; }
};

// A name as a quoted identifier.
QString quoted(const QString &name);

// The layout's number columns (counts, amounts, switches); a date is kept as text.
bool isNumberType(const QString &declared);

// A text that both engines take as a number in a number column: a plain decimal number, with
// spaces around it at most.
std::optional<double> numberInText(const QString &t);

// Among `count` columns of the current row from `first` on (number columns), the first holding
// a text that is no number (an empty text counts as none): its place among them, its text in
// *value; -1 when there is none.
qsizetype firstNotANumber(sqlite3_stmt *st, int first, qsizetype count, QString *value);

// The refusal of a group whose source holds text where a number belongs: the table, the row (its
// key), the field and the start of the text.
QString notANumber(const QString &table, const QString &row, const QString &field, const QString &value);

} // namespace stockora::sourcefile
