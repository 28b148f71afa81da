/*
 * Builds and runs the Invoice Options window. The constructor makes the controls, lays them out in
 * frames, sets the Tab order and wires the signals, and only then reads the options row, so the
 * printer list and sample are ready when it is shown. m_options holds the row as read, and
 * shownOptions lays the screen's values over it; the sample shows that result and update saves it.
 * m_loaded turns true only after a successful read and gates saving. An event filter on the text
 * boxes makes typed keys zeros in the format box and makes Enter move on. It also applies the
 * Items Per Page cap whenever one of those boxes loses focus.
 */
#include "sales/InvoiceOptionsWindow.h"
#include "ui/widgets/Buttons.h"

#include "store/Database.h"
#include "ui/Twips.h"
#include "ui/print/PrintSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace stockora {

namespace {

// US Letter in twips: the sheet "TEST PRINTER" prints on.
constexpr int LetterWidth = 12240;
// At 1440 twips an inch, 8.5 by 11 inches gives 12240 by 15840.
constexpr int LetterHeight = 15840;

QLineEdit *digitsBox(const QString &pattern, int maxLength, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setMaxLength(maxLength);
    // The validator belongs to the box. Text that does not fully match the pattern is refused, and
    // maxLength also caps what is typed.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    return box;
}

} // namespace

InvoiceOptionsWindow::InvoiceOptionsWindow(Database &db, const Services &services, QWidget *parent)
    // No close box: the window is left by "&Update" or "&Close" (Esc is "&Close").
    : ConventionWindow(EscCloses | CentredOnce, parent,
                       Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_db(db)
    , m_services(services)
{
    // The window deletes itself on close, so it must be made with new, and no pointer to it may be
    // used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmInvOption"));
    setWindowTitle(caption());

    makeFields();
    makeButtons();
    auto *top = new QHBoxLayout;
    top->addWidget(numberingFrame());
    top->addWidget(printingFrame(), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(noteFrame());
    layout->addLayout(commandRow());
    // The window keeps exactly the size its layout asks for, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setKeyOrder();
    connectFields();
    // Must come after connectFields: showPrinter checks the stored position against the printer
    // list, which connectFields fills.
    readOptions();
}

QLabel *InvoiceOptionsWindow::captionFor(const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    // The accessible name drops a trailing colon: "Printer:" gives "Printer".
    QString name = text;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    buddy->setAccessibleName(name);
    return l;
}

void InvoiceOptionsWindow::makeFields()
{
    // The pattern accepts an empty box. update refuses an empty number itself, since toLongLong
    // would otherwise store 0.
    m_nextInvoice = digitsBox(QStringLiteral("\\d{0,%1}").arg(InvoiceDigits), InvoiceDigits, this);
    m_customerInitial = new QCheckBox(this);
    m_customerNumber = new QCheckBox(this);
    m_dash = new QCheckBox(this);
    // Zeros only: every key typed enters "0" (see eventFilter); the check stops a pasted text.
    m_zeros = digitsBox(QStringLiteral("0{0,%1}").arg(ZerosLength), ZerosLength, this);
    m_sample = new QLabel(this);
    m_sample->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Wide enough for 26 zero characters in the window's font.
    m_sample->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 26);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_printOrderNote = new QCheckBox(this);
    m_printLogo = new QCheckBox(this);
    m_printCopy = new QCheckBox(this);
    m_printPackList = new QCheckBox(this);
    m_printer = new QComboBox(this);
    m_printer->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_itemsPerPage = digitsBox(QStringLiteral("\\d{0,5}"), 5, this);
    m_nextPackingSlip = digitsBox(QStringLiteral("\\d{0,%1}").arg(PackingSlipDigits), PackingSlipDigits, this);
    m_invoicesNote = new QPlainTextEdit(this);
    m_invoicesNote->setTabChangesFocus(true); // Tab walks on; Enter starts a new line of the note
    m_invoicesNote->setFixedHeight(fontMetrics().lineSpacing() * 5 + 12);
}

void InvoiceOptionsWindow::makeButtons()
{
    m_testPrinter = makeButton(this, QStringLiteral("TEST PRINTER"), nullptr, this, &InvoiceOptionsWindow::testPrinter);
    m_refresh = makeButton(this, QStringLiteral("&Refresh"), nullptr, this, &InvoiceOptionsWindow::refresh);
    m_update = makeButton(this, QStringLiteral("&Update"), nullptr, this, &InvoiceOptionsWindow::update);
    // Closing deletes the window because of WA_DeleteOnClose.
    m_close = makeButton(this, QStringLiteral("&Close"), nullptr, this, &QWidget::close);
}

// The captions beside their fields, one row each.
QGroupBox *InvoiceOptionsWindow::captionedFrame(const QList<std::pair<QString, QWidget *>> &rows)
{
    auto *frame = new QGroupBox(this);
    auto *grid = new QGridLayout(frame);
    int row = 0;
    for (const auto &[text, field] : rows) {
        grid->addWidget(captionFor(text, field), row, 0);
        grid->addWidget(field, row++, 1);
    }
    // A stretching row after the last keeps the rows packed at the top of the frame.
    grid->setRowStretch(row, 1);
    return frame;
}

QGroupBox *InvoiceOptionsWindow::numberingFrame()
{
    QGroupBox *frame = captionedFrame({{QStringLiteral("Next Invoice Number:"), m_nextInvoice},
                                       {QStringLiteral("CustNameFirstChar:"), m_customerInitial},
                                       {QStringLiteral("Cutomer Number:"), m_customerNumber},
                                       {QStringLiteral("\" - \""), m_dash},
                                       {QStringLiteral("Format (zeros):"), m_zeros},
                                       {QStringLiteral("Invoice number - sample:"), m_sample}});
    // This caption's text is a quoted dash, so its accessible name is replaced with a word.
    m_dash->setAccessibleName(QStringLiteral("Dash"));
    return frame;
}

QGroupBox *InvoiceOptionsWindow::printingFrame()
{
    QGroupBox *frame = captionedFrame({{QStringLiteral("Print Order Note:"), m_printOrderNote},
                                       {QStringLiteral("Print Logo:"), m_printLogo},
                                       {QStringLiteral("Print a copy:"), m_printCopy},
                                       {QStringLiteral("Print Packing Slip:"), m_printPackList},
                                       {QStringLiteral("Printer:"), m_printer},
                                       {QStringLiteral("Items Per Page:"), m_itemsPerPage},
                                       {QStringLiteral("Next Packing Slip Number:"), m_nextPackingSlip}});
    // Column 1 stretches, so the printer box and the boxes below it widen with the frame.
    static_cast<QGridLayout *>(frame->layout())->setColumnStretch(1, 1);
    return frame;
}

QLayout *InvoiceOptionsWindow::noteFrame()
{
    auto *note = new QVBoxLayout;
    note->addWidget(captionFor(QStringLiteral("Invoices Note:"), m_invoicesNote));
    note->addWidget(m_invoicesNote);
    return note;
}

QLayout *InvoiceOptionsWindow::commandRow()
{
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_testPrinter);
    buttons->addStretch(1);
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_update);
    buttons->addWidget(m_close);
    return buttons;
}

void InvoiceOptionsWindow::setKeyOrder()
{
    QWidget *order[] = {m_nextInvoice, m_customerInitial, m_customerNumber, m_dash,         m_zeros,
                        m_printOrderNote, m_printLogo,     m_printCopy,      m_printPackList, m_printer,
                        m_itemsPerPage, m_nextPackingSlip, m_invoicesNote, m_testPrinter,   m_refresh,
                        m_update,       m_close};
    // Each control is chained to the next, starting from the second, which gives 16 links for 17
    // controls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void InvoiceOptionsWindow::connectFields()
{
    // Only these five get the filter. So the cap on FocusOut runs when any of them loses focus,
    // not only Items Per Page.
    for (QWidget *text : {static_cast<QWidget *>(m_nextInvoice), static_cast<QWidget *>(m_zeros),
                          static_cast<QWidget *>(m_itemsPerPage), static_cast<QWidget *>(m_nextPackingSlip),
                          static_cast<QWidget *>(m_invoicesNote)})
        text->installEventFilter(this);

    connect(m_nextInvoice, &QLineEdit::textChanged, this, &InvoiceOptionsWindow::showSample);
    connect(m_zeros, &QLineEdit::textChanged, this, &InvoiceOptionsWindow::showSample);
    for (QCheckBox *b : {m_customerInitial, m_customerNumber, m_dash})
        connect(b, &QCheckBox::toggled, this, &InvoiceOptionsWindow::showSample);
    // activated: the operator's choice, by mouse or keys; showing the stored one is not a choice.
    connect(m_printer, &QComboBox::activated, this, &InvoiceOptionsWindow::printerChosen);
    // Without a printer service, the box stays empty and disabled, and showPrinter and testPrinter
    // return at once.
    if (m_services.printer)
        m_printer->addItems(m_services.printer->printers());
    else
        m_printer->setEnabled(false);
}

void InvoiceOptionsWindow::readOptions()
{
    try {
        m_options = InvoiceOptions::read(m_db);
        m_loaded = true;
    } catch (const DbError &e) {
        // Shown once the window is up; the defaults stay on screen but are never saved.
        const QString reason = e.text();
        // reason is copied into the lambda because e is gone when it runs. Tying it to this means
        // it is dropped if the window is deleted first.
        QMetaObject::invokeMethod(
            this, [this, reason] { warn(QStringLiteral("The invoice options could not be read: ") + reason); },
            Qt::QueuedConnection);
    }
    // After a failed read, "&Update" stays off until refresh succeeds.
    m_update->setEnabled(m_loaded);
    showOptions();
}

void InvoiceOptionsWindow::showOptions()
{
    const InvoiceNumbering &num = m_options.numbering;
    // Each setText sends textChanged and re-runs showSample before all fields are set. The
    // showSample call at the end is the one that sees every field.
    m_nextInvoice->setText(QString::number(num.nextInvoice));
    m_customerInitial->setChecked(num.customerInitial);
    m_customerNumber->setChecked(num.customerNumber);
    m_dash->setChecked(num.dash);
    m_zeros->setText(num.zeros);
    m_printOrderNote->setChecked(m_options.printOrderNote);
    m_printLogo->setChecked(m_options.printLogo);
    m_printCopy->setChecked(m_options.printCopy);
    m_printPackList->setChecked(m_options.printPackList);
    m_itemsPerPage->setText(QString::number(m_options.itemsPerPage));
    m_invoicesNote->setPlainText(m_options.invoicesNote);
    m_nextPackingSlip->setText(num.nextPackingSlip);
    showPrinter();
    showSample();
}

void InvoiceOptionsWindow::showPrinter()
{
    if (!m_services.printer)
        return;
    // Example: stored position 3 with two printers installed falls to the else branch.
    if (m_options.printer >= 0 && m_options.printer < m_printer->count()) {
        m_printer->setCurrentIndex(m_options.printer);
        m_services.printer->selectPrinter(m_options.printer);
    } else {
        // The stored printer is no longer installed: the box shows the one in use, and the
        // stored position stays until the operator chooses.
        m_printer->setCurrentIndex(m_services.printer->currentPrinterIndex());
    }
}

void InvoiceOptionsWindow::printerChosen(int index)
{
    // A negative index means no entry, so the stored position and the printer in use stay as they
    // are.
    if (index < 0)
        return;
    m_options.printer = index;
    if (m_services.printer)
        m_services.printer->selectPrinter(index);
}

InvoiceOptions InvoiceOptionsWindow::shownOptions() const
{
    // Starting from m_options keeps the printer position, which only printerChosen changes. An
    // empty number box gives 0.
    InvoiceOptions o = m_options;
    o.numbering.nextInvoice = m_nextInvoice->text().toLongLong();
    o.numbering.customerInitial = m_customerInitial->isChecked();
    o.numbering.customerNumber = m_customerNumber->isChecked();
    o.numbering.dash = m_dash->isChecked();
    o.numbering.zeros = m_zeros->text();
    o.numbering.nextPackingSlip = m_nextPackingSlip->text();
    o.printOrderNote = m_printOrderNote->isChecked();
    o.printLogo = m_printLogo->isChecked();
    o.printCopy = m_printCopy->isChecked();
    o.printPackList = m_printPackList->isChecked();
    o.itemsPerPage = m_itemsPerPage->text().toInt();
    o.invoicesNote = m_invoicesNote->toPlainText();
    return o;
}

QString InvoiceOptionsWindow::sampleText() const
{
    return m_sample->text();
}

void InvoiceOptionsWindow::showSample()
{
    // Uses unsaved screen values: customer initial and number on, dash on, zeros "000" and next
    // number 5 show "S0125-005".
    m_sample->setText(shownOptions().numbering.sample());
}

void InvoiceOptionsWindow::capItemsPerPage()
{
    bool ok = false;
    const int n = m_itemsPerPage->text().toInt(&ok);
    // Only lowers the value: 40 becomes 22, while 0, an empty box or text that is not a number is
    // left for update's check.
    if (ok && n > InvoiceOptions::MaxItemsPerPage)
        m_itemsPerPage->setText(QString::number(InvoiceOptions::MaxItemsPerPage));
}

void InvoiceOptionsWindow::warn(const QString &text)
{
    // Without a prompter, warnings are dropped with nothing shown.
    if (m_services.prompter)
        m_services.prompter->message(text, Prompter::Buttons::Ok, Prompter::Icon::Warning);
}

void InvoiceOptionsWindow::refresh()
{
    try {
        m_options = InvoiceOptions::read(m_db);
    } catch (const DbError &e) {
        // What is on screen stays as it is.
        warn(QStringLiteral("The invoice options could not be read: ") + e.text());
        return;
    }
    // A successful refresh turns "&Update" on, even after the first read failed.
    m_loaded = true;
    m_update->setEnabled(true);
    // What was typed is replaced by the stored row.
    showOptions();
}

void InvoiceOptionsWindow::update()
{
    // update is public, so it is guarded here as well as by the disabled button.
    if (!m_loaded)
        return;
    // "&Update" by its key leaves no box: the cap applies as if it had.
    capItemsPerPage();
    if (m_nextInvoice->text().isEmpty()) {
        warn(nextInvoiceMessage());
        m_nextInvoice->setFocus(Qt::OtherFocusReason);
        return;
    }
    bool ok = false;
    const int perPage = m_itemsPerPage->text().toInt(&ok);
    // The cap runs first, so 40 has already become 22 and passes, while 0 or an empty box is
    // refused.
    if (!ok || perPage < 1) {
        warn(itemsPerPageMessage());
        m_itemsPerPage->setFocus(Qt::OtherFocusReason);
        m_itemsPerPage->selectAll();
        return;
    }
    const InvoiceOptions shown = shownOptions();
    try {
        shown.save(m_db);
    } catch (const DbError &e) {
        // Nothing was written: what was typed stays for another try or "&Close".
        warn(notSavedMessage(e.text()));
        m_update->setFocus(Qt::OtherFocusReason);
        return;
    }
    // m_options takes the saved values before saved is emitted. close then deletes the window.
    m_options = shown;
    emit saved();
    close();
}

QImage InvoiceOptionsWindow::windowImage()
{
    return grab().toImage();
}

void InvoiceOptionsWindow::testPrinter()
{
    if (!m_services.printer)
        return;
    const QImage image = windowImage();
    PageComposition page(QSize(LetterWidth, LetterHeight));
    // The window's size in twips; when wider or taller than the sheet, it is shrunk keeping its
    // proportions.
    QSize box(pixelsToTwips(width(), this), pixelsToTwips(height(), this, true));
    if (box.width() > LetterWidth || box.height() > LetterHeight)
        box.scale(LetterWidth, LetterHeight, Qt::KeepAspectRatio);
    page.addPicture(QRect(QPoint(0, 0), box), image);
    // The paper is set to Letter before printing so that it matches the page composed at Letter
    // size.
    m_services.printer->setPaperSize(PrintSurface::PaperLetter);
    m_services.printer->printComposition(page);
}

bool InvoiceOptionsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Typed means a printable character without Ctrl, Alt or Meta, so Backspace, arrows and
        // Ctrl+V keep their usual action.
        const bool typed = !text.isEmpty() && text.at(0).isPrint()
                           && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (watched == m_zeros && typed) {
            // Any typed key, e.g. "5", enters "0". insert still goes through the validator and the
            // length cap, so a tenth zero is refused.
            m_zeros->insert(QStringLiteral("0"));
            return true;
        }
        // Enter walks on from a one-line box, as in the program's other windows.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && qobject_cast<QLineEdit *>(watched)) {
            // The invoices note is a QPlainTextEdit, so the cast fails there and Enter starts a
            // new line instead.
            focusNextChild();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Runs for a FocusOut from any of the filtered boxes; the cap only reads Items Per Page.
        capItemsPerPage();
    }
    // Every other event, and any key not handled above, goes on to the base window.
    return ConventionWindow::eventFilter(watched, event);
}

void InvoiceOptionsWindow::showEvent(QShowEvent *event)
{
    ConventionWindow::showEvent(event);
    // Only the first show focuses and selects the next invoice number; later shows keep the focus
    // where it was.
    if (!m_firstShow)
        return;
    m_firstShow = false;
    m_nextInvoice->setFocus(Qt::OtherFocusReason);
    m_nextInvoice->selectAll();
}

} // namespace stockora
