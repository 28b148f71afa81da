/*
 * Shows the bench register's lines in a grid and lets the operator print them, view them as an
 * HTML page, or import them. load() must run first. It sets the negative-stock checkbox, opens the
 * file, checks the administrator password and fills the model; reload() then refreshes the lines
 * and button states after every change. importAll() calls BenchRegister::import with the checkbox
 * value, drives the progress bar, and emits imported() whenever orders were written. Afterwards it
 * either reports, reloads or closes the window. BenchLinesModel formats every cell through
 * BenchRegister::cellText, so the page prints exactly what the grid shows.
 */
#include "sales/BenchRegisterWindow.h"

#include "store/Fields.h"
#include "store/ProgramFolder.h"
#include "store/Values.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QDir>
#include <QUrl>

namespace stockora {

// The bench lines as read, shown as BenchRegister::cellText writes them, with the field names
// as the header row.
class BenchLinesModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setLines(QList<QVariantList> lines)
    {
        // The whole list is replaced, so the model is reset rather than changed row by row.
        beginResetModel();
        m_lines = std::move(lines);
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : BenchRegisterField::FieldCount;
    }
    // Gives the display text, and right alignment for the item ID, the prices and the quantity.
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return text(index.row(), index.column());
        if (role == Qt::TextAlignmentRole) {
            switch (index.column()) {
            case BenchRegisterField::PartID:
            case BenchRegisterField::UnitPrice:
            case BenchRegisterField::Quantity:
            case BenchRegisterField::ExtPrice:
                return int(Qt::AlignRight | Qt::AlignVCenter);
            default:
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            }
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return BenchRegister::fieldNames().value(section);
        // Rows are numbered from 1 in the vertical header.
        return section + 1;
    }
    QString text(int row, int column) const
    {
        // value() returns an empty variant out of range, which cellText shows as empty text.
        return BenchRegister::cellText(column, m_lines.value(row).value(column));
    }
    // The cell texts for the HTML page, built row by row in field order.
    QList<QStringList> cells() const
    {
        QList<QStringList> out;
        out.reserve(m_lines.size());
        for (int r = 0; r < m_lines.size(); ++r) {
            QStringList row;
            for (int c = 0; c < BenchRegisterField::FieldCount; ++c)
                row << text(r, c);
            out << row;
        }
        return out;
    }

private:
    QList<QVariantList> m_lines;
};

BenchRegisterWindow::BenchRegisterWindow(Database &main, const QString &benchPath, const Services &services, QWidget *parent)
    : ConventionWindow(EscCloses, parent, Qt::Window)
    , m_register(main, benchPath)
    , m_services(services)
{
    // Closing deletes the window, so the close() after a complete import also ends this object.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("POSbenchRegister"));
    setWindowTitle(caption());

    m_model = new BenchLinesModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("BenchRegister"));
    m_grid->setAccessibleName(QStringLiteral("BenchRegister"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the grid for the buttons; the arrows move inside it.
    m_grid->setTabKeyNavigation(false);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is fixed at the font height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);

    m_buttonRow = new QWidget(this);
    auto *row = new QHBoxLayout(m_buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_negative = new QCheckBox(QStringLiteral("Enabled negative quantity"), m_buttonRow);
    m_negative->setToolTip(QStringLiteral(
        "If bench quantity is great than inventory quantity - do you want to enable negative quantity on inventory?"));
    m_print = new QPushButton(QStringLiteral("PRINT"), m_buttonRow);
    m_seeHtml = new QPushButton(QStringLiteral("SEE HTML"), m_buttonRow);
    m_import = new QPushButton(QStringLiteral("IMPORT and Empty Bench register"), m_buttonRow);
    m_close = new QPushButton(QStringLiteral("CLOSE"), m_buttonRow);
    m_progress = new QProgressBar(m_buttonRow);
    m_progress->setAccessibleName(QStringLiteral("Import progress"));
    m_progress->setVisible(false);
    row->addWidget(m_negative);
    row->addSpacing(12);
    for (QPushButton *b : {m_print, m_seeHtml, m_import, m_close}) {
        b->setAutoDefault(true); // Enter works the button that has the focus
        row->addWidget(b);
    }
    row->addWidget(m_progress, 1);
    row->addStretch();

    setTabOrder(m_grid, m_negative);
    setTabOrder(m_negative, m_print);
    setTabOrder(m_print, m_seeHtml);
    setTabOrder(m_seeHtml, m_import);
    setTabOrder(m_import, m_close);

    // A click stores the choice at once.
    connect(m_negative, &QCheckBox::toggled, this, [](bool on) { BenchRegister::setNegativeAllowed(on); });
    connect(m_print, &QPushButton::clicked, this, &BenchRegisterWindow::print);
    connect(m_seeHtml, &QPushButton::clicked, this, &BenchRegisterWindow::seeHtml);
    connect(m_import, &QPushButton::clicked, this, &BenchRegisterWindow::importAll);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    resize(900, 600);
}

BenchRegisterWindow::~BenchRegisterWindow() = default;

QString BenchRegisterWindow::htmlPath() const
{
    return ProgramFolder::file(QString::fromLatin1(BenchRegister::HtmlFileName));
}

bool BenchRegisterWindow::load(const QString &adminPass)
{
    {
        const QSignalBlocker quiet(m_negative);
        m_negative->setChecked(BenchRegister::negativeAllowed());
    }
    // An empty answer never opens the window, whatever the bench file holds.
    if (adminPass.isEmpty())
        return false;
    try {
        m_register.open();
        // A wrong password closes the file again, so nothing stays open for a refused window.
        if (!m_register.passwordMatches(adminPass)) {
            m_register.close();
            m_services.prompter->message(invalidPasswordMessage(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
            return false;
        }
    } catch (const BenchError &e) {
        m_register.close();
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    } catch (const DbError &e) {
        m_register.close();
        m_services.prompter->message(e.text(), Prompter::Buttons::Ok);
        return false;
    }
    // load() succeeds only when the lines could also be read.
    return reload();
}

bool BenchRegisterWindow::reload()
{
    QString failure;
    try {
        m_model->setLines(m_register.lines());
    } catch (const BenchError &e) {
        failure = e.text();
    } catch (const DbError &e) {
        failure = e.text();
    }
    if (!failure.isEmpty()) {
        // A failed read empties the grid instead of leaving old lines visible.
        m_model->setLines({});
        m_services.prompter->message(failure, Prompter::Buttons::Ok);
    }
    const bool any = m_model->rowCount() > 0;
    // Print, See HTML and Import need at least one line and no running import; Close is not
    // touched here.
    for (QPushButton *b : {m_print, m_import, m_seeHtml})
        b->setEnabled(any && !m_busy);
    // Focus moves to Close when the grid is empty, but only if the window is shown and neither the
    // grid nor Close already has focus.
    if (!m_grid->hasFocus() && !m_close->hasFocus() && !any && isVisible())
        m_close->setFocus();
    return failure.isEmpty();
}

bool BenchRegisterWindow::writeHtml()
{
    QString error;
    // The page is dated today, in the short date format.
    if (BenchRegister::writeHtml(htmlPath(), m_model->cells(), formatShortDate(storedDate(m_services.clock->today())), &error))
        return true;
    m_services.prompter->message(error, Prompter::Buttons::Ok);
    return false;
}

void BenchRegisterWindow::print()
{
    // The wait cursor covers only the file write. Without a shell service the page is written but
    // not printed, and no message is shown.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = writeHtml();
    QGuiApplication::restoreOverrideCursor();
    if (written && m_services.shell && !m_services.shell->printFile(htmlPath()))
        m_services.prompter->message(QStringLiteral("The bench register was written to ") + QDir::toNativeSeparators(htmlPath())
                                     + QStringLiteral(" but could not be printed."));
}

void BenchRegisterWindow::seeHtml()
{
    // A desk that cannot open the page still has the file: the operator is told where it is.
    if (writeHtml() && m_services.shell && !m_services.shell->openUrl(QUrl::fromLocalFile(htmlPath())))
        m_services.prompter->message(QStringLiteral("The bench register was written to ") + QDir::toNativeSeparators(htmlPath())
                                     + QStringLiteral(" but could not be opened."));
}

// The override cursor is pushed on true and popped on false, so every setBusy(true) must be
// followed by exactly one setBusy(false).
void BenchRegisterWindow::setBusy(bool busy)
{
    m_busy = busy;
    for (QPushButton *b : {m_print, m_seeHtml, m_import, m_close})
        b->setEnabled(!busy);
    m_negative->setEnabled(!busy);
    m_progress->setVisible(busy);
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void BenchRegisterWindow::importAll()
{
    // Ignores a second request while an import is running.
    if (m_busy)
        return;
    setBusy(true);
    // A maximum of at least 1 keeps an empty grid from giving a 0 to 0 range.
    m_progress->setRange(0, std::max(1, m_model->rowCount()));
    m_progress->setValue(0);
    m_progress->repaint();
    QString failure;
    bool landed = false;
    BenchRegister::Outcome outcome;
    try {
        outcome = m_register.import(m_negative->isChecked(), [this](qint64 done, qint64 total) {
            // The import's total can differ from the grid's row count when the bench program wrote
            // lines since the last reload, so the maximum is reset from it.
            m_progress->setMaximum(int(std::max<qint64>(1, total)));
            m_progress->setValue(int(done));
            m_progress->repaint();
        });
        landed = true;
    } catch (const BenchCommitError &e) {
        failure = e.text();
        landed = true;
    } catch (const BenchError &e) {
        failure = BenchRegister::notImportedMessage(e.text());
    } catch (const DbError &e) {
        failure = BenchRegister::notImportedMessage(e.text());
    }
    setBusy(false);
    if (landed)
        emit imported();
    if (!failure.isEmpty()) {
        m_services.prompter->message(failure, Prompter::Buttons::Ok,
                                     landed ? Prompter::Icon::Critical : Prompter::Icon::Warning);
        reload();
        return;
    }
    // Lines added during the import remain, so the window stays open and shows them.
    if (outcome.linesLeft > 0) {
        m_services.prompter->message(BenchRegister::linesLeftMessage(outcome.linesLeft), Prompter::Buttons::Ok,
                                     Prompter::Icon::Information);
        reload();
        return;
    }
    // With no lines and no totals left, the window closes. Leftover totals only reload the grid.
    if (outcome.totalsLeft == 0) {
        close();
        return;
    }
    reload();
}

void BenchRegisterWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Focus goes to the grid when it has lines, otherwise to Close.
    if (m_model->rowCount() > 0)
        m_grid->setFocus();
    else
        m_close->setFocus();
}

void BenchRegisterWindow::resizeEvent(QResizeEvent *event)
{
    ConventionWindow::resizeEvent(event);
    // The grid takes 99 % of the width and 85 % of the height; the buttons sit below it.
    const int w = width(), h = height();
    const int gridWidth = w * 99 / 100;
    const int gridHeight = h * 85 / 100;
    const int left = (w - gridWidth) / 2;
    // For example, at 900 × 600 with a 30-pixel button row: the grid is 891 × 510 at left 4, top
    // is max(2, 60/4) = 15, and the buttons start at 15 + 510 + 15 = 540.
    const int top = std::max(2, (h - gridHeight - m_buttonRow->sizeHint().height()) / 4);
    m_grid->setGeometry(left, top, gridWidth, gridHeight);
    const int rowHeight = m_buttonRow->sizeHint().height();
    m_buttonRow->setGeometry(left, top + gridHeight + std::max(4, top), gridWidth, rowHeight);
}

} // namespace stockora
