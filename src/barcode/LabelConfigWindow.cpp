/*
 * Adjusts a visible label window and stores its print settings. The arrow buttons move the barcode
 * picture or change its height by Step each press. The text box redraws the label on every edit.
 * Test prints one label. A printer is saved as soon as the user picks it, while position, height
 * and orientation are saved only by SAVE. Closing the window also closes the label window, and
 * closedOnce restores the printer that was selected before the window opened.
 */
#include "barcode/LabelConfigWindow.h"

#include "barcode/LabelPrinting.h"
#include "barcode/LabelSettings.h"
#include "barcode/LabelWindow.h"
#include "store/Seams.h"
#include "ui/print/PrintSurface.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QStyle>
#include <QVBoxLayout>

namespace stockora {

namespace {
// Auto-repeat lets a held button keep stepping. autoDefault is off so the Enter key never presses
// an arrow button.
QPushButton *arrowButton(QStyle::StandardPixmap arrow, const QString &name, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setIcon(parent->style()->standardIcon(arrow));
    b->setAccessibleName(name);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setAutoRepeat(true);
    b->setAutoDefault(false);
    b->setMinimumSize(40, 28);
    return b;
}
} // namespace

// Esc closes the window; the hints allow only a title and a close button on a fixed-size dialog.
LabelConfigWindow::LabelConfigWindow(LabelWindow *label, PrintSurface *surface, Prompter *prompter, QWidget *parent)
    : ConventionWindow(EscCloses, parent,
                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
    , m_label(label)
    , m_surface(surface)
    , m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Barcode configuration"));
    // The window deletes itself when closed, and its destructor then closes the label window.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *position = new QGroupBox(QStringLiteral("Position"), this);
    auto *pl = new QVBoxLayout(position);
    up = arrowButton(QStyle::SP_ArrowUp, QStringLiteral("Up"), QStringLiteral("Move the barcode up"), position);
    down = arrowButton(QStyle::SP_ArrowDown, QStringLiteral("Down"), QStringLiteral("Move the barcode down"), position);
    pl->addWidget(up);
    pl->addWidget(down);

    auto *size = new QGroupBox(QStringLiteral("Height"), this);
    auto *sl = new QVBoxLayout(size);
    taller = arrowButton(QStyle::SP_ArrowUp, QStringLiteral("Taller"), QStringLiteral("Make the barcode taller"), size);
    shorter = arrowButton(QStyle::SP_ArrowDown, QStringLiteral("Shorter"), QStringLiteral("Make the barcode shorter"), size);
    sl->addWidget(taller);
    sl->addWidget(shorter);

    auto *printer = new QGroupBox(this);
    auto *prl = new QGridLayout(printer);
    printerList = new QComboBox(printer);
    printerList->setEditable(false);
    printerList->setAccessibleName(QStringLiteral("PRINTER"));
    auto *printerCaption = new QLabel(QStringLiteral("PRINTER"), printer);
    printerCaption->setBuddy(printerList);
    portrait = new QRadioButton(QStringLiteral("Portrait"), printer);
    landscape = new QRadioButton(QStringLiteral("Landscape"), printer);
    prl->addWidget(printerCaption, 0, 0, 1, 2);
    prl->addWidget(portrait, 1, 0);
    prl->addWidget(landscape, 1, 1);
    prl->addWidget(printerList, 2, 0, 1, 2);

    auto *right = new QVBoxLayout;
    testText = new QLineEdit(QStringLiteral("TEST 123"), this);
    testText->setAccessibleName(QStringLiteral("Test text"));
    testText->setMaxLength(100);
    testButton = new QPushButton(QStringLiteral("Test"), this);
    saveButton = new QPushButton(QStringLiteral("SAVE"), this);
    cancelButton = new QPushButton(QStringLiteral("CANCEL"), this);
    // None of the buttons becomes the default, so Enter in the test text neither prints nor saves.
    for (QPushButton *b : {testButton, saveButton, cancelButton})
        b->setAutoDefault(false);
    right->addWidget(testText);
    right->addWidget(testButton);
    right->addStretch();
    right->addWidget(saveButton);
    right->addWidget(cancelButton);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(size);
    layout->addWidget(printer, 1);
    layout->addLayout(right);
    // The window always takes its layout's size and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Load: the saved orientation and printer.
    const LabelSettings saved = LabelSettings::load();
    (saved.orientation == 2 ? landscape : portrait)->setChecked(true);
    if (m_surface) {
        // Remembered before the saved printer is selected below, so closedOnce can restore the
        // printer other documents were using.
        m_printerBefore = m_surface->currentPrinterIndex();
        printerList->addItems(m_surface->printers());
        // A saved index outside the current list (a printer removed, or nothing saved yet) shows
        // no selection and leaves the surface on its current printer.
        if (saved.printer >= 0 && saved.printer < printerList->count()) {
            printerList->setCurrentIndex(saved.printer);
            m_surface->selectPrinter(saved.printer);
        } else {
            printerList->setCurrentIndex(-1);
        }
    }

    connect(up, &QPushButton::clicked, this, &LabelConfigWindow::moveUp);
    connect(down, &QPushButton::clicked, this, &LabelConfigWindow::moveDown);
    connect(taller, &QPushButton::clicked, this, &LabelConfigWindow::makeTaller);
    connect(shorter, &QPushButton::clicked, this, &LabelConfigWindow::makeShorter);
    // activated fires only on a user's choice, not on the setCurrentIndex calls above, so opening
    // the window never rewrites the saved printer.
    connect(printerList, &QComboBox::activated, this, &LabelConfigWindow::choosePrinter);
    connect(testText, &QLineEdit::textChanged, this, [this](const QString &text) {
        // The label is checked first because it is held by pointer and can close on its own.
        if (m_label)
            m_label->draw(text);
    });
    testText->installEventFilter(this);
    connect(testButton, &QPushButton::clicked, this, &LabelConfigWindow::printTest);
    connect(saveButton, &QPushButton::clicked, this, &LabelConfigWindow::save);
    connect(cancelButton, &QPushButton::clicked, this, &LabelConfigWindow::close);
}

LabelConfigWindow::~LabelConfigWindow()
{
    if (m_label)
        m_label->close();
}

bool LabelConfigWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Entering the box selects its text; after the click that placed the cursor, too.
    if (watched == testText && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, testText, [box = testText] { box->selectAll(); });
    return ConventionWindow::eventFilter(watched, event);
}

// Subtracting Step lowers the top coordinate, which moves the picture up. Any bounds on the value
// are left to the label window.
void LabelConfigWindow::moveUp()
{
    if (m_label)
        m_label->setPictureTop(m_label->pictureTop() - Step);
}

void LabelConfigWindow::moveDown()
{
    if (m_label)
        m_label->setPictureTop(m_label->pictureTop() + Step);
}

// Changes the height by the same Step as the position buttons; moving and resizing work the same
// way.
void LabelConfigWindow::makeTaller()
{
    if (m_label)
        m_label->setPictureHeight(m_label->pictureHeight() + Step);
}

void LabelConfigWindow::makeShorter()
{
    if (m_label)
        m_label->setPictureHeight(m_label->pictureHeight() - Step);
}

// A position below zero means nothing is chosen. Any real choice is saved at once, so CANCEL does
// not undo it.
void LabelConfigWindow::choosePrinter(int position)
{
    if (position < 0)
        return;
    if (m_surface)
        m_surface->selectPrinter(position);
    LabelSettings::savePrinter(position);
}

// The orientation comes from the radio buttons even if not saved yet, while the printer comes from
// the saved settings, which choosePrinter keeps current.
void LabelConfigWindow::printTest()
{
    if (!m_label || !m_surface || !m_prompter)
        return;
    // A test is one label, whatever the last print asked for.
    LabelPrinting::print(*m_label, *m_surface, *m_prompter, LabelSettings::load().printer,
                         landscape->isChecked() ? 2 : 1, 1);
}

void LabelConfigWindow::save()
{
    if (m_label) {
        // The settings are loaded first, so fields this window does not set (the printer) keep
        // their saved values when the placement is written.
        LabelSettings s = LabelSettings::load();
        s.top = m_label->pictureTop();
        s.height = m_label->pictureHeight();
        s.orientation = landscape->isChecked() ? 2 : 1;
        s.savePlacement();
    }
    // SAVE closes the window the same way CANCEL does; the only difference is the placement saved
    // above.
    close();
}

// Runs when the window closes. The label window is closed, and the surface goes back to the
// printer it had before, as long as one was selected then (index 0 or more).
void LabelConfigWindow::closedOnce()
{
    if (m_label)
        m_label->close();
    // Other documents keep printing where they printed before.
    if (m_surface && m_printerBefore >= 0)
        m_surface->selectPrinter(m_printerBefore);
}

} // namespace stockora
