/*
 * Builds a stock page for the given widget: a "Find" group of four labelled search boxes and an
 * "Item" group with an empty ITEM ID label. Only the four boxes are returned. The search group
 * takes one third of the width and the item panel two thirds.
 */
#include "ui/mainwindow/StandInPages.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace stockora {

namespace {

// The label is the box's buddy, so a mnemonic such as "&Name" focuses the box.
QLineEdit *searchBox(QWidget *parent, QFormLayout *form, const QString &label)
{
    auto *e = new QLineEdit(parent);
    auto *l = new QLabel(label, parent);
    l->setBuddy(e);
    form->addRow(l, e);
    return e;
}

} // namespace

StandInStockPage buildStandInStockPage(QWidget *stock)
{
    auto *stockLayout = new QHBoxLayout(stock);
    auto *search = new QGroupBox(QStringLiteral("Find"), stock);
    auto *form = new QFormLayout(search);
    StandInStockPage page;
    page.name = searchBox(search, form, QStringLiteral("Item &Name:"));
    page.number = searchBox(search, form, QStringLiteral("Item Number (Cat):"));
    page.id = searchBox(search, form, QStringLiteral("Item ID:"));
    page.barcode = searchBox(search, form, QStringLiteral("Barcode:"));
    auto *panel = new QGroupBox(QStringLiteral("Item"), stock);
    auto *panelForm = new QFormLayout(panel);
    auto *itemId = new QLabel(panel);
    // The item ID label is not returned, so only its accessible name finds it.
    itemId->setAccessibleName(QStringLiteral("ITEM ID"));
    panelForm->addRow(new QLabel(QStringLiteral("ITEM ID:"), panel), itemId);
    stockLayout->addWidget(search, 1);
    stockLayout->addWidget(panel, 2);
    return page;
}

} // namespace stockora
