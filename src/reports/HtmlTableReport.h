#pragma once
// The table report: one record source written as an HTML table under the company's header,
// driven by a list of column descriptions, then opened in the browser or printed. The stock
// report is one; any window that lists rows can hand its query over.
#include "store/Seams.h"
#include "store/Settings.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>

class QWidget;

namespace stockora {

class Database;

// One column, from its description "Header,field,align,type": field is the 0-based
// position in the record source; align "L" left, "R" right, any other letter centre; type
// "C" currency in the regional format, any other letter the value as it stands. A header may
// itself hold commas: the last three parts are field, align and type.
struct ReportColumn
{
    QString header;
    int field = 0;
    QChar align;
    QChar type;
    // Empty when the text is not of that shape.
    static std::optional<ReportColumn> parse(const QString &text);
    // "RIGHT", "LEFT" or "CENTER".
    QString alignment() const;
};

// The rows of a record source one at a time: fills row with the fields by position and returns
// true, or returns false after the last row. May throw DbError.
using RowReader = std::function<bool(QVariantList &row)>;

// The rows of a query read a page at a time by a key, holding nothing between pages: on a
// shared file, other workstations write while a long report is written (a single query would
// keep its read lock to the last row). pageSql selects the rows after a key value in key order;
// its last two ? marks take the key of the last row read (firstKey before the first page) and
// the page size, and params fill the marks before them. keyField is the key's position in the
// row; the key must be unique, e.g.
//   "SELECT * FROM Parts WHERE Category = ? AND PartID > ? ORDER BY PartID LIMIT ?", key 0, first 0.
RowReader pagedRows(Database &db, const QString &pageSql, const QVariantList &params, int keyField,
                    const QVariant &firstKey, int pageSize = 1000);

class TableReport
{
public:
    enum class Outcome {
        Written,   // the file is there
        Empty,     // the source had no rows: no file
        Cancelled, // the progress call said stop: no file
        Failed,    // error says why: no file
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QString path;  // the written file
        QString error; // why it failed
        qint64 rows = 0;
    };
    // Told the rows written so far, every ProgressStep rows and once at the end; returning
    // false stops the report (a progress window's Cancel).
    using Progress = std::function<bool(qint64 rowsWritten)>;
    static constexpr int ProgressStep = 1000;

    // company: the setup tab's company lines. locale: the regional currency format (the
    // system's unless the program set another default).
    explicit TableReport(const AppConfig &company, const QLocale &locale = QLocale());

    // Writes title + ".html" (a title made safe for a file name) into folder, replacing a file
    // of that name, with the columns 0 to last of columns. The rows are written as they are
    // read: a source of any size takes constant memory. An empty source writes nothing; a
    // failure or a cancel writes nothing either (an older file of that name is replaced only
    // by a complete report).
    Result write(const QString &title, const QString &folder, const QString &caption, const QStringList &columns,
                 int last, const RowReader &rows, const Progress &progress = {}) const;
    // The rows of a query (with ? marks for params), read as they come: stepped on a file,
    // through a cursor a page at a time on a server.
    Result write(const QString &title, const QString &folder, const QString &caption, const QStringList &columns,
                 int last, Database &db, const QString &sql, const QVariantList &params = {},
                 const Progress &progress = {}) const;

    // A cell's text before escaping: a "C" column in the currency format (an empty field gives
    // an empty cell), any other the value as it stands.
    QString cellText(const ReportColumn &column, const QVariant &value) const;
    // The path title + ".html" takes in folder.
    static QString filePath(const QString &folder, const QString &title);

private:
    AppConfig m_company;
    QLocale m_locale;
};

// The whole command as the windows use it: writes the report of the query's rows into folder
// and then prints it (print set) or opens it in the browser. An empty source does nothing and
// says nothing; a failure shows its description (OK button, no icon). `written` is called once
// the writing is over, before anything is shown (the caller's progress window goes then).
// Returns what happened.
TableReport::Result htmlTableReport(Database &db, const QString &sql, const QVariantList &params,
                                    const QString &title, const QString &folder, const QString &caption,
                                    const QStringList &columns, qint16 last, bool print,
                                    const AppConfig &company, const Services &services,
                                    const TableReport::Progress &progress = {},
                                    const std::function<void()> &written = {});
// The same over rows read otherwise (pagedRows(), or rows already at hand).
TableReport::Result htmlTableReport(const RowReader &rows, const QString &title, const QString &folder,
                                    const QString &caption, const QStringList &columns, qint16 last, bool print,
                                    const AppConfig &company, const Services &services,
                                    const TableReport::Progress &progress = {},
                                    const std::function<void()> &written = {});

// The same from a window: a progress window over `over` after a second ("<label> N items", with
// Cancel, titled with the report's title), gone before anything is shown.
TableReport::Result htmlTableReportFrom(QWidget *over, const QString &label, const RowReader &rows, const QString &title,
                                        const QString &folder, const QString &caption, const QStringList &columns,
                                        qint16 last, bool print, const AppConfig &company, const Services &services);

} // namespace stockora
