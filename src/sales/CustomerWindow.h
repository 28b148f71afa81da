#pragma once
// The "Customers" window: one customer at a time over the table, with a record navigator.
#include "store/RecordSet.h"
#include "store/Seams.h"
#include "ui/ConventionWindow.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

namespace stockora {

class FieldBinder;
class RecordNavigator;

class CustomerWindow : public ConventionWindow
{
    Q_OBJECT
public:
    CustomerWindow(Database &db, const Services &services, QWidget *parent = nullptr);

    static QString caption() { return QStringLiteral("Customers"); }
    static QString quoteRefusal() { return QStringLiteral("Do not use the following characters: ' \""); }

    // A new blank customer, current and ready to type in.
    void addNew();
    // The first customer of that name in table order; past the last one when there is none.
    void showCustomer(const QString &name);

    // The fields in the window's order: CustID first (read-only).
    QLineEdit *box(int field) const;
    RecordNavigator *navigator() const { return m_navigator; }
    QLabel *recordLabel() const;
    QPushButton *addButton() const { return m_add; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *refreshButton() const { return m_refresh; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *closeButton() const { return m_close; }
    RecordSet &customers() { return m_customers; }

signals:
    // The window is gone; the customer list is read again.
    void finished();

protected:
    void closedOnce() override;

private:
    void guarded(const std::function<void()> &work);
    void showPosition();
    bool saveEdits();
    void onUpdate();

    Database &m_db;
    Services m_services;
    RecordSet m_customers;
    QVariant m_added; // the customer "Add" made
    FieldBinder *m_binder = nullptr;
    QList<QPair<int, QLineEdit *>> m_boxes;
    RecordNavigator *m_navigator = nullptr;
    QPushButton *m_add = nullptr, *m_delete = nullptr, *m_refresh = nullptr, *m_update = nullptr, *m_close = nullptr;
};

} // namespace stockora
