#pragma once
// Barcode labels in the main window: the stock tab's label-print picture and copies box, and
// the menu's "Configure Barcode Label".
#include "barcode/LabelConfigWindow.h"
#include "store/Seams.h"

#include <QObject>
#include <QPointer>

namespace stockora {

class MainWindow;
class Session;
class StockController;

class BarcodeController : public QObject
{
    Q_OBJECT
public:
    BarcodeController(MainWindow &main, Session &session, const Services &services, StockController &stock);

    // A click on the label-print picture: the barcode box's code as copies labels.
    void printLabel();
    // "Configure Barcode Label": the label window with "TEST 123" and its configuration window.
    void openConfiguration();
    LabelConfigWindow *configuration() const { return m_config; }

private:
    void showLabelControls();

    MainWindow &m_main;
    Session &m_session;
    Services m_services;
    StockController &m_stock;
    QPointer<LabelConfigWindow> m_config;
};

} // namespace stockora
