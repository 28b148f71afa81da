#include "items/QuickEditor.h"

#include "store/Database.h"
#include "store/Fields.h"
#include "store/Seams.h"
#include "store/Values.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace stockora {

namespace {

QString boxText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? QString::number(d, 'g', 15) : v.toString();
}

} // namespace

QuickEditor::QuickEditor(Database &db, Prompter &prompter, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_prompter(prompter)
    , m_parts(&db)
{
    setObjectName(QStringLiteral("Editor"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(2);
    const QStringList headers = {QStringLiteral("On Stock"), QStringLiteral("On Order"),
                                 QStringLiteral("Unit Price"), QStringLiteral("VendorPrice")};
    QList<QLineEdit **> boxes = {&m_inStock, &m_inOrder, &m_unitPrice, &m_vendorPrice};
    for (int i = 0; i < headers.size(); ++i) {
        auto *header = new QLabel(headers[i], this);
        header->setAlignment(Qt::AlignCenter);
        header->setFrameShape(QFrame::Panel);
        header->setFrameShadow(QFrame::Raised);
        auto *box = new QLineEdit(this);
        box->setAlignment(Qt::AlignRight);
        header->setBuddy(box);
        box->setAccessibleName(headers[i]);
        grid->addWidget(header, 0, i);
        grid->addWidget(box, 1, i);
        *boxes[i] = box;
    }

    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_save->setDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    setTabOrder(m_inStock, m_inOrder);
    setTabOrder(m_inOrder, m_unitPrice);
    setTabOrder(m_unitPrice, m_vendorPrice);
    setTabOrder(m_vendorPrice, m_save);
    setTabOrder(m_save, m_cancel);
}

void QuickEditor::fill(const QString &name, const QVariant &inStock, const QVariant &inOrder,
                       const QVariant &unitPrice, const QVariant &vendorPrice)
{
    setWindowTitle(name);
    m_shown = {{PartsField::InStock, boxText(inStock)},
               {PartsField::InOrder, boxText(inOrder)},
               {PartsField::UnitPrice, boxText(unitPrice)},
               {PartsField::VendorPrice, boxText(vendorPrice)}};
    m_inStock->setText(m_shown.value(PartsField::InStock));
    m_inOrder->setText(m_shown.value(PartsField::InOrder));
    m_unitPrice->setText(m_shown.value(PartsField::UnitPrice));
    m_vendorPrice->setText(m_shown.value(PartsField::VendorPrice));
    m_unitPrice->setFocus();
    m_unitPrice->selectAll();
}

void QuickEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    findItem();
    m_unitPrice->setFocus();
}

void QuickEditor::findItem()
{
    try {
        m_parts.open(QStringLiteral("select * from Parts where PartName = ?"), {windowTitle()});
    } catch (const DbError &e) {
        m_prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
    }
}

bool QuickEditor::save()
{
    struct Box {
        QLineEdit *box;
        int field;
        bool wholeNumber;
        QString caption;
    };
    const Box boxes[] = {{m_inStock, PartsField::InStock, true, QStringLiteral("On Stock")},
                         {m_inOrder, PartsField::InOrder, true, QStringLiteral("On Order")},
                         {m_unitPrice, PartsField::UnitPrice, false, QStringLiteral("Unit Price")},
                         {m_vendorPrice, PartsField::VendorPrice, false, QStringLiteral("VendorPrice")}};
    // Only what the operator changed is written; text that is no number changes nothing.
    QList<std::pair<const Box *, QVariant>> changes;
    for (const Box &b : boxes) {
        const QString text = b.box->text().trimmed();
        if (text.isEmpty() || text == m_shown.value(b.field).trimmed())
            continue;
        const std::optional<double> number = typedNumber(text);
        if (!number || *number < 0 || *number > 999999999.0) {
            m_prompter.message(QStringLiteral("%1: \"%2\" is not a number of 0 or more.").arg(b.caption, text),
                               Prompter::Buttons::Ok, Prompter::Icon::Warning);
            b.box->setFocus();
            b.box->selectAll();
            return false;
        }
        // Quantities are counts of whole units.
        changes.append({&b, b.wholeNumber ? QVariant(qint64(std::llround(*number))) : QVariant(*number)});
    }
    QStringList changedElsewhere;
    try {
        m_db.transaction([&] {
            // Read under the write lock: a value another workstation changed since this window
            // showed it is not overwritten blindly.
            m_parts.open(QStringLiteral("select * from Parts where PartName = ?"), {windowTitle()});
            if (!m_parts.hasCurrentRow())
                throw DbError(DbError::NoCurrentRow, QStringLiteral("No current record."));
            for (const auto &c : std::as_const(changes))
                if (boxText(m_parts.value(c.first->field)) != m_shown.value(c.first->field))
                    changedElsewhere << c.first->caption;
            if (!changedElsewhere.isEmpty() || changes.isEmpty())
                return;
            m_parts.edit();
            for (const auto &c : std::as_const(changes))
                m_parts.setValue(c.first->field, c.second);
            m_parts.update();
        });
    } catch (const DbError &e) {
        m_parts.cancelUpdate();
        m_prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    if (!changedElsewhere.isEmpty()) {
        // Show what is stored now; the operator decides again.
        for (const Box &b : boxes) {
            if (!changedElsewhere.contains(b.caption))
                continue;
            const QString stored = boxText(m_parts.value(b.field));
            m_shown[b.field] = stored;
            b.box->setText(stored);
        }
        m_prompter.message(QStringLiteral("Another workstation changed %1 of this item meanwhile. The stored value is "
                                          "shown now; change it again and save.")
                               .arg(changedElsewhere.join(QStringLiteral(", "))),
                           Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    emit saved();
    accept();
    return true;
}

} // namespace stockora
