#pragma once
#include "store/Settings.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace stockora {

class Database;

// The purchase summary: the saved queries that total the orders of a period (the single Init
// row's StartDate and EndDate), the texts their grids show and the "PO Summary.html" page.
class PurchaseReports
{
public:
    // Which date puts an order into the period; the index of the report selector's entry.
    enum class Basis { OrderDate = 0, Received = 1 };
    // The four sources, numbered as the tab numbers them.
    enum Source { ByVendor = 0, Totals = 1, ByItem = 2, ItemTotals = 3, SourceCount = 4 };

    struct Table
    {
        QStringList columns;
        QList<QVariantList> rows;
    };
    struct Summary
    {
        Basis basis = Basis::OrderDate;
        Table sources[SourceCount];
        const Table &operator[](Source s) const { return sources[s]; }
    };
    struct Period
    {
        QDate from, to; // null while the Init row holds no date
    };

    PurchaseReports(Database &db, const AppConfig &config);

    static QString fileName() { return QStringLiteral("PO Summary.html"); }
    static QStringList selectorEntries() { return {QStringLiteral("Order Date"), QStringLiteral("Received")}; }
    static QString sourceName(Basis basis, Source source);
    static QString gridCaption(Source source);
    static QStringList gridHeaders(Source source);

    // ---- the period ----
    Period period() const;
    // Each date picker writes only its own field.
    void setStartDate(const QDate &date);
    void setEndDate(const QDate &date);
    // An empty date of a fresh database becomes today, so that what the pickers show is the
    // period the queries read.
    Period ensurePeriod(const QDate &today);

    // ---- the figures ----
    Summary read(Basis basis) const;

    // Texts as the grids show them: money in the regional currency format, quantities and
    // counts as numbers, nothing for an empty value.
    QString shownText(Source source, int column, const QVariant &value) const;
    QStringList shownRow(Source source, const QVariantList &row) const;
    QString currency(const QVariant &value) const;

    // ---- the page ----
    // The lines of "PO Summary.html", without line ends.
    QStringList pageLines(const Summary &summary, const Period &period) const;
    // The page as it is written: every line ends with CR LF; characters beyond ASCII are
    // written as character references so any browser reads the file the same way.
    QByteArray page(const Summary &summary, const Period &period) const;
    // Reads the figures of the chosen basis and the period and replaces the file in the
    // program folder. Returns the file's path, or an empty text with the reason in *error.
    QString writeSummaryFile(Basis basis, QString *error) const;

    // Regional formats: the system's unless the program chose another default locale.
    void setLocale(const QLocale &locale) { m_locale = locale; }
    const QLocale &locale() const { return m_locale; }

    // '<', '>' and '&' of a value as HTML text; a tab or line break becomes a blank and other
    // control characters are dropped.
    static QString htmlText(const QString &value);

private:
    Table readSource(const QString &name) const;
    QString shortDate(const QDate &date) const;
    QString number(const QVariant &value) const;

    Database &m_db;
    AppConfig m_config;
    QLocale m_locale;
};

} // namespace stockora
