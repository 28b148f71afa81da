/*
 * Builds the "Stock at a Date" dialog and turns its choices into a paged HTML report. The
 * constructor caps the day box at today and fills the category list through StockSummary. It also
 * writes a note on how far the move history reaches, and shows a read error there instead when one
 * occurs. report() checks the typed day and takes the category, where entry 0 means all. It hands
 * StockAtDate's query, leading parameters and columns to the HTML table writer, which opens or
 * prints the result. An empty result is reported in a message box when a prompter is present.
 */
#include "products/StockAtDateWindow.h"

#include "products/StockAtDate.h"
#include "products/StockSummary.h"
#include "reports/HtmlTableReport.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

StockAtDateWindow::StockAtDateWindow(Database &db, const Services &services, const AppConfig &company, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_services(services)
    , m_company(company)
{
    setWindowTitle(StockAtDate::title());
    setAttribute(Qt::WA_DeleteOnClose);
    // The clock seam supplies today when one is given, otherwise the system date is used. The cap,
    // the start date and the shown date all come from this one value.
    const QDate today = services.clock ? services.clock->today() : QDate::currentDate();

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    dayEdit = new DateBox(this);
    // Tomorrow has no level yet; today's end is today's level. The box still lets a later day
    // be typed whole, and report() refuses it, rather than dropping digits as they come.
    dayEdit->setMaximumDate(today);
    dayEdit->setStartDate(today);
    dayEdit->setDate(today);
    categoryList = new QComboBox(this);
    categoryList->addItem(allCategoriesText());
    // Holds the text of whichever read fails. The history read comes second, so if both fail the
    // note shows the history's error. The category list then holds only the all-categories entry.
    QString unreadable;
    try {
        StockSummary lists(db);
        categoryList->addItems(lists.categories());
    } catch (const DbError &e) {
        unreadable = e.text();
    }
    categoryList->setMinimumContentsLength(20);
    auto *dayLabel = new QLabel(QStringLiteral("&End of day:"), this);
    dayEdit->setLabel(dayLabel);
    auto *categoryLabel = new QLabel(QStringLiteral("C&ategory:"), this);
    categoryLabel->setBuddy(categoryList);
    grid->addWidget(dayLabel, 0, 0);
    grid->addWidget(dayEdit, 0, 1);
    grid->addWidget(categoryLabel, 1, 0);
    grid->addWidget(categoryList, 1, 1);
    layout->addLayout(grid);

    historyNote = new QLabel(this);
    historyNote->setTextFormat(Qt::PlainText);
    historyNote->setWordWrap(true);
    QDate start;
    try {
        start = StockAtDate::historyStart(db);
    } catch (const DbError &e) {
        unreadable = e.text();
    }
    // An error wins over the date. An invalid start means StockMoves has no rows, since MIN over
    // none gives no date.
    if (!unreadable.isEmpty())
        historyNote->setText(QStringLiteral("The stock history cannot be read:\n") + unreadable);
    else if (!start.isValid())
        historyNote->setText(QStringLiteral("No stock move is recorded yet: every level is today's."));
    else
        historyNote->setText(QStringLiteral("The stock history starts on %1: a day before it shows the level the history "
                                            "started from.")
                                 .arg(start.toString(Qt::ISODate)));
    layout->addWidget(historyNote);

    auto *buttons = new QHBoxLayout;
    htmlButton = new QPushButton(QStringLiteral("&HTML Report"), this);
    printButton = new QPushButton(QStringLiteral("&PRINT"), this);
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    // Enter writes the HTML report. The other two buttons are kept from taking over as default
    // when they get the focus.
    htmlButton->setDefault(true);
    printButton->setAutoDefault(false);
    closeButton->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(htmlButton);
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(htmlButton, &QPushButton::clicked, this, [this] { report(false); });
    connect(printButton, &QPushButton::clicked, this, [this] { report(true); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    dayEdit->setFocus(Qt::OtherFocusReason);
}

void StockAtDateWindow::refuseDay(const QString &problem)
{
    if (m_services.prompter)
        m_services.prompter->message(problem, Prompter::Buttons::Ok, Prompter::Icon::Warning, StockAtDate::title());
    // The day text is left selected, so the next typing replaces the refused text.
    dayEdit->setFocus(Qt::OtherFocusReason);
    dayEdit->selectAll();
}

void StockAtDateWindow::report(bool print)
{
    // A false result means the text is no day; the box's problem() text gives the reason.
    if (!dayEdit->takeText()) {
        refuseDay(dayEdit->problem());
        return;
    }
    const QDate day = dayEdit->date();
    // The maximum is today as set in the constructor. The box accepts a later day, so it is
    // refused here: with today 2026-03-10, typing 2026-03-11 gives the message and no report.
    if (day > dayEdit->maximumDate()) {
        refuseDay(QStringLiteral("A day after today cannot be chosen."));
        return;
    }
    // Entry 0 is the all-categories item. The empty category makes StockAtDate leave out both the
    // Category filter and its parameter.
    const QString category = categoryList->currentIndex() > 0 ? categoryList->currentText() : QString();
    // The column argument is the count less one: eight report columns give 7.
    const TableReport::Result result = htmlTableReportFrom(
        this, QStringLiteral("Writing the report..."),
        pagedRows(m_db, StockAtDate::reportSql(category), StockAtDate::reportParams(day, category), 0, 0),
        StockAtDate::title(), ProgramFolder::path(), StockAtDate::caption(day, category), StockAtDate::reportColumns(),
        qint16(StockAtDate::reportColumns().size() - 1), print, m_company, m_services);
    // Only the Empty outcome is answered here, with wording that depends on whether a category was
    // chosen.
    if (result.outcome == TableReport::Outcome::Empty && m_services.prompter)
        m_services.prompter->message(category.isEmpty() ? QStringLiteral("There are no items to report.")
                                                        : QStringLiteral("The category %1 has no items.").arg(category),
                                     Prompter::Buttons::Ok, Prompter::Icon::Information, StockAtDate::title());
}

} // namespace stockora
