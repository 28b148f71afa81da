/*
 * Writes rows as an HTML table report file. The file has a company heading from AppConfig, the
 * title, a header row and one row per source row, with each cell formatted by a column spec
 * "header,field,align,type". TableReport::write pulls rows one at a time from a RowReader and
 * writes through a QSaveFile, so a failed or cancelled report leaves any earlier file at that path
 * unchanged. The Database overload runs the same write inside db.readRows, and pagedRows builds a
 * RowReader that fetches keyed pages. The htmlTableReport functions then open or print the file,
 * or show the failure, and htmlTableReportFrom adds a cancellable progress dialog.
 */
#include "reports/HtmlTableReport.h"

#include "ui/HtmlText.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <cmath>
#include <memory>
#include <optional>

namespace stockora {

namespace {

const QString kHeaderCell = QStringLiteral("    <TD BGCOLOR=\"#CEE6FF\" ALIGN=\"CENTER\" VALIGN=\"MIDDLE\">");
const QString kRowCell = QStringLiteral("    <TD BGCOLOR=\"#E8F3FF\" ALIGN=\"");
const QString kCellEnd = QStringLiteral("</TD>");

TableReport::Result failed(const QString &error)
{
    TableReport::Result r;
    r.outcome = TableReport::Outcome::Failed;
    r.error = error;
    return r;
}

} // namespace

std::optional<ReportColumn> ReportColumn::parse(const QString &text)
{
    // The last three parts are taken from the end, so the header may contain commas. For example,
    // "Total, net,3,r,c" gives header "Total, net", field 3, align 'R' and type 'C'.
    QStringList parts = text.split(QLatin1Char(','));
    // At least four parts are needed, though the header part may be empty.
    if (parts.size() < 4)
        return std::nullopt;
    const QString type = parts.takeLast().trimmed();
    const QString align = parts.takeLast().trimmed();
    const QString field = parts.takeLast().trimmed();
    bool ok = false;
    const int position = field.toInt(&ok);
    // A field that is not a number or is negative, and an empty align or type, all reject the
    // spec.
    if (!ok || position < 0 || type.isEmpty() || align.isEmpty())
        return std::nullopt;
    ReportColumn c;
    c.header = parts.join(QLatin1Char(','));
    c.field = position;
    // Only the first letter of the align and type parts counts, made upper case.
    c.align = align.at(0).toUpper();
    c.type = type.at(0).toUpper();
    return c;
}

QString ReportColumn::alignment() const
{
    // 'R' gives RIGHT, 'L' gives LEFT, and any other letter gives CENTER.
    if (align == QLatin1Char('R'))
        return QStringLiteral("RIGHT");
    if (align == QLatin1Char('L'))
        return QStringLiteral("LEFT");
    return QStringLiteral("CENTER");
}

TableReport::TableReport(const AppConfig &company, const QLocale &locale)
    : m_company(company)
    , m_locale(locale)
{
}

QString TableReport::filePath(const QString &folder, const QString &title)
{
    const QString name = html::safeFileName(title);
    // A title that yields no safe file name gives an empty path, which write reports as a failure.
    if (name.isEmpty())
        return {};
    // An empty folder means the current directory.
    return QDir(folder.isEmpty() ? QStringLiteral(".") : folder).filePath(name + QStringLiteral(".html"));
}

QString TableReport::cellText(const ReportColumn &column, const QVariant &value) const
{
    // A NULL value gives an empty cell whatever the column type.
    if (!value.isValid() || value.isNull())
        return {};
    const QString plain = value.toString();
    // Only type 'C' is formatted as money; every other type shows the value's plain text.
    if (column.type != QLatin1Char('C'))
        return plain;
    if (plain.trimmed().isEmpty())
        return {};
    bool ok = false;
    const double amount = value.toDouble(&ok);
    // Text that is not a number is shown unchanged.
    if (!ok)
        return plain;
    // Stored amounts carry binary noise (0.1 + 0.2): rounded to the cent as the amount helpers do.
    const double scaled = amount * 100.0;
    // 0.1 + 0.2 gives 30.000000000000004 cents and rounds to 0.3. 2.675 is stored just under 267.5
    // cents; the 1e-6 nudge lifts it to 268, so it shows as 2.68.
    double cents = std::round(scaled + (scaled >= 0 ? 1e-6 : -1e-6)) / 100.0;
    // A tiny negative amount rounds to negative zero; assigning 0.0 removes the sign so it cannot
    // show as negative.
    if (cents == 0.0)
        cents = 0.0;
    return m_locale.toCurrencyString(cents);
}

TableReport::Result TableReport::write(const QString &title, const QString &folder, const QString &caption,
                                       const QStringList &columns, int last, const RowReader &rows,
                                       const Progress &progress) const
{
    // last is the index of the last column used, and any columns after it are ignored.
    if (last < 0 || last >= columns.size())
        return failed(QStringLiteral("The report names the columns 0 to %1, but %2 are given.").arg(last).arg(columns.size()));
    QList<ReportColumn> cols;
    // Every column up to last must parse, and the first bad one fails the report before any file
    // is opened.
    for (int i = 0; i <= last; ++i) {
        const std::optional<ReportColumn> c = ReportColumn::parse(columns.at(i));
        if (!c)
            return failed(QStringLiteral("The report column \"%1\" is not of the form header,field,align,type.").arg(columns.at(i)));
        cols << *c;
    }

    QVariantList row;
    try {
        // The first row is read before the file is made, so a source with no rows gives Empty and
        // writes no file.
        if (!rows(row))
            return Result{Outcome::Empty, {}, {}, 0};
    } catch (const DbError &e) {
        return failed(e.text());
    }

    Result result;
    result.path = filePath(folder, title);
    if (result.path.isEmpty())
        return failed(QStringLiteral("The report has no title to name its file."));
    QSaveFile file(result.path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(result.path + QStringLiteral(": ") + file.errorString());
    bool writeOk = true;
    // After the first short write, put writes nothing more; writeOk is checked once the rows end.
    auto put = [&](const QString &text) {
        if (writeOk) {
            const QByteArray bytes = html::line(text);
            writeOk = file.write(bytes) == bytes.size();
        }
    };
    // Each piece of text from the title, company, caption or cells is escaped through html::text.
    auto h = &html::text;
    const AppConfig &c = m_company;

    put(QStringLiteral("<HTML><HEAD><TITLE>") + h(title) + QStringLiteral("</TITLE></HEAD>"));
    put(QStringLiteral("<META NAME=\"AUTHOR\" CONTENT=\"Merrowgate\">"));
    put(QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#004080\" VLINK=\"#004080\" ALINK=\"#004080\">"));
    put(QStringLiteral("<H3>") + h(c.companyName) + QStringLiteral("</H3>") + h(c.address) + QStringLiteral("<BR>")
        + h(c.city) + QLatin1Char(' ') + h(c.zip) + QStringLiteral("<BR>") + h(c.country) + QStringLiteral("<BR>Phone: ")
        + h(c.phone) + QStringLiteral("  Fax: ") + h(c.fax) + QStringLiteral("<BR>"));
    put(QStringLiteral("<HR ALIGN=\"CENTER\" WIDTH=\"100%\">"));
    put(QStringLiteral("<P ALIGN=\"CENTER\"><FONT SIZE=\"+1\">") + h(title) + QStringLiteral("</FONT><BR>"));
    put(QStringLiteral("<HR ALIGN=\"CENTER\" WIDTH=\"100%\">"));
    put(QStringLiteral("<TABLE WIDTH=\"100%\" BORDER=\"0\"><CAPTION>") + h(caption) + QStringLiteral("</CAPTION>"));
    put(QStringLiteral("<TR>"));
    for (const ReportColumn &col : cols)
        put(kHeaderCell + h(col.header) + kCellEnd);
    put(QStringLiteral("</TR>"));

    QString error;
    try {
        do {
            put(QStringLiteral("<TR>"));
            for (const ReportColumn &col : cols) {
                // A column naming a field past the end of the row stops the whole report with an
                // error. The break leaves the cell loop, and the check below leaves the row loop.
                if (col.field >= row.size()) {
                    error = QStringLiteral("The report column \"%1\" names the field %2, but the source has %3 fields.")
                                .arg(col.header)
                                .arg(col.field)
                                .arg(row.size());
                    break;
                }
                put(kRowCell + col.alignment() + QStringLiteral("\" VALIGN=\"MIDDLE\">") + h(cellText(col, row.at(col.field)))
                    + kCellEnd);
            }
            if (!error.isEmpty())
                break;
            put(QStringLiteral("</TR>"));
            ++result.rows;
            // Progress is asked every ProgressStep rows. A false answer discards the file and
            // returns Cancelled with the rows written so far.
            if (progress && result.rows % ProgressStep == 0 && !progress(result.rows)) {
                file.cancelWriting();
                return Result{Outcome::Cancelled, {}, {}, result.rows};
            }
        } while (writeOk && rows(row));
    } catch (const DbError &e) {
        error = e.text();
    }
    if (error.isEmpty() && writeOk) {
        // A closing row of dot cells, one per column, is written only when the report succeeded.
        put(QStringLiteral("<TR>"));
        for (int i = 0; i < cols.size(); ++i)
            put(kHeaderCell + QLatin1Char('.') + kCellEnd);
        put(QStringLiteral("</TR>"));
        put(QStringLiteral("</TABLE>"));
        put(QStringLiteral("</BODY>"));
        put(QStringLiteral("</HTML>"));
    }
    // A failed write is reported with the file's own error text.
    if (error.isEmpty() && !writeOk)
        error = result.path + QStringLiteral(": ") + file.errorString();
    if (!error.isEmpty()) {
        // Cancelling the QSaveFile discards the temporary output, so the target path is not
        // touched.
        file.cancelWriting();
        return failed(error);
    }
    // Only commit puts the finished file at the target path.
    if (!file.commit())
        return failed(result.path + QStringLiteral(": ") + file.errorString());
    // A last call reports the full row count, which may not be a multiple of ProgressStep.
    if (progress)
        progress(result.rows);
    result.outcome = Outcome::Written;
    return result;
}

TableReport::Result TableReport::write(const QString &title, const QString &folder, const QString &caption,
                                       const QStringList &columns, int last, Database &db, const QString &sql,
                                       const QVariantList &params, const Progress &progress) const
{
    std::optional<Result> written;
    try {
        // The rows come as the engine reads them best: a file steps through them, a server
        // hands them over a page at a time inside a transaction.
        db.readRows(sql, params, [&](const RowReader &next) {
            // The write runs with the reader that readRows hands over, and its result is kept
            // outside the callback.
            written = write(title, folder, caption, columns, last, next, progress);
            // A failed read spoilt a server's transaction: it is rolled back.
            if (written->outcome == Outcome::Failed)
                throw DbError(DbError::Other, written->error);
        });
    } catch (const DbError &e) {
        // When the throw came from the callback, the inner failure is returned with its own
        // message.
        return written && written->outcome == Outcome::Failed ? *written : failed(e.text());
    }
    // A readRows call that never ran the callback ends as a failure.
    return written ? *written : failed(QStringLiteral("The report read no rows."));
}

RowReader pagedRows(Database &db, const QString &pageSql, const QVariantList &params, int keyField,
                    const QVariant &firstKey, int pageSize)
{
    // page buffers one fetched page, next is the index of the next row in it, last is the key the
    // next page starts after, and more turns false after a short page.
    struct State
    {
        QList<QVariantList> page;
        qsizetype next = 0;
        QVariant last;
        bool more = true;
    };
    // Shared, so every copy of the returned reader steps through the same pages.
    auto state = std::make_shared<State>();
    state->last = firstKey;
    // db is held by reference and must outlive the reader.
    return [&db, pageSql, params, keyField, pageSize, state](QVariantList &row) {
        if (state->next >= state->page.size()) {
            if (!state->more)
                return false;
            state->page.clear();
            state->next = 0;
            // The last two bound values are the last key and the page size, after the caller's
            // params. The first page uses firstKey.
            QSqlQuery q = db.exec(pageSql, QVariantList(params) << state->last << pageSize);
            const int n = q.record().count();
            // A key position outside the page's columns is a malformed source, checked on every
            // fetch.
            if (keyField < 0 || keyField >= n)
                throw DbError(DbError::MalformedSource,
                              QStringLiteral("The report's key names the field %1, but the source has %2 fields.").arg(keyField).arg(n));
            while (q.next()) {
                QVariantList r;
                r.reserve(n);
                for (int i = 0; i < n; ++i)
                    r << q.value(i);
                state->page << r;
            }
            // With pageSize 500, a page of 230 rows sets more to false, so the call after its last
            // row returns false without another query. A full page of 500 leads to one more fetch,
            // and that fetch returning nothing also ends the rows.
            state->more = state->page.size() >= pageSize;
            if (state->page.isEmpty())
                return false;
            // The key field of the page's last row is the key the next page starts after.
            state->last = state->page.last().at(keyField);
        }
        row = state->page.at(state->next++);
        return true;
    };
}

namespace {

TableReport::Result finish(TableReport::Result r, bool print, const Services &services, const std::function<void()> &written)
{
    // The window that showed the writing goes before anything is said or opened: a message
    // under a progress window that is still up is never seen.
    if (written)
        written();
    switch (r.outcome) {
    case TableReport::Outcome::Written: {
        // Print hands the file to the shell's printer; otherwise it is opened as a local file URL.
        const bool done = print ? services.shell->printFile(r.path) : services.shell->openUrl(QUrl::fromLocalFile(r.path));
        // Even when opening or printing fails, the message gives the path the report was written
        // to.
        if (!done)
            services.prompter->message(QStringLiteral("The report was written to ") + QDir::toNativeSeparators(r.path)
                                       + (print ? QStringLiteral(" but could not be printed.") : QStringLiteral(" but could not be opened.")));
        break;
    }
    case TableReport::Outcome::Failed:
        // Only a failure is told. Empty and Cancelled stay quiet.
        services.prompter->message(r.error, Prompter::Buttons::Ok, Prompter::Icon::None);
        break;
    case TableReport::Outcome::Empty:
    case TableReport::Outcome::Cancelled:
        break;
    }
    return r;
}

} // namespace

TableReport::Result htmlTableReport(Database &db, const QString &sql, const QVariantList &params,
                                    const QString &title, const QString &folder, const QString &caption,
                                    const QStringList &columns, qint16 last, bool print, const AppConfig &company,
                                    const Services &services, const TableReport::Progress &progress,
                                    const std::function<void()> &written)
{
    return finish(TableReport(company).write(title, folder, caption, columns, last, db, sql, params, progress), print,
                  services, written);
}

TableReport::Result htmlTableReport(const RowReader &rows, const QString &title, const QString &folder,
                                    const QString &caption, const QStringList &columns, qint16 last, bool print,
                                    const AppConfig &company, const Services &services,
                                    const TableReport::Progress &progress, const std::function<void()> &written)
{
    return finish(TableReport(company).write(title, folder, caption, columns, last, rows, progress), print, services,
                  written);
}

TableReport::Result htmlTableReportFrom(QWidget *over, const QString &label, const RowReader &rows, const QString &title,
                                        const QString &folder, const QString &caption, const QStringList &columns,
                                        qint16 last, bool print, const AppConfig &company, const Services &services)
{
    // A range of 0 to 0 shows a busy bar, and the dialog appears only when writing lasts over a
    // second.
    QProgressDialog progress(label, QStringLiteral("Cancel"), 0, 0, over);
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    return htmlTableReport(
        rows, title, folder, caption, columns, last, print, company, services,
        [&progress, &label](qint64 written) {
            // The label gains the running count, for example "Writing 500 items" for the label
            // "Writing".
            progress.setLabelText(QStringLiteral("%1 %2 items").arg(label).arg(written));
            progress.setValue(0);
            // Events are handled here so that a click on Cancel is seen before the next rows.
            QApplication::processEvents();
            return !progress.wasCanceled();
        },
        [&progress] { progress.reset(); });
}

} // namespace stockora
