/*
 * Builds the "Query List" window: three filter lists and a grid whose PagedRows model reads the
 * listed items from StockSummary one page at a time. A choice in a list, or "Select All Stock",
 * sets the summary's source and rebuilds the grid through reload. A double-click, or Return on a
 * row, opens one QuickEditor at a time. Saving in it reloads the grid and reads pages on until the
 * edited item shows again. The lists are filled by a timer after construction. The two report
 * actions hand the summary's paged report query to the report writer.
 */
#include "products/StockSummaryWindow.h"

#include "items/QuickEditor.h"
#include "ui/widgets/PagedRows.h"
#include "reports/HtmlTableReport.h"
#include "store/Database.h"
#include "store/Fields.h"
#include "store/ProgramFolder.h"
#include "store/Values.h"
#include "ui/ModalByConvention.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace P = PartsField;
}

StockSummaryWindow::StockSummaryWindow(Database &db, const Services &services, const AppConfig &company, QWidget *parent)
    : QMainWindow(parent)
    , m_db(db)
    , m_services(services)
    , m_company(company)
    , m_summary(db)
{
    setWindowTitle(QStringLiteral("Query List"));
    // The window is deleted once it closes; closeEvent emits closed() before that.
    setAttribute(Qt::WA_DeleteOnClose);

    htmlAction = menuBar()->addAction(QStringLiteral("HTML Report"));
    printAction = menuBar()->addAction(QStringLiteral("PRINT"));
    selectAllAction = menuBar()->addAction(QStringLiteral("Select All Stock"));
    // The captions carry no letter to underline: keys of their own.
    htmlAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    selectAllAction->setShortcut(QKeySequence(Qt::Key_F5));
    for (QAction *a : {htmlAction, printAction, selectAllAction})
        a->setShortcutContext(Qt::WindowShortcut);

    auto *central = new QWidget(this);
    auto *top = new QHBoxLayout;
    // Each filter's caption paired with the member that receives its combo box, so one loop builds
    // all three; the accessible name is the caption without its colon, e.g. "Vendor:" gives
    // "Vendor".
    const std::pair<const char *, QComboBox **> lists[] = {
        {"Category:", &categoryList}, {"Location:", &locationList}, {"Vendor:", &vendorList}};
    for (const auto &[caption, list] : lists) {
        auto *label = new QLabel(QString::fromLatin1(caption), central);
        *list = new QComboBox(central);
        (*list)->setEditable(false);
        (*list)->setMinimumContentsLength(18);
        (*list)->setAccessibleName(QString::fromLatin1(caption).chopped(1));
        label->setBuddy(*list);
        top->addWidget(label);
        // Stretch factor 1 on each list, so the three share the row's spare width equally.
        top->addWidget(*list, 1);
    }

    rows = new PagedRows(StockSummary::headers(), P::PartName);
    const QString sign = m_company.currency;
    // The sign is copied into the formatter, which outlives this constructor; the column numbers
    // are item field positions, so the grid's columns follow the item fields in order, and a null
    // value always shows as empty.
    rows->setFormat([sign](int column, const QVariant &v) {
        if (v.isNull())
            return QString();
        if (column == P::UnitPrice)
            return formatMoney(v.toDouble(), sign);
        if (column == P::VendorPrice)
            return formatAmount(v.toDouble());
        if (column == P::OrderDate)
            return formatShortDate(v);
        return v.toString();
    });
    grid = new QTableView(central);
    grid->setModel(rows);
    // Made without a parent and then given the grid as parent, so the model is deleted with its
    // view.
    rows->setParent(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row height of one text line plus six pixels; rows are not resized to their contents.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->setAccessibleName(QStringLiteral("Stock"));
    grid->setTabKeyNavigation(false); // Tab goes round the window, not along a row
    // The viewport's filter records where each mouse press happened, so a double-click can open
    // the editor there.
    grid->viewport()->installEventFilter(this);

    auto *layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
    setCentralWidget(central);
    resize(900, 560);

    connect(categoryList, &QComboBox::activated, this, [this](int) { choose(StockSummary::Source::Category, categoryList->currentText()); });
    connect(locationList, &QComboBox::activated, this, [this](int) { choose(StockSummary::Source::Location, locationList->currentText()); });
    connect(vendorList, &QComboBox::activated, this, [this](int) { choose(StockSummary::Source::Vendor, vendorList->currentText()); });
    connect(selectAllAction, &QAction::triggered, this, [this] { selectAll(); });
    connect(htmlAction, &QAction::triggered, this, [this] { report(false); });
    connect(printAction, &QAction::triggered, this, [this] { report(true); });
    // m_lastPress holds the global position of the press that began this double-click, recorded by
    // eventFilter.
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) { editRow(index.row(), m_lastPress); });
    // Return on a row opens the editor as a double-click does, at the row.
    connect(grid, &QTableView::activated, this, [this](const QModelIndex &index) {
        // A double-click also activates the row; a mouse button still down marks that case, which
        // the handler above serves, so the editor is not asked to open twice.
        if (QApplication::mouseButtons() != Qt::NoButton)
            return; // the double-click above
        const QRect r = grid->visualRect(index);
        // Without a mouse position, the editor opens at the row's bottom-left corner, in screen
        // coordinates.
        editRow(index.row(), grid->viewport()->mapToGlobal(r.bottomLeft()));
    });
    // Errors while reading a later page, after the grid is already shown, reach the operator as a
    // warning.
    connect(rows, &PagedRows::fetchFailed, this, [this](const QString &text) {
        m_services.prompter->message(text, Prompter::Buttons::Ok, Prompter::Icon::Warning);
    });

    // The lists follow once the window has shown.
    QTimer::singleShot(500, this, [this] { fillLists(); });
}

void StockSummaryWindow::fillLists()
{
    // Each list is read on its own: a DbError leaves that list as it was and the others are still
    // filled. clear() comes first, so a second call does not add the names twice. The current
    // index -1 leaves no name shown as chosen.
    const auto fill = [](QComboBox *list, const std::function<QStringList()> &read) {
        QStringList names;
        try {
            names = read();
        } catch (const DbError &) {
            return; // the list stays empty
        }
        list->clear();
        list->addItems(names);
        list->setCurrentIndex(-1);
    };
    fill(categoryList, [this] { return m_summary.categories(); });
    fill(locationList, [this] { return m_summary.locations(); });
    fill(vendorList, [this] { return m_summary.vendors(); });
}

void StockSummaryWindow::choose(StockSummary::Source source, const QString &value)
{
    // The other two lists keep their names; only their texts go.
    if (source != StockSummary::Source::Category)
        categoryList->setCurrentIndex(-1);
    if (source != StockSummary::Source::Location)
        locationList->setCurrentIndex(-1);
    if (source != StockSummary::Source::Vendor)
        vendorList->setCurrentIndex(-1);
    // The summary records the source and value, then the grid is rebuilt from its first page.
    m_summary.choose(source, value);
    reload();
}

void StockSummaryWindow::selectAll()
{
    // Select All blanks all three lists, since no single filter applies.
    categoryList->setCurrentIndex(-1);
    locationList->setCurrentIndex(-1);
    vendorList->setCurrentIndex(-1);
    m_summary.chooseAll();
    reload();
}

void StockSummaryWindow::reload(const QString &keepName)
{
    StockSummary *summary = &m_summary;
    // The current column is kept across the reload; with no current cell, column() is -1 and
    // column 0 is used.
    const int keepColumn = std::max(0, grid->currentIndex().column());
    try {
        // reset reads the first page through the summary and can throw; then the grid is emptied
        // and the error shown.
        rows->reset([summary](const QString &after, int limit) { return summary->page(after, limit); });
    } catch (const DbError &e) {
        rows->clear();
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    // The first row becomes current by default, or none when nothing is listed.
    int at = rows->rowCount() > 0 ? 0 : -1;
    if (!keepName.isEmpty()) {
        // Back to the edited row: pages are read up to it (names come in order).
        for (;;) {
            int found = -1;
            // Only the newest page (the last PageSize rows) is searched, since earlier rows were
            // checked on earlier rounds; when the name occurs twice in it, the later row wins.
            for (int r = std::max(0, rows->rowCount() - KeysetPages<QVariantList>::PageSize); r < rows->rowCount(); ++r)
                if (rows->value(r, P::PartName).toString() == keepName)
                    found = r;
            if (found >= 0) {
                at = found;
                break;
            }
            const QString last = rows->value(rows->rowCount() - 1, P::PartName).toString();
            // Stop when no page is left or the last loaded name already sorts after the wanted
            // one, ignoring case. E.g. looking for "Bolt": a page ending at "Anchor" fetches
            // another, while one ending at "Cable" without a match stops, and the first row stays
            // current.
            if (!rows->canFetchMore({}) || last.compare(keepName, Qt::CaseInsensitive) > 0)
                break;
            rows->fetchMore({});
        }
    }
    if (at >= 0) {
        grid->setCurrentIndex(rows->index(at, keepColumn));
        grid->scrollTo(rows->index(at, keepColumn));
    }
}

void StockSummaryWindow::report(bool print)
{
    const QString caption = m_summary.caption();
    // An empty caption means no list has been chosen yet, so there is nothing to report.
    if (caption.isEmpty())
        return;
    // The report rows are read in pages keyed on PartID, as the summary's report query expects.
    htmlTableReportFrom(this, QStringLiteral("Writing the stock report..."),
                        pagedRows(m_db, m_summary.reportSql(), m_summary.reportParams(), P::PartID, 0),
                        QStringLiteral("Stock Report"), ProgramFolder::path(), caption, StockSummary::reportColumns(), 8, print,
                        m_company, m_services);
}

void StockSummaryWindow::editRow(int row, const QPoint &at)
{
    // A row out of range, or an editor still open, does nothing. m_editor is a QPointer, so it
    // empties itself once the editor deletes itself on close, and the next row can then be edited.
    if (row < 0 || row >= rows->rowCount() || m_editor)
        return;
    auto *editor = new QuickEditor(m_db, *m_services.prompter, nullptr);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->fill(rows->value(row, P::PartName).toString(), rows->value(row, P::InStock), rows->value(row, P::InOrder),
                 rows->value(row, P::UnitPrice), rows->value(row, P::VendorPrice));
    // The name is captured by value: after the reload, row numbers no longer point at the same
    // item.
    const QString name = rows->value(row, P::PartName).toString();
    connect(editor, &QuickEditor::saved, this, [this, name] {
        // The reload runs from a timer, after the saved signal has returned, rather than inside
        // the editor's emission.
        QTimer::singleShot(50, this, [this, name] { reload(name); });
    });
    m_editor = editor;
    editor->move(at);
    showModalByConvention(editor, this);
}

bool StockSummaryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid->viewport() && event->type() == QEvent::MouseButtonPress)
        m_lastPress = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
    return QMainWindow::eventFilter(watched, event);
}

void StockSummaryWindow::closeEvent(QCloseEvent *event)
{
    // An open editor is closed with the window; closed() is only emitted if the close was
    // accepted.
    if (m_editor)
        m_editor->close();
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

} // namespace stockora
