#pragma once
// The point-of-sale bench register: "BenchRegister.mdb", the file an outside bench program
// writes its counter sales into, beside "GL.mdb" in the database folder. This class reads it
// (the lines for the grid and the page, the administrator password) and imports it: every
// bench invoice becomes a paid sale order with its lines, stock follows, and the imported
// bench rows go. The window "   POS Bench Register" (BenchRegisterWindow) drives it.
#include "store/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <stdexcept>

namespace stockora {

// A refusal the operator reads as it stands: the bench file cannot be used, or an import
// found a bench line it cannot book. Nothing was changed when one is thrown.
class BenchError : public std::runtime_error
{
public:
    explicit BenchError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

class BenchRegister
{
public:
    static constexpr char FileName[] = "BenchRegister.mdb";
    static constexpr char HtmlFileName[] = "BenchRegister.html";
    // Per-user setting: "1" (also when missing) lets an import drive stock below zero.
    static constexpr char NegativeSetting[] = "Enabled Negative quantity";
    static bool negativeAllowed();
    static void setNegativeAllowed(bool allowed);

    // main is the open "GL.mdb" (or the server database); benchPath the bench program's file.
    BenchRegister(Database &main, const QString &benchPath);
    ~BenchRegister();
    BenchRegister(const BenchRegister &) = delete;
    BenchRegister &operator=(const BenchRegister &) = delete;

    QString benchPath() const { return m_benchPath; }

    // Opens the bench file and checks that it holds the bench register's three tables with
    // their fields. Throws BenchError (missing, not a database, another layout, unreadable).
    void open();
    bool isOpen() const;
    void close();

    // Whether typed is the administrator password the bench program keeps in Post (the row
    // 'admin'), compared exactly as stored and in a time that does not depend on where the two
    // differ. Throws BenchError when the file has no administrator row.
    bool passwordMatches(const QString &typed);
    static bool sameSecret(const QString &a, const QString &b);

    // Every bench line in table order, the twelve fields in their stored order.
    QList<QVariantList> lines();
    static QStringList fieldNames();
    // A field's value as the grid shows it and the page prints it.
    static QString cellText(int field, const QVariant &value);
    // The captions of the page's header cells, one per field.
    static QStringList htmlCaptions();

    // "BenchRegister.html": the page, CR LF line ends, every cell text as HTML text (markup
    // escaped, characters beyond ASCII as character references: see ui/HtmlText.h).
    static QByteArray htmlPage(const QList<QStringList> &cells, const QString &dateText);
    // Deletes an old file and writes the page; false with the reason when it cannot.
    static bool writeHtml(const QString &path, const QList<QStringList> &cells, const QString &dateText,
                          QString *error);

    struct Outcome {
        int orders = 0;
        int lines = 0;
        int linesLeft = 0;  // written by the bench program while the import ran: the next one takes them
        int totalsLeft = 0; // invoice totals no imported line belonged to
    };
    // done/total bench lines: 0 once the lines are read and the writing begins, now and then
    // while it goes on, total when everything landed.
    using Progress = std::function<void(qint64 done, qint64 total)>;
    // Imports every bench line present when it starts, in one transaction of the main
    // database: a failure leaves no order, line or stock change, and the bench file as it
    // was (BenchError for a line it cannot book, DbError from an engine). Rows the bench
    // program adds meanwhile stay in the bench file. A sale ("+") lowers stock by its
    // quantity, a return puts its quantity back; with negativeAllowed false a sale stops at 0.
    // Throws BenchCommitError when the orders landed but the bench file could not be emptied.
    Outcome import(bool negativeAllowed, const Progress &progress = {});

    // Messages.
    static QString missingMessage(const QString &path);
    static QString foreignMessage(const QString &path, const QString &reason);
    static QString shapeMessage(const QString &path, const QString &table, const QString &field);
    static QString noAdminMessage();
    static QString notImportedMessage(const QString &reason);
    static QString notEmptiedMessage(const QString &reason);
    static QString linesLeftMessage(int lines);

private:
    Database &m_main;
    QString m_benchPath;
    std::unique_ptr<Database> m_bench;
};

// The orders are in "GL.mdb" but the bench file kept its rows: the next import would book
// them again.
class BenchCommitError : public BenchError
{
public:
    using BenchError::BenchError;
};

} // namespace stockora
