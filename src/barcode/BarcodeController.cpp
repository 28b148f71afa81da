/*
 * Connects barcode labels to the stock tab and the main menu. The label-print button and the
 * copies box show only while the tab's barcode box holds text. A print builds a label window that
 * is never shown, draws the code, and prints the requested copies with the saved printer and
 * orientation. The configuration command opens one configuration window at a time, placed below a
 * visible "TEST 123" label that the user adjusts.
 */
#include "barcode/BarcodeController.h"
#include "store/Session.h"

#include "barcode/LabelConfigWindow.h"
#include "barcode/LabelPrinting.h"
#include "barcode/LabelSettings.h"
#include "barcode/LabelWindow.h"
#include "items/StockController.h"
#include "items/StockTab.h"
#include "ui/ModalByConvention.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace stockora {

BarcodeController::BarcodeController(MainWindow &main, Session &session, const Services &services, StockController &stock)
    : QObject(&main)
    , m_main(main)
    , m_session(session)
    , m_services(services)
    , m_stock(stock)
{
    // Every widget this controller uses belongs to the stock tab, so the stock controller has to
    // build that tab before this constructor runs.
    StockTab *tab = m_stock.tab();
    connect(tab->barcode, &QLineEdit::textChanged, this, &BarcodeController::showLabelControls);
    connect(tab->labelPrint, &QPushButton::clicked, this, main.guarded([this](bool) { printLabel(); }));
    if (QAction *a = main.menuAction(QStringLiteral("Configure Barcode Label")))
        connect(a, &QAction::triggered, this, main.guarded([this](bool) { openConfiguration(); }));
    // Called once here so the controls start hidden or shown to match the barcode box, even if no
    // text change ever happens.
    showLabelControls();
}

void BarcodeController::showLabelControls()
{
    StockTab *tab = m_stock.tab();
    const bool shown = !tab->barcode->text().isEmpty();
    tab->labelPrint->setVisible(shown);
    tab->copiesCaption->setVisible(shown);
    tab->copies->setVisible(shown);
}

void BarcodeController::printLabel()
{
    StockTab *tab = m_stock.tab();
    const QString code = tab->barcode->text();
    // With no code, no printer or no prompter the click does nothing: no message is shown and
    // nothing is printed.
    if (code.isEmpty() || !m_services.printer || !m_services.prompter)
        return;
    // An empty optional means the copies text was refused. The message is shown and the box is
    // selected so the user can type over it; nothing is printed.
    const std::optional<int> copies = LabelPrinting::copiesFromText(tab->copies->text());
    if (!copies) {
        m_services.prompter->message(LabelPrinting::tooManyCopiesMessage(), Prompter::Buttons::Ok,
                                     Prompter::Icon::None);
        tab->copies->setFocus(Qt::OtherFocusReason);
        tab->copies->selectAll();
        return;
    }
    // The label window is made, drawn and printed without showing, then goes.
    LabelWindow label;
    label.draw(code);
    // Loaded at each print, so a printer or orientation saved in the configuration window a moment
    // earlier applies right away.
    const LabelSettings s = LabelSettings::load();
    LabelPrinting::print(label, *m_services.printer, *m_services.prompter, s.printer, s.orientation, *copies);
}

void BarcodeController::openConfiguration()
{
    // m_config is a QPointer. It becomes null once the window deletes itself on close, so a second
    // command only raises the open window.
    if (m_config) {
        m_config->activateWindow();
        return;
    }
    auto *label = new LabelWindow;
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->draw(QStringLiteral("TEST 123"));
    label->show();
    // The configuration window does not own the label window. Both are set to delete on close, and
    // the configuration window closes the label when it goes.
    m_config = new LabelConfigWindow(label, m_services.printer, m_services.prompter);
    m_config->adjustSize();
    // Directly under the label window, same left edge.
    m_config->move(label->x(), label->y() + label->frameGeometry().height());
    // Shown with &m_main as the owner window; activateWindow is called again afterwards so the
    // configuration window keeps keyboard focus.
    showModalByConvention(m_config, &m_main);
    m_config->activateWindow();
}

} // namespace stockora
