/*
 * Shows the "Customers" table one row at a time: sixteen bound boxes in two columns, a record
 * navigator and five buttons. A FieldBinder stores typed values on Add, Refresh, Update and
 * closing, and shows the stored row after every move. Add writes a new row at once and remembers
 * its bookmark in m_added. On closing, that customer is deleted again if every field but CustID is
 * empty. finished() is then emitted so the list can be read again.
 */
#include "sales/CustomerWindow.h"

#include "store/Fields.h"
#include "ui/FieldBinder.h"
#include "ui/widgets/RecordNavigator.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace stockora {

namespace {
namespace F = CustomersField;
// The window's fields in its order, with their captions.
const struct {
    int field;
    const char *caption;
} kFields[] = {
    // No caption's key is one of the buttons' (Add, Delete, Refresh, Update, Close).
    {F::CustID, "CustID:"},     {F::Name, "&Name:"},          {F::Address, "Addre&ss:"}, {F::City, "C&ity:"},
    {F::Prov, "State/&Province:"}, {F::Pays, "Countr&y:"},    {F::PC, "&Zip:"},          {F::Contact, "Con&tact:"},
    {F::Phone, "P&hone:"},      {F::Fax, "Fa&x:"},            {F::Account, "Acc&ount:"}, {F::CustNo, "CustNo:"},
    {F::AccessID, "AccessID:"}, {F::WebID, "&WebID:"},        {F::Email, "&Email:"},     {F::Web, "We&b:"},
};
} // namespace

CustomerWindow::CustomerWindow(Database &db, const Services &services, QWidget *parent)
    : ConventionWindow(EscCloses | CentredOnce, parent, Qt::Window)
    , m_db(db)
    , m_services(services)
    , m_customers(&db)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption());
    m_binder = new FieldBinder(&m_customers, services.prompter, this);

    auto *grid = new QGridLayout;
    int row = 0;
    for (const auto &f : kFields) {
        auto *box = new QLineEdit(this);
        auto *label = new QLabel(QString::fromLatin1(f.caption), this);
        label->setBuddy(box);
        // The accessible name drops the access-key '&' and the last character: "Addre&ss:" becomes
        // "Address".
        box->setAccessibleName(QString::fromLatin1(f.caption).remove(QLatin1Char('&')).chopped(1));
        // The zip box takes 10 characters, every other box 50.
        box->setMaxLength(f.field == F::PC ? 10 : 50);
        if (f.field == F::CustID) {
            box->setReadOnly(true); // the database numbers its customers
            box->setFocusPolicy(Qt::NoFocus);
        }
        // Fields 0 to 7 fill columns 0 and 1, and the rest restart at row 0 in columns 2 and 3, so
        // Phone, the ninth, sits beside CustID.
        const int column = row < 8 ? 0 : 2;
        grid->addWidget(label, row % 8, column);
        grid->addWidget(box, row % 8, column + 1);
        m_binder->bind(box, QString::fromLatin1(F::Names[std::size_t(f.field)]));
        m_boxes << qMakePair(f.field, box);
        ++row;
    }
    // The name travels in every sales document and query: an apostrophe or a double quote is
    // refused as it is typed, as users of the program know it.
    QLineEdit *name = box(F::Name);
    // textEdited fires only on typing, so loading a row with a quote is never refused here.
    connect(name, &QLineEdit::textEdited, this, [this, name](const QString &text) {
        if (!text.contains(QLatin1Char('\'')) && !text.contains(QLatin1Char('"')))
            return;
        // The whole name is cleared, not just the quote, and marked modified so the empty name is
        // stored on the next save.
        name->clear();
        name->setModified(true);
        // The message waits for the event loop and does not appear inside the edit signal.
        QTimer::singleShot(0, this, [this] {
            m_services.prompter->message(quoteRefusal(), Prompter::Buttons::Ok, Prompter::Icon::None);
        });
    });

    m_navigator = new RecordNavigator(m_customers, [this](const std::function<void()> &work) { guarded(work); }, this);

    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_delete = new QPushButton(QStringLiteral("&Delete"), this);
    m_refresh = new QPushButton(QStringLiteral("&Refresh"), this);
    m_update = new QPushButton(QStringLiteral("&Update"), this);
    m_close = new QPushButton(QStringLiteral("&Close"), this);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_delete, m_refresh, m_update, m_close})
        buttons->addWidget(b);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_navigator);
    layout->addLayout(buttons);

    connect(&m_customers, &RecordSet::repositioned, this, [this] {
        // After every move the boxes show the new current row's stored values.
        m_binder->show();
        showPosition();
    });
    connect(m_add, &QPushButton::clicked, this, &CustomerWindow::addNew);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        guarded([&] {
            if (!m_customers.hasCurrentRow())
                return;
            // The same position is kept after the delete: removing the last of five rows (index 4)
            // gives min(4, 3) = 3, the new last row; an emptied set is read again instead.
            const int at = m_customers.absolutePosition();
            m_customers.remove();
            if (m_customers.isEmpty())
                m_customers.refresh();
            else
                m_customers.setAbsolutePosition(std::min(at, m_customers.recordCount() - 1));
        });
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] {
        guarded([&] {
            // The bookmark is taken before saving and reading again, so the same customer returns
            // if it is still there.
            const QVariant here = m_customers.hasCurrentRow() ? m_customers.bookmark() : QVariant();
            saveEdits();
            m_customers.refresh();
            if (here.isValid())
                m_customers.setBookmark(here);
        });
    });
    connect(m_update, &QPushButton::clicked, this, &CustomerWindow::onUpdate);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);

    guarded([&] { m_customers.open(QStringLiteral("Customers")); });
    setTabOrder(box(F::Name), box(F::Address));
}

QLineEdit *CustomerWindow::box(int field) const
{
    for (const auto &[f, b] : m_boxes)
        if (f == field)
            return b;
    return nullptr;
}

QLabel *CustomerWindow::recordLabel() const
{
    return m_navigator->label();
}

// Any DbError from the work becomes a warning, and the rest of that work is skipped.
void CustomerWindow::guarded(const std::function<void()> &work)
{
    try {
        work();
    } catch (const DbError &e) {
        m_services.prompter->message(QStringLiteral("Data error event hit err:") + e.text(), Prompter::Buttons::Ok,
                                     Prompter::Icon::Warning);
    }
}

void CustomerWindow::showPosition()
{
    m_navigator->showPosition();
}

bool CustomerWindow::saveEdits()
{
    return m_binder->save();
}

void CustomerWindow::addNew()
{
    guarded([&] {
        // Typed values of the current customer are stored first; a refused value stops the add.
        if (!saveEdits())
            return;
        m_customers.addNew();
        // The new row is written at once, and its bookmark from lastModified is kept in m_added
        // for the blank check on closing.
        m_customers.update();
        const QVariant added = m_added = m_customers.lastModified();
        // Reading again puts the new row in table order before it is made current by bookmark.
        m_customers.refresh();
        m_customers.setBookmark(added);
        if (QLineEdit *name = box(F::Name)) {
            name->setFocus(Qt::OtherFocusReason);
        }
    });
}

void CustomerWindow::showCustomer(const QString &name)
{
    guarded([&] {
        // The first customer of that name in table order: rows come in table order.
        for (m_customers.moveFirst(); !m_customers.eof(); m_customers.moveNext())
            if (m_customers.text(QStringLiteral("Name")) == name)
                return;
    });
}

void CustomerWindow::onUpdate()
{
    // Without a current row there is nothing to store, so Update just closes.
    if (!m_customers.hasCurrentRow()) {
        close();
        return;
    }
    if (!saveEdits())
        return; // the failure was said; the window stays open with the stored values
    close();
}

void CustomerWindow::closedOnce()
{
    guarded([&] {
        // Its result is not checked: closing goes on even when a value was refused.
        saveEdits();
        // A customer added here and left blank is no customer: it goes again.
        if (m_customers.hasCurrentRow() && m_added.isValid() && m_customers.bookmark() == m_added) {
            // Blank means every field but CustID reads empty; CustID is the database's number.
            bool blank = true;
            for (const auto &[field, b] : std::as_const(m_boxes))
                blank = blank && (field == F::CustID || m_customers.text(QString::fromLatin1(F::Names[std::size_t(field)])).isEmpty());
            if (blank)
                m_customers.remove();
        }
    });
    // Emitted even when the work above hit a DbError.
    emit finished();
}

} // namespace stockora
