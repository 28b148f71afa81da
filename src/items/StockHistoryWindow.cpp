/*
 * Shows one item's stock moves in a dialog whose table model loads them lazily. StockMovesModel
 * keeps the rows read so far and the filter in use. setFilter empties it and reads the first page,
 * and each fetchMore reads the next page below the last row's ID until a short page or a database
 * error marks the end. StockHistoryWindow turns its date boxes and reason list into a new filter
 * on every change. It hands a move's document out through documentRequested and then closes. It
 * exports with the model's filter, so the file holds every matching move, not only the pages
 * loaded.
 */
#include "items/StockHistoryWindow.h"

#include "store/Database.h"
#include "store/Seams.h"
#include "store/StockMoves.h"
#include "ui/widgets/DateBox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace stockora {

StockMovesModel::StockMovesModel(Database &db, qint64 partId, QObject *parent)
    : QAbstractTableModel(parent)
    , m_db(db)
    , m_partId(partId)
{
}

void StockMovesModel::setFilter(const StockMoveFilter &filter)
{
    // The first page is read right after the reset, so rowCount is already right when setFilter
    // returns. applyFilter relies on this to pick the first row and choose the empty message.
    beginResetModel();
    m_filter = filter;
    m_rows.clear();
    m_atEnd = false;
    endResetModel();
    fetchMore({});
}

int StockMovesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StockMovesModel::columnCount(const QModelIndex &parent) const
{
    // The column count comes from the headers, so the table and the CSV export agree.
    return parent.isValid() ? 0 : int(StockHistory::headers().size());
}

QVariant StockMovesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::DisplayRole)
        return StockHistory::cells(m_rows.at(index.row())).value(index.column());
    // Columns 5 and 6, Change and In Stock After, hold numbers and align right.
    if (role == Qt::TextAlignmentRole && index.column() >= 5)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ToolTipRole && !m_rows.at(index.row()).document.isEmpty())
        return QStringLiteral("Enter opens %1").arg(m_rows.at(index.row()).document);
    return {};
}

QVariant StockMovesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return StockHistory::headers().value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool StockMovesModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_atEnd;
}

void StockMovesModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_atEnd)
        return;
    QList<StockMoveRow> more;
    try {
        // Goes on below the smallest ID held, or starts from the newest when nothing is held yet.
        more = StockHistory::page(m_db, m_partId, m_filter, m_rows.isEmpty() ? 0 : m_rows.last().id);
    } catch (const DbError &e) {
        // Marking the end stops canFetchMore, so the view does not run the failing query again as
        // the list scrolls.
        m_atEnd = true;
        emit failed(e.text());
        return;
    }
    // A page shorter than PageSize is the last. With exactly 400 moves the third call gets none:
    // the end is set and nothing is inserted, since an empty range cannot be announced.
    m_atEnd = more.size() < StockHistory::PageSize;
    if (more.isEmpty())
        return;
    // New rows go after the ones held: with 200 held and 200 read, rows 200 to 399 are announced.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + more.size()) - 1);
    m_rows << more;
    endInsertRows();
}

namespace {

DateBox *dateBox(QWidget *parent)
{
    auto *box = new DateBox(parent);
    // Empty stands for no limit; a first Up/Down or the calendar starts from today.
    box->setAnyText(StockHistoryWindow::anyDateText());
    box->setStartDate(QDate::currentDate());
    return box;
}

} // namespace

StockHistoryWindow::StockHistoryWindow(Database &db, qint64 partId, const QString &partName, FileChooser *files,
                                       Prompter *prompter, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_partId(partId)
    , m_partName(partName)
    , m_files(files)
    , m_prompter(prompter)
{
    setWindowTitle(title());
    // The dialog deletes itself once closed, so its owner must not use a pointer to it after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    itemLabel = new QLabel(this);
    // Plain text shows the item name exactly as stored, even if it looks like markup.
    itemLabel->setTextFormat(Qt::PlainText);
    itemLabel->setText(partName);
    QFont bold = itemLabel->font();
    bold.setBold(true);
    itemLabel->setFont(bold);
    layout->addWidget(itemLabel);

    auto *filters = new QHBoxLayout;
    fromDate = dateBox(this);
    toDate = dateBox(this);
    reasonFilter = new QComboBox(this);
    // Index 0 is the all-reasons entry, and applyFilter takes a reason only from index 1 on.
    reasonFilter->addItem(allReasonsText());
    reasonFilter->addItems(StockMoves::reasons());
    auto *fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromDate->setLabel(fromLabel);
    auto *toLabel = new QLabel(QStringLiteral("&To:"), this);
    toDate->setLabel(toLabel);
    auto *reasonLabel = new QLabel(QStringLiteral("&Reason:"), this);
    reasonLabel->setBuddy(reasonFilter);
    filters->addWidget(fromLabel);
    filters->addWidget(fromDate);
    filters->addWidget(toLabel);
    filters->addWidget(toDate);
    filters->addWidget(reasonLabel);
    filters->addWidget(reasonFilter, 1);
    layout->addLayout(filters);

    model = new StockMovesModel(db, partId, this);
    moves = new QTableView(this);
    moves->setModel(model);
    moves->setSelectionBehavior(QAbstractItemView::SelectRows);
    moves->setSelectionMode(QAbstractItemView::SingleSelection);
    moves->setEditTriggers(QAbstractItemView::NoEditTriggers);
    moves->verticalHeader()->hide();
    moves->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the table for the next control instead of stepping between cells.
    moves->setTabKeyNavigation(false);
    layout->addWidget(moves, 1);
    emptyLabel = new QLabel(this);
    emptyLabel->hide();
    layout->addWidget(emptyLabel);

    auto *buttons = new QHBoxLayout;
    exportButton = new QPushButton(QStringLiteral("E&xport"), this);
    exportButton->setToolTip(QStringLiteral("Write the moves shown to a CSV file"));
    closeButton = new QPushButton(QStringLiteral("&Close"), this);
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    // No button takes Enter as a default, so Enter reaches keyPressEvent and opens the current
    // move's document.
    for (QPushButton *b : {exportButton, closeButton})
        b->setAutoDefault(false);

    connect(model, &StockMovesModel::failed, this, [this](const QString &message) {
        if (m_prompter)
            m_prompter->message(QStringLiteral("The stock history cannot be read:\n") + message, Prompter::Buttons::Ok,
                                Prompter::Icon::Warning);
    });
    // A date taken by either box reads the list again. A refused date leaves the list as it was.
    for (DateBox *box : {fromDate, toDate}) {
        connect(box, &DateBox::dateChanged, this, &StockHistoryWindow::applyFilter);
        connect(box, &DateBox::refused, this, [this, box](const QString &problem) { refuseDate(box, problem); });
    }
    connect(reasonFilter, &QComboBox::currentIndexChanged, this, &StockHistoryWindow::applyFilter);
    connect(moves, &QTableView::doubleClicked, this, &StockHistoryWindow::openCurrentDocument);
    connect(exportButton, &QPushButton::clicked, this, &StockHistoryWindow::exportMoves);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);

    resize(820, 460);
    // Loads the first page and sets the empty message before the dialog shows.
    applyFilter();
    // The table holds the focus, so Enter works at once.
    moves->setFocus(Qt::OtherFocusReason);
}

void StockHistoryWindow::applyFilter()
{
    StockMoveFilter f;
    f.from = fromDate->date();
    f.to = toDate->date();
    // Index 0 means all reasons and leaves the reason empty.
    if (reasonFilter->currentIndex() > 0)
        f.reason = reasonFilter->currentText();
    model->setFilter(f);
    // Columns are sized to the first page only, and later pages keep these widths.
    moves->resizeColumnsToContents();
    // Selects the newest move so that Enter has a row to act on.
    if (model->rowCount() > 0)
        moves->setCurrentIndex(model->index(0, 0));
    // An empty list says whether the item has no history or the filters leave none of it.
    const bool filtered = f.from.isValid() || f.to.isValid() || !f.reason.isEmpty();
    emptyLabel->setText(filtered ? QStringLiteral("No change of the stock matches the dates and the reason chosen.")
                                 : QStringLiteral("The stock of this item has not changed since its history began."));
    emptyLabel->setVisible(model->rowCount() == 0);
}

void StockHistoryWindow::refuseDate(DateBox *box, const QString &problem)
{
    // The list keeps the last range taken; the clerk mends the text where it was typed.
    if (m_prompter)
        m_prompter->message(problem, Prompter::Buttons::Ok, Prompter::Icon::Warning, title());
    box->setFocus(Qt::OtherFocusReason);
    // Selecting the whole text lets the next keys replace the refused date.
    box->selectAll();
}

void StockHistoryWindow::openCurrentDocument()
{
    const QModelIndex current = moves->currentIndex();
    if (!current.isValid())
        return;
    const QString document = model->move(current.row()).document;
    if (document.isEmpty())
        return;
    // The order shows in its own window or tab; this one steps aside.
    emit documentRequested(document);
    // close comes after the signal because the dialog deletes itself once closed.
    close();
}

void StockHistoryWindow::exportMoves()
{
    if (!m_files)
        return;
    QString suggested = m_partName;
    // Each run of characters other than letters, digits, _ and - becomes one underscore: "Bolt M6
    // (zinc)" suggests "Bolt_M6_zinc_-history.csv".
    suggested.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    const QString path = m_files->saveFile(QStringLiteral("Export the stock history"), QStringLiteral("CSV files (*.csv)"),
                                           suggested + QStringLiteral("-history.csv"));
    // An empty path writes nothing and shows no message.
    if (path.isEmpty())
        return;
    QString error;
    // Uses the filter the list shows, so the file matches the list in its dates and reason.
    if (!StockHistory::exportCsv(m_db, m_partId, model->filter(), path, &error)) {
        if (m_prompter)
            m_prompter->message(error, Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return;
    }
    if (m_prompter)
        m_prompter->message(QStringLiteral("The stock history was written to %1.").arg(path), Prompter::Buttons::Ok,
                            Prompter::Icon::Information);
}

void StockHistoryWindow::keyPressEvent(QKeyEvent *event)
{
    // This applies only while the table has focus. Elsewhere Enter goes to the dialog as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && moves->hasFocus()) {
        openCurrentDocument();
        return;
    }
    QDialog::keyPressEvent(event); // Esc closes
}

} // namespace stockora
