/*
 * Builds the import window from a preview already read: a table of the file's first rows whose
 * headers show the field each column fills or that it is skipped, a choice of what a name already
 * in the table does, and START and Close. start runs CsvTransfer::importFile over the whole file
 * under a window-modal progress dialog. It then emits imported when rows were added or updated,
 * shows the outcome, and closes the window on success. keyPressEvent takes Enter over, so Enter
 * starts the import from anywhere but the Close button.
 */
#include "maintenance/CsvImportWindow.h"

#include "ui/widgets/EllipseButton.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace stockora {

CsvImportWindow::CsvImportWindow(Database &db, const QString &file, CsvTransfer::Table table,
                                 const CsvTransfer::Preview &preview, const Services &services, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_db(db)
    , m_file(file)
    , m_table(table)
    , m_services(services)
{
    // The controller watches this window through a QPointer; deletion on close is what lets it
    // open the next one.
    setAttribute(Qt::WA_DeleteOnClose);
    const QString word = CsvTransfer::tableWord(table);
    setWindowTitle(QStringLiteral("Import ") + word);
    const std::vector<CsvTransfer::Field> &fields = CsvTransfer::fields(table);

    // The file name and separator fill %1 and %2 in one arg call and the row count is a separate
    // arg; with 20 preview rows the label ends "the first 20 rows shown".
    fileLabel = new QLabel(QStringLiteral("%1  (columns apart by \"%2\"; the first %3 rows shown)")
                               .arg(QFileInfo(file).fileName(), QString(QLatin1Char(preview.separator)))
                               .arg(preview.rows.size()),
                           this);
    fileLabel->setTextFormat(Qt::PlainText); // a file's name is shown as it is, never as markup

    rows = new QTableWidget(int(preview.rows.size()), int(preview.header.names.size()), this);
    rows->setAccessibleName(QStringLiteral("First rows of the file"));
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->setTabKeyNavigation(false);
    QStringList skipped;
    for (int c = 0; c < preview.header.names.size(); ++c) {
        // field holds, per file column, the index of the matched field or -1; a matched column
        // shows the field's header over the file's own name, e.g. a column headed Price shows
        // "UnitPrice\n(Price)".
        const int f = preview.header.field.at(c);
        const QString name = preview.header.names.at(c);
        auto *head = new QTableWidgetItem(f >= 0 ? fields[std::size_t(f)].header + QStringLiteral("\n(") + name + QLatin1Char(')')
                                                 : name + QStringLiteral("\n(skipped)"));
        // Skipped columns are greyed with the disabled text colour and gathered for the label
        // below the table.
        if (f < 0) {
            head->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            skipped << name;
        }
        rows->setHorizontalHeaderItem(c, head);
    }
    // Rows numbered as the messages and the spreadsheet number them (the header is row 1).
    QStringList numbers;
    // Preview row 0 is labelled 2, because the header line is row 1.
    for (int r = 0; r < preview.rows.size(); ++r)
        numbers << QString::number(r + 2);
    rows->setVerticalHeaderLabels(numbers);
    // A row with fewer cells than the header gets empty items for the missing ones, since value(c)
    // yields an empty string past the end.
    for (int r = 0; r < preview.rows.size(); ++r) {
        for (int c = 0; c < preview.header.names.size(); ++c)
            // Shown as text, never as markup.
            rows->setItem(r, c, new QTableWidgetItem(preview.rows.at(r).value(c)));
    }
    // Columns start at their content width, capped at 220 pixels, and stay resizable by hand.
    rows->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    rows->resizeColumnsToContents();
    for (int c = 0; c < rows->columnCount(); ++c)
        rows->setColumnWidth(c, std::min(rows->columnWidth(c), 220));

    skippedLabel = new QLabel(skipped.isEmpty() ? QStringLiteral("Every column is imported.")
                                                : QStringLiteral("Not imported (no such field): ") + skipped.join(QStringLiteral(", ")),
                              this);
    skippedLabel->setTextFormat(Qt::PlainText);
    skippedLabel->setWordWrap(true);

    auto *existing = new QGroupBox(QStringLiteral("A name that is already there"), this);
    updateExisting = new QRadioButton(QStringLiteral("&Update it with the file's values"), existing);
    skipExisting = new QRadioButton(QStringLiteral("S&kip it"), existing);
    // Skip is the default, so an import left as it is never changes a row already in the table.
    skipExisting->setChecked(true);
    auto *group = new QButtonGroup(existing);
    group->addButton(updateExisting);
    group->addButton(skipExisting);
    auto *existingLayout = new QHBoxLayout(existing);
    existingLayout->addWidget(updateExisting);
    existingLayout->addWidget(skipExisting);
    existingLayout->addStretch();

    startButton = new EllipseButton(QStringLiteral("START"), this);
    startButton->setBackColor(QColor(192, 255, 192));
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(startButton, &QAbstractButton::clicked, this, &CsvImportWindow::start);
    connect(closeButton, &QAbstractButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(startButton);
    buttons->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fileLabel);
    layout->addWidget(rows, 1);
    layout->addWidget(skippedLabel);
    layout->addWidget(existing);
    layout->addLayout(buttons);
    resize(900, 520);

    // Tab runs START, Close, the two choices, then the rows; START takes focus first, so Enter
    // imports at once.
    setTabOrder(startButton, closeButton);
    setTabOrder(closeButton, updateExisting);
    setTabOrder(updateExisting, skipExisting);
    setTabOrder(skipExisting, rows);
    startButton->setFocus();
}

void CsvImportWindow::start()
{
    // The progress callback lets events through, so a second click or Enter could reach start
    // while an import runs; the flag turns that call away.
    if (m_running)
        return;
    m_running = true;
    QProgressDialog progress(QStringLiteral("Importing %1 ...").arg(CsvTransfer::tableWord(m_table).toLower()),
                             QStringLiteral("Cancel"), 0, 1000, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // The choice for existing names is read once here. The callback scales the fraction to the bar
    // and returns false after Cancel, which importFile turns into a cancelled outcome with nothing
    // written.
    m_outcome = CsvTransfer::importFile(m_db, m_file, m_table,
                                        updateExisting->isChecked() ? CsvTransfer::Existing::Update : CsvTransfer::Existing::Skip,
                                        [&progress](double done) {
                                            progress.setValue(int(done * 1000));
                                            QCoreApplication::processEvents();
                                            return !progress.wasCanceled();
                                        });
    progress.close();
    m_running = false;
    // Only a change to the table emits imported: a success that only skipped rows, a cancel or an
    // error leaves the lists as they are.
    if (m_outcome.ok && m_outcome.added + m_outcome.updated > 0)
        emit imported();
    if (m_services.prompter)
        m_services.prompter->message(m_outcome.message, Prompter::Buttons::Ok,
                                     m_outcome.ok ? Prompter::Icon::Information : Prompter::Icon::Warning, windowTitle());
    // Success closes the window, which deletes it; an error or a cancel keeps it open with START
    // focused for another try.
    if (m_outcome.ok)
        close();
    else
        startButton->setFocus();
}

// Enter imports from wherever the hand is after choosing what a name already there does (the
// choices and the rows take no Enter of their own); on Close it closes.
void CsvImportWindow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are both taken here; every other key goes on to ConventionWindow, which was
    // given EscCloses in the constructor.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        if (closeButton->hasFocus())
            close();
        else
            start();
        return;
    }
    ConventionWindow::keyPressEvent(event);
}

} // namespace stockora
