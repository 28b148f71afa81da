#pragma once
#include "items/NewItem.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace stockora {

class Database;
class EllipseButton;
class Prompter;

// The dialog "ADD New Product". A top-level window (never a child of its opener) that the
// opener shows modal by convention; it deletes itself when it closes.
class NewItemDialog : public QDialog
{
    Q_OBJECT
public:
    NewItemDialog(Database &db, Prompter &prompter);

    // The name typed into the main window's item name box.
    void setName(const QString &name);
    // The scanned barcode, given only when the stock tab is in scan mode; stored in Sp3.
    void setScanBarcode(const QString &code);
    // Whether a category or location was added while the dialog was open.
    bool listsChanged() const { return m_listsChanged; }

    QComboBox *categoryBox() const { return m_category; }
    QComboBox *locationBox() const { return m_location; }
    QLineEdit *nameBox() const { return m_name; }
    QLineEdit *stockBox() const { return m_stock; }
    QLineEdit *priceBox() const { return m_price; }
    QPushButton *helpButton() const { return m_help; }
    EllipseButton *okButton() const { return m_ok; }
    EllipseButton *cancelButton() const { return m_cancel; }

    // "OK": creates the item (unless the name is empty) and closes.
    void ok();

signals:
    // The item was created under this name.
    void created(const QString &name);
    // Creating failed (its description was shown): the main window restarts.
    void restartNeeded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class ListKind { Category, Location };
    void fillLists();
    void onFocusChanged(QWidget *old, QWidget *now);
    // Asks to add a name typed into a list box that the list does not hold.
    void checkListed(ListKind kind);

    NewItem m_logic;
    Prompter &m_prompter;
    QString m_barcode;
    bool m_listsChanged = false;
    bool m_checking = false;
    bool m_finishing = false;

    QComboBox *m_category = nullptr;
    QComboBox *m_location = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_stock = nullptr;
    QLineEdit *m_price = nullptr;
    QPushButton *m_help = nullptr;
    EllipseButton *m_ok = nullptr;
    EllipseButton *m_cancel = nullptr;
};

} // namespace stockora
