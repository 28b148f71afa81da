/*
 * Helpers for reading an older SQLite source through SQLite's C API: a column as text, a prepared
 * statement finalized with its owner, identifier quoting, and the check that text in a number
 * column is a plain finite decimal. firstNotANumber runs numberInText over a row's number columns,
 * and notANumber turns what it finds into the message that refuses the group.
 */
#include "store/SourceFile.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cmath>

namespace stockora::sourcefile {

QString text(sqlite3_stmt *st, int column)
{
    // The length comes from sqlite3_column_bytes, read after the text as SQLite requires, so the
    // string is not cut at a NUL.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, column)),
                             sqlite3_column_bytes(st, column));
}

Statement::Statement(sqlite3 *db, const QString &sql)
{
    // A failed prepare leaves st null; nothing is thrown, so callers test the Statement as a bool.
    sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
}

Statement::~Statement() { sqlite3_finalize(st); }

QString quoted(const QString &name)
{
    // Each inner quote is doubled: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool isNumberType(const QString &declared)
{
    return declared == QLatin1String("INTEGER") || declared == QLatin1String("MONEY") || declared == QLatin1String("DOUBLE")
        || declared == QLatin1String("BOOLEAN") || declared == QLatin1String("REAL") || declared == QLatin1String("NUMERIC");
}

std::optional<double> numberInText(const QString &t)
{
    // Only digits with an optional sign, point and exponent: "1e5" and ".5" pass, "0x10", "1,5"
    // and "inf" do not.
    static const QRegularExpression plain(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?\s*$)"));
    if (!plain.match(t).hasMatch())
        return std::nullopt;
    const double d = t.trimmed().toDouble();
    // "1e400" matches but overflows to infinity and is refused.
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

qsizetype firstNotANumber(sqlite3_stmt *st, int first, qsizetype count, QString *value)
{
    for (qsizetype i = 0; i < count; ++i) {
        const int c = first + int(i);
        const int type = sqlite3_column_type(st, c);
        // Integers, reals and nulls are numbers or empty already; only text and bytes are looked
        // at.
        if (type != SQLITE_TEXT && type != SQLITE_BLOB)
            continue;
        *value = text(st, c);
        // An empty text passes, as the import treats it as an empty value.
        if (!value->isEmpty() && !numberInText(*value))
            return i;
    }
    return -1;
}

QString notANumber(const QString &table, const QString &row, const QString &field, const QString &value)
{
    return QStringLiteral("The table %1, row %2: the field %3 holds \"%4\", which is not a number. Nothing of this group was "
                          "imported.")
        .arg(table, row, field, value.left(40));
}

} // namespace stockora::sourcefile
