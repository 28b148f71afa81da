#pragma once
// "Invoice Options": how invoice numbers are built, what the sales documents print, the printer
// they go to and how many lines a page holds. Opened from the sale-order window's menu and from
// the main window's menu, modal by convention; it deletes itself when it closes.
#include "sales/InvoiceOptions.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

#include <QImage>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace stockora {

class Database;

class InvoiceOptionsWindow : public ConventionWindow
{
    Q_OBJECT
public:
    // The row is read at once; a refusal is shown and leaves "&Update" off until "&Refresh"
    // reads it, so that the defaults on screen never overwrite the stored options.
    InvoiceOptionsWindow(Database &db, const Services &services, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Invoice Options"); }
    static constexpr int InvoiceDigits = 10;
    static constexpr int ZerosLength = 9;
    static constexpr int PackingSlipDigits = 10;
    static QString itemsPerPageMessage()
    {
        return QStringLiteral("Items Per Page must be a number from 1 to %1.\nNothing was saved.")
            .arg(InvoiceOptions::MaxItemsPerPage);
    }
    static QString nextInvoiceMessage()
    {
        return QStringLiteral("Next Invoice Number must be a number.\nNothing was saved.");
    }
    // A refused save: the database's reason, and that what was typed is still on screen.
    static QString notSavedMessage(const QString &reason)
    {
        return reason + QStringLiteral("\n\nThe options were not saved; what you typed is still in the window.");
    }

    // What "&Update" would store now (the options as read, changed by what the screen shows).
    InvoiceOptions shownOptions() const;
    // The sample number as the window shows it.
    QString sampleText() const;

    // The buttons as they work.
    void refresh();
    void update();
    void testPrinter();
    // The page "TEST PRINTER" sends: the window as it looks, at its size on US Letter.
    QImage windowImage();

    // The controls, for the tests and the walk through the window.
    QLineEdit *nextInvoiceBox() const { return m_nextInvoice; }
    QCheckBox *customerInitialBox() const { return m_customerInitial; }
    QCheckBox *customerNumberBox() const { return m_customerNumber; }
    QCheckBox *dashBox() const { return m_dash; }
    QLineEdit *zerosBox() const { return m_zeros; }
    QLabel *sampleLabel() const { return m_sample; }
    QCheckBox *printOrderNoteBox() const { return m_printOrderNote; }
    QCheckBox *printLogoBox() const { return m_printLogo; }
    QCheckBox *printCopyBox() const { return m_printCopy; }
    QCheckBox *printPackListBox() const { return m_printPackList; }
    QComboBox *printerBox() const { return m_printer; }
    QLineEdit *itemsPerPageBox() const { return m_itemsPerPage; }
    QPlainTextEdit *invoicesNoteBox() const { return m_invoicesNote; }
    QLineEdit *nextPackingSlipBox() const { return m_nextPackingSlip; }
    QPushButton *testPrinterButton() const { return m_testPrinter; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *closeButton() const { return m_close; }

signals:
    // The options were stored.
    void saved();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The window's frames, made in this order (Tab visits the fields as they are made).
    void makeFields();
    void makeButtons();
    QLabel *captionFor(const QString &text, QWidget *buddy);
    QGroupBox *captionedFrame(const QList<std::pair<QString, QWidget *>> &rows);
    QGroupBox *numberingFrame();
    QGroupBox *printingFrame();
    QLayout *noteFrame();
    QLayout *commandRow();
    void setKeyOrder();
    void connectFields();
    void readOptions();

    void showOptions();
    void showPrinter();
    void printerChosen(int index);
    void showSample();
    void capItemsPerPage();
    void warn(const QString &text);

    Database &m_db;
    Services m_services;
    InvoiceOptions m_options;
    bool m_loaded = false;
    bool m_firstShow = true;

    QLineEdit *m_nextInvoice = nullptr, *m_zeros = nullptr, *m_itemsPerPage = nullptr, *m_nextPackingSlip = nullptr;
    QCheckBox *m_customerInitial = nullptr, *m_customerNumber = nullptr, *m_dash = nullptr;
    QCheckBox *m_printOrderNote = nullptr, *m_printLogo = nullptr, *m_printCopy = nullptr, *m_printPackList = nullptr;
    QLabel *m_sample = nullptr;
    QComboBox *m_printer = nullptr;
    QPlainTextEdit *m_invoicesNote = nullptr;
    QPushButton *m_testPrinter = nullptr, *m_refresh = nullptr, *m_update = nullptr, *m_close = nullptr;
};

} // namespace stockora
