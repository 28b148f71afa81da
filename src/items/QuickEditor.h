#pragma once
#include "items/QuickEdit.h"

#include <QDialog>
#include <QVariant>

class QLineEdit;
class QPushButton;

namespace stockora {

class Database;
class Prompter;

// The quick editor ("Editor") of one item's stock, order quantity and prices, opened from the
// stock summary. Its caption is the item's name; the item is looked up by that name when the
// window shows.
class QuickEditor : public QDialog
{
    Q_OBJECT
public:
    QuickEditor(Database &db, Prompter &prompter, QWidget *parent = nullptr);

    // The opener's row: caption = name, the four boxes show the values; the unit price box
    // takes the focus.
    void fill(const QString &name, const QVariant &inStock, const QVariant &inOrder,
              const QVariant &unitPrice, const QVariant &vendorPrice);

    QLineEdit *inStockBox() const { return m_inStock; }
    QLineEdit *inOrderBox() const { return m_inOrder; }
    QLineEdit *unitPriceBox() const { return m_unitPrice; }
    QLineEdit *vendorPriceBox() const { return m_vendorPrice; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }

    // Writes the boxes the operator changed into the item, emits saved() and closes. A box
    // that is no number, a value another workstation changed since it was shown, and a
    // refused write are each said, and the window stays open.
    bool save();

signals:
    // The item was written: the opener refreshes its list.
    void saved();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *boxOf(QuickEdit::Box box) const;

    Prompter &m_prompter;
    QuickEdit m_edit;
    QLineEdit *m_inStock = nullptr;
    QLineEdit *m_inOrder = nullptr;
    QLineEdit *m_unitPrice = nullptr;
    QLineEdit *m_vendorPrice = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    // What each box showed when the window opened: the base for "changed".
    QuickEdit::Texts m_shown;
};

} // namespace stockora
