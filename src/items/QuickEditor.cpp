#include "items/QuickEditor.h"

#include "core/Database.h"
#include "core/Fields.h"
#include "core/Seams.h"
#include "core/Values.h"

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
    m_inStock->setText(boxText(inStock));
    m_inOrder->setText(boxText(inOrder));
    m_unitPrice->setText(boxText(unitPrice));
    m_vendorPrice->setText(boxText(vendorPrice));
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
    };
    const Box boxes[] = {{m_inStock, PartsField::InStock, true},
                         {m_inOrder, PartsField::InOrder, true},
                         {m_unitPrice, PartsField::UnitPrice, false},
                         {m_vendorPrice, PartsField::VendorPrice, false}};
    try {
        if (!m_parts.isOpen())
            findItem();
        m_parts.edit();
        for (const Box &b : boxes) {
            const QString text = b.box->text().trimmed();
            if (text.isEmpty())
                continue;
            const double number = leadingNumber(commaToPoint(text));
            // Quantities are counts of whole units.
            m_parts.setValue(b.field, b.wholeNumber ? QVariant(qint64(std::llround(number))) : QVariant(number));
        }
        m_parts.update();
    } catch (const DbError &e) {
        m_parts.cancelUpdate();
        m_prompter.message(e.text(), Prompter::Buttons::Ok, Prompter::Icon::Warning);
        return false;
    }
    emit saved();
    accept();
    return true;
}

} // namespace stockora
