#pragma once

class QLineEdit;
class QWidget;

namespace stockora {

// The stock tab as the frame holds it until the item subsystem puts its own in (a window
// without subsystems, as some tests and a failed start have): the four search boxes the
// function keys reach, and the item panel's "ITEM ID:".
struct StandInStockPage
{
    QLineEdit *name, *number, *id, *barcode;
};
StandInStockPage buildStandInStockPage(QWidget *page);

} // namespace stockora
