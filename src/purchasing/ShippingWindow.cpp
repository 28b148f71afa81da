#include "purchasing/ShippingWindow.h"

#include "core/Values.h"
#include "core/widgets/TypingRules.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace stockora {

ShippingWindow::ShippingWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("SHD"));

    auto *form = new QFormLayout;
    const char *captions[] = {"SHIPPING:", "HANDLING:", "DISCOUNT:"};
    for (int i = 0; i < 3; ++i) {
        auto *box = new QLineEdit;
        box->setAlignment(Qt::AlignRight);
        applyDecimalPointRule(box);
        box->installEventFilter(this);
        auto *label = new QLabel(QString::fromLatin1(captions[i]));
        label->setBuddy(box);
        form->addRow(label, box);
        m_boxes[i] = box;
    }

    m_confirm = new QPushButton(QStringLiteral("CONFIRM"));
    m_confirm->setAutoDefault(true); // Enter on the focused button confirms
    m_cancel = new QPushButton(QStringLiteral("CANCEL"));
    m_cancel->setAutoDefault(true);
    connect(m_confirm, &QPushButton::clicked, this, &ShippingWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setTabOrder(m_boxes[0], m_boxes[1]);
    setTabOrder(m_boxes[1], m_boxes[2]);
    setTabOrder(m_boxes[2], m_confirm);
    setTabOrder(m_confirm, m_cancel);
    setFixedSize(sizeHint());
}

void ShippingWindow::fill(const QString &shipping, const QString &handling, const QString &discount)
{
    m_boxes[0]->setText(shipping);
    m_boxes[1]->setText(handling);
    m_boxes[2]->setText(discount);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    m_boxes[0]->selectAll();
}

void ShippingWindow::confirm()
{
    m_confirmed = true;
    emit confirmed(leadingNumber(m_boxes[0]->text()), leadingNumber(m_boxes[1]->text()),
                   leadingNumber(m_boxes[2]->text()));
    close();
}

bool ShippingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 3; ++i) {
                if (watched != m_boxes[i])
                    continue;
                if (i < 2) {
                    m_boxes[i + 1]->setFocus(Qt::OtherFocusReason);
                    m_boxes[i + 1]->selectAll();
                } else {
                    m_confirm->setFocus(Qt::OtherFocusReason);
                }
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ShippingWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_boxes[0]->setFocus(Qt::OtherFocusReason);
    m_boxes[0]->selectAll();
}

void ShippingWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ShippingWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    if (m_closed)
        return;
    m_closed = true;
    if (!m_confirmed)
        emit cancelled();
    emit closedWindow();
}

} // namespace stockora
