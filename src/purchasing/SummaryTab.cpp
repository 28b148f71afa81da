/*
 * Shows purchase totals for a period in four read-only grids, each with its own model. The report
 * selector picks the basis (order date or received date), and the two date pickers edit the period
 * stored by PurchaseReports. refresh makes sure a period exists, shows it in the pickers and then
 * reads all four sources. A date edited by the user is written through PurchaseReports before the
 * grids are read again, while dates set from code are guarded so they are not written back. The
 * HTML and print buttons write the summary page to a file and hand its path to the shell.
 */
#include "purchasing/SummaryTab.h"

#include "store/Database.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace stockora {

// A read-only grid of the texts PurchaseReports shows for one source.
class SummaryGridModel : public QAbstractTableModel
{
public:
    // The headers are fixed per source when the model is built; only the rows change.
    SummaryGridModel(PurchaseReports::Source source, QObject *parent)
        : QAbstractTableModel(parent)
        , m_source(source)
        , m_headers(PurchaseReports::gridHeaders(source))
    {
    }

    void reset(const PurchaseReports &reports, const PurchaseReports::Table &table)
    {
        beginResetModel();
        m_rows.clear();
        m_rows.reserve(table.rows.size());
        for (const QVariantList &row : table.rows)
            m_rows << reports.shownRow(m_source, row);
        endResetModel();
    }

    // A flat table: a valid parent has no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_headers.size()); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows past the end, and cells past a row's texts, give an empty value.
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return m_rows.at(index.row()).value(index.column());
        if (role == Qt::TextAlignmentRole) {
            // Only the first column of the vendor and item grids holds a name and is left-aligned;
            // every other cell is a right-aligned figure.
            const bool named = index.column() == 0
                               && (m_source == PurchaseReports::ByVendor || m_source == PurchaseReports::ByItem);
            return int((named ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_headers.value(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    PurchaseReports::Source m_source;
    QStringList m_headers;
    QList<QStringList> m_rows;
};

namespace {

// The regional short date, with the year in full: a period typed as "26" could mean 1926.
QString pickerFormat()
{
    // Example: a short format "M/d/yy" becomes "M/d/yyyy"; one that already has "yyyy" stays as it
    // is.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The wait cursor is restored when the scope ends, even if the work in it throws.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

SummaryTab::SummaryTab(Database &db, const Services &services, const AppConfig &config, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_reports(db, config)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto *bar = new QHBoxLayout;
    reportSelector = new QComboBox(this);
    reportSelector->addItems(PurchaseReports::selectorEntries());
    reportSelector->setCurrentIndex(0);
    reportSelector->setAccessibleName(QStringLiteral("Report by"));
    auto *fromLabel = new QLabel(QStringLiteral("From"), this);
    fromDate = new QDateEdit(this);
    fromDate->setCalendarPopup(true);
    fromDate->setDisplayFormat(pickerFormat());
    fromLabel->setBuddy(fromDate);
    auto *toLabel = new QLabel(QStringLiteral("To"), this);
    toDate = new QDateEdit(this);
    toDate->setCalendarPopup(true);
    toDate->setDisplayFormat(pickerFormat());
    toLabel->setBuddy(toDate);
    htmlButton = new QPushButton(QStringLiteral("HTML Report"), this);
    printButton = new QPushButton(QStringLiteral("PRINT"), this);
    bar->addWidget(reportSelector);
    bar->addSpacing(12);
    bar->addWidget(fromLabel);
    bar->addWidget(fromDate);
    bar->addWidget(toLabel);
    bar->addWidget(toDate);
    bar->addSpacing(12);
    bar->addWidget(htmlButton);
    bar->addWidget(printButton);
    bar->addStretch();
    layout->addLayout(bar);

    // Top to bottom: the totals, the vendors, the item totals, the items.
    const PurchaseReports::Source order[] = {PurchaseReports::Totals, PurchaseReports::ByVendor,
                                             PurchaseReports::ItemTotals, PurchaseReports::ByItem};
    for (PurchaseReports::Source s : order) {
        QTableView *grid = makeGrid(s);
        // The two totals grids get no stretch; the vendor and item lists share the rest of the
        // height.
        const bool oneRow = s == PurchaseReports::Totals || s == PurchaseReports::ItemTotals;
        layout->addWidget(gridCaptions[s]);
        layout->addWidget(grid, oneRow ? 0 : 1);
    }

    setTabOrder(reportSelector, fromDate);
    setTabOrder(fromDate, toDate);
    setTabOrder(toDate, htmlButton);
    setTabOrder(htmlButton, printButton);
    // The tab order runs on from PRINT through the grids in the order they are laid out.
    QWidget *previous = printButton;
    for (PurchaseReports::Source s : order) {
        setTabOrder(previous, grids[s]);
        previous = grids[s];
    }

    connect(reportSelector, &QComboBox::currentIndexChanged, this, [this] { readSources(); });
    connect(fromDate, &QDateEdit::dateChanged, this, [this](const QDate &d) { dateChanged(true, d); });
    connect(toDate, &QDateEdit::dateChanged, this, [this](const QDate &d) { dateChanged(false, d); });
    connect(htmlButton, &QPushButton::clicked, this, &SummaryTab::htmlClicked);
    connect(printButton, &QPushButton::clicked, this, &SummaryTab::printClicked);
}

SummaryTab::~SummaryTab() = default;

QTableView *SummaryTab::makeGrid(PurchaseReports::Source source)
{
    auto *grid = new QTableView(this);
    const QString caption = PurchaseReports::gridCaption(source);
    auto *label = new QLabel(caption, this);
    label->setBuddy(grid);
    grid->setAccessibleName(caption);
    // The model is parented to its grid and is deleted with it.
    m_models[source] = new SummaryGridModel(source, grid);
    grid->setModel(m_models[source]);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    if (source == PurchaseReports::Totals)
        grid->horizontalHeader()->setSectionResizeMode(10, QHeaderView::ResizeToContents);
    if (source == PurchaseReports::Totals || source == PurchaseReports::ItemTotals) {
        // One row of totals: no room wasted below it.
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Header height plus one default row plus both frame edges: exactly one row shows.
        grid->setFixedHeight(grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->defaultSectionSize()
                             + 2 * grid->frameWidth());
    }
    grids[source] = grid;
    gridCaptions[source] = label;
    return grid;
}

PurchaseReports::Basis SummaryTab::basis() const
{
    // Index 1 is "Received"; every other index reads by order date.
    return reportSelector->currentIndex() == 1 ? PurchaseReports::Basis::Received : PurchaseReports::Basis::OrderDate;
}

void SummaryTab::showTab()
{
    refresh();
    reportSelector->setFocus(Qt::OtherFocusReason);
}

void SummaryTab::refresh()
{
    try {
        // Without a clock service the system date is used.
        const QDate today = m_services.clock ? m_services.clock->today() : QDate::currentDate();
        showPeriod(m_reports.ensurePeriod(today));
    } catch (const DbError &e) {
        showError(e.text());
        // When the period cannot be made sure of, the grids keep their old figures.
        return;
    }
    readSources();
}

void SummaryTab::showPeriod(const PurchaseReports::Period &period)
{
    // Setting the pickers from code emits dateChanged; the flag makes dateChanged ignore it, so
    // the period is not written back.
    m_showingPeriod = true;
    fromDate->setDate(period.from);
    toDate->setDate(period.to);
    m_showingPeriod = false;
}

void SummaryTab::readSources()
{
    try {
        const PurchaseReports::Summary summary = m_reports.read(basis());
        // Model i shows summary source i; both are indexed by PurchaseReports::Source.
        for (int i = 0; i < PurchaseReports::SourceCount; ++i)
            m_models[i]->reset(m_reports, summary.sources[i]);
    } catch (const DbError &e) {
        showError(e.text());
    }
}

void SummaryTab::dateChanged(bool start, const QDate &date)
{
    // A change made by showPeriod is not a user edit.
    if (m_showingPeriod)
        return;
    try {
        if (start)
            m_reports.setStartDate(date);
        else
            m_reports.setEndDate(date);
    } catch (const DbError &e) {
        showError(e.text());
        // The picker shows the period the queries read, not the date that was not kept.
        try {
            // Puts back the stored period, so the pickers match what the queries read.
            showPeriod(m_reports.period());
        } catch (const DbError &) {
            // Unreadable as well: the message above already said the change did not land.
        }
        return;
    }
    readSources();
}

QString SummaryTab::writePage()
{
    QString path, error;
    {
        WaitCursor wait;
        // The cursor is restored at the end of this block, before any error message is shown.
        path = m_reports.writeSummaryFile(basis(), &error);
    }
    if (path.isEmpty())
        showError(error);
    return path;
}

void SummaryTab::htmlClicked()
{
    const QString path = writePage();
    // Does nothing when writing failed or no shell service exists.
    if (!path.isEmpty() && m_services.shell) {
        WaitCursor wait;
        m_services.shell->openUrl(QUrl::fromLocalFile(path)); // a desk without a browser is no error
    }
}

void SummaryTab::printClicked()
{
    const QString path = writePage();
    if (!path.isEmpty() && m_services.shell) {
        WaitCursor wait;
        // Printing goes through the shell with the written file's path; the grids are not printed.
        m_services.shell->printFile(path);
    }
}

void SummaryTab::showError(const QString &text)
{
    // Without a prompter service errors are not shown.
    if (m_services.prompter)
        m_services.prompter->message(text, Prompter::Buttons::Ok, Prompter::Icon::None);
}

} // namespace stockora
