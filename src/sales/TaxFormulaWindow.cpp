/*
 * Builds the "Tax" settings window. Two radio buttons pick one of two tax formulas, and a stacked
 * area shows the explanatory panel for the checked one. Two name boxes and a check box hold the
 * other settings. The constructor reads a TaxConfig from the tax file into the widgets. shownSetup
 * gathers the widgets back into a TaxConfig, which save writes; only a successful write emits
 * saved and closes the window. An event filter on the name boxes turns Enter into a move to the
 * next field, and showEvent puts focus on the checked formula.
 */
#include "sales/TaxFormulaWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace stockora {

namespace {

using Row = std::initializer_list<const char *>;

// One explanatory panel: the formula row by row, then the same rows worked through on an
// example. Each row has its six cells (operand, operator, operand, "%", "=", result) so that
// the columns line up; an empty cell stays empty.
QGroupBox *formulaPanel(const QString &title, std::initializer_list<Row> formula, std::initializer_list<Row> example)
{
    auto *panel = new QGroupBox(title);
    auto *grid = new QGridLayout(panel);
    grid->setHorizontalSpacing(8);
    // One counter serves both addRows calls and the caption, so the example continues below the
    // formula: four formula rows take rows 0 to 3, the caption row 4 and the example rows 5 to 8.
    int row = 0;
    auto addRows = [&](std::initializer_list<Row> rows) {
        for (const Row &cells : rows) {
            int column = 0;
            for (const char *cell : cells) {
                // An empty cell adds no label, but the column still advances, so every result
                // stays in column 5.
                if (*cell)
                    grid->addWidget(new QLabel(QString::fromUtf8(cell)), row, column,
                                    column == 0 || column == 5 ? Qt::AlignRight : Qt::AlignCenter);
                // The column advances for every cell, filled or empty.
                ++column;
            }
            ++row;
        }
    };
    addRows(formula);
    auto *exampleCaption = new QLabel(QStringLiteral("Example:"));
    QFont bold = exampleCaption->font();
    bold.setBold(true);
    exampleCaption->setFont(bold);
    // The caption spans all six columns of its own row, and row is advanced past it.
    grid->addWidget(exampleCaption, row++, 0, 1, 6);
    addRows(example);
    // Column 6 holds no widget; stretching it takes the spare width, so the six columns stay
    // packed at the left.
    grid->setColumnStretch(6, 1);
    return panel;
}

} // namespace

TaxFormulaWindow::TaxFormulaWindow(const Services &services, const QString &taxFile)
    : ConventionWindow(EscCloses | CentredOnce, nullptr,
                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_services(services)
    , m_taxFile(taxFile)
{
    // Both save and "CANCEL" end in close(), which then frees the window: no pointer to it may be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Tax"));

    auto *formulaFrame = new QGroupBox(QStringLiteral("Formula"));
    m_formula1 = new QRadioButton(QStringLiteral("Formula &1"));
    m_formula2 = new QRadioButton(QStringLiteral("Formula &2"));
    auto *formulaLayout = new QVBoxLayout(formulaFrame);
    formulaLayout->addWidget(m_formula1);
    formulaLayout->addWidget(m_formula2);
    formulaLayout->addStretch(1);

    // Formula 1 compounds: the provincial rate applies to net plus federal tax. In the example,
    // 100 becomes 107, then 107 plus 7,5 % gives 115,025.
    m_panel1 = formulaPanel(QStringLiteral("1"),
                            {{"NET", "x", "FEDERAL TAX", "%", "=", "AMOUNT 1"},
                             {"NET", "+", "AMOUNT 1", "", "=", "AMOUNT 2"},
                             {"AMOUNT 2", "x", "PROVINCIAL TAX", "%", "=", "AMOUNT 3"},
                             {"AMOUNT 2", "+", "AMOUNT 3", "", "=", "GRAND TOTAL"}},
                            {{"100 $", "x", "7", "%", "=", "7 $"},
                             {"100 $", "+", "7 $", "", "=", "107 $"},
                             {"107 $", "x", "7,5", "%", "=", "8,025 $"},
                             {"107 $", "+", "8,025 $", "", "=", "115,025 $"}});
    // Formula 2 applies both rates to the net alone: 7 + 7,5 = 14,5 on 100, so the total is 114,5,
    // less than formula 1 for the same rates.
    m_panel2 = formulaPanel(QStringLiteral("2"),
                            {{"NET", "x", "FEDERAL TAX", "%", "=", "AMOUNT 1"},
                             {"NET", "x", "PROVINCIAL TAX", "%", "=", "AMOUNT 2"},
                             {"AMOUNT 1", "+", "AMOUNT 2", "", "=", "AMOUNT 3"},
                             {"NET", "+", "AMOUNT 3", "", "=", "GRAND TOTAL"}},
                            {{"100 $", "x", "7", "%", "=", "7 $"},
                             {"100 $", "x", "7,5", "%", "=", "7,5 $"},
                             {"7 $", "+", "7,5 $", "", "=", "14,5 $"},
                             {"100 $", "+", "14,5 $", "", "=", "114,5 $"}});

    // The file keeps each name between double quotes: a double quote typed would be lost.
    auto nameBox = [this](const QString &caption, QLabel **label) {
        auto *box = new QLineEdit;
        // Typing stops at MaxNameLength (8) characters.
        box->setMaxLength(MaxNameLength);
        // The validator is parented to the box, so it is freed with it.
        box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]*")), box));
        // Key presses in the box reach eventFilter first, where Enter moves focus on.
        box->installEventFilter(this);
        *label = new QLabel(caption);
        (*label)->setBuddy(box);
        return box;
    };
    // The labels come back through the out-parameter, so the grid can place them in their own
    // column, apart from the boxes.
    QLabel *name1Label = nullptr, *name2Label = nullptr;
    m_name1 = nameBox(QStringLiteral("&FEDERAL TAX NAME"), &name1Label);
    m_name2 = nameBox(QStringLiteral("&PROVINCIAL TAX NAME"), &name2Label);
    m_federalOnly = new QCheckBox(QStringLiteral("Federal tax &Only"));

    m_save = new QPushButton(QStringLiteral("&SAVE"));
    m_cancel = new QPushButton(QStringLiteral("&CANCEL"));
    m_save->setAutoDefault(true); // Enter on the focused button presses it
    m_cancel->setAutoDefault(true);
    connect(m_save, &QPushButton::clicked, this, &TaxFormulaWindow::save);
    // Closing here writes nothing; the file keeps what it had.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    auto *top = new QHBoxLayout;
    top->addWidget(formulaFrame);
    // One place for both panels, as large as the larger: the window keeps its size when the
    // formula changes.
    m_panels = new QStackedWidget;
    // The stack's size hint covers its larger page, which setFixedSize below relies on.
    m_panels->addWidget(m_panel1);
    m_panels->addWidget(m_panel2);
    top->addWidget(m_panels, 1);

    auto *names = new QGridLayout;
    names->addWidget(name1Label, 0, 0);
    names->addWidget(m_name1, 0, 1);
    names->addWidget(name2Label, 1, 0);
    names->addWidget(m_name2, 1, 1);
    names->addWidget(m_federalOnly, 2, 1);
    names->setColumnStretch(2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(names);
    layout->addLayout(buttons);

    // Focus moves top to bottom: the formula choice, the names, the check box, then the buttons.
    setTabOrder(m_formula1, m_formula2);
    setTabOrder(m_formula2, m_name1);
    setTabOrder(m_name1, m_name2);
    setTabOrder(m_name2, m_federalOnly);
    setTabOrder(m_federalOnly, m_save);
    setTabOrder(m_save, m_cancel);

    TaxConfig setup; // the defaults stay where the file is missing or short
    setup.read(m_taxFile);
    (setup.formula2 ? m_formula2 : m_formula1)->setChecked(true);
    m_federalOnly->setChecked(setup.federalOnly);
    m_name1->setText(setup.name1);
    m_name2->setText(setup.name2);
    // Connected only after the state is loaded, with showPanel called once by hand. One signal is
    // enough: in the exclusive pair, formula 1 toggles on every change of choice.
    connect(m_formula1, &QRadioButton::toggled, this, &TaxFormulaWindow::showPanel);
    showPanel();
    // The size is fixed only after both panels and all texts are in place, so it fits the larger
    // panel.
    setFixedSize(sizeHint());
}

void TaxFormulaWindow::showPanel()
{
    m_panels->setCurrentWidget(m_formula1->isChecked() ? m_panel1 : m_panel2);
}

TaxConfig TaxFormulaWindow::shownSetup() const
{
    TaxConfig setup;
    // Whatever is not formula 1 is saved as formula 2.
    setup.formula2 = !m_formula1->isChecked();
    setup.federalOnly = m_federalOnly->isChecked();
    setup.name1 = m_name1->text();
    setup.name2 = m_name2->text();
    return setup;
}

QString TaxFormulaWindow::notSavedMessage(const QString &taxFile, const QString &reason)
{
    // Example: "…could not be saved in "C:\data\tax.ini": Access denied" followed by the line that
    // nothing was changed. The path uses the platform's separators.
    return QStringLiteral("The tax settings could not be saved in \"%1\": %2\nNothing was changed.")
        .arg(QDir::toNativeSeparators(taxFile), reason);
}

void TaxFormulaWindow::save()
{
    QString error;
    // write fills error with the reason when it returns false.
    if (!shownSetup().write(m_taxFile, &error)) {
        // Nothing was written: the choices stay on screen for another try or "CANCEL".
        if (m_services.prompter)
            m_services.prompter->message(notSavedMessage(m_taxFile, error), Prompter::Buttons::Ok,
                                         Prompter::Icon::Warning);
        m_save->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Listeners hear of the new settings before the confirmation, and before the window closes and
    // is freed.
    emit saved();
    if (m_services.prompter)
        m_services.prompter->message(savedMessage(), Prompter::Buttons::Ok, Prompter::Icon::Information);
    close();
}

bool TaxFormulaWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Other events, and Enter outside the two name boxes, go to the base class unchanged.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter walks on like in the program's other boxes: from one name to the next,
            // then to "SAVE", where a second Enter saves.
            if (watched == m_name1) {
                m_name2->setFocus(Qt::OtherFocusReason);
                // Selecting the text makes typing replace the name already there.
                m_name2->selectAll();
                return true;
            }
            if (watched == m_name2) {
                m_save->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    // The base class keeps its own handling, such as Esc closing the window.
    return ConventionWindow::eventFilter(watched, event);
}

void TaxFormulaWindow::showEvent(QShowEvent *event)
{
    // The base class runs first, then the checked choice takes focus, so arrow keys can switch the
    // formula at once.
    ConventionWindow::showEvent(event);
    (m_formula1->isChecked() ? m_formula1 : m_formula2)->setFocus(Qt::OtherFocusReason);
}

} // namespace stockora
