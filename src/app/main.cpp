// Stockora: wires the subsystems into the main window and runs the program.
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Session.h"
#include "ui/QtSeams.h"
#include "ui/print/QtPrintSurface.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/startup/AppController.h"
#include "barcode/BarcodeController.h"
#include "dashboard/DashboardController.h"
#include "items/StockController.h"
#include "maintenance/BackupController.h"
#include "maintenance/CsvController.h"
#include "maintenance/ImportController.h"
#include "maintenance/UpdateController.h"
#include "maintenance/UsersController.h"
#include "products/ProductsController.h"
#include "purchasing/PurchasingController.h"
#include "reports/ExportController.h"
#include "sales/CustomersController.h"
#include "sales/SalesController.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QDir>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

int main(int argc, char **argv)
{
#ifdef Q_OS_UNIX
    // Everything the program writes (database, journal, settings, pictures, reports) holds the
    // business's data: the workstations' group may read it, other local users may not.
    umask(S_IRWXO);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Rivazurod"));
    QApplication::setOrganizationName(QStringLiteral("Rivazurod"));
    QApplication::setQuitOnLastWindowClosed(false);
    stockora::ProgramFolder::initialise(QApplication::arguments());
    // The initialisation window looks for "GL.mdb" in the current folder: start beside the program.
    QDir::setCurrent(stockora::ProgramFolder::path());

    // While a statement waits for another workstation's lock, the pointer says so and the
    // windows stay drawn.
    stockora::showDatabaseWaits();

    stockora::QtPrompter prompter;
    stockora::QtFileChooser files;
    stockora::QtShell shell;
    stockora::SystemClock clock;
    stockora::QtPrintSurface printer(stockora::ProgramFolder::file(QStringLiteral("PDF")));
    const stockora::Services services{&prompter, &files, &shell, &clock, &printer};

    // Every new main window gets the subsystems built into its tabs before it loads.
    stockora::AppController controller(services, [&services](stockora::MainWindow &main, stockora::Session &session) {
        auto *stock = new stockora::StockController(main, session, services);
        new stockora::PurchasingController(main, session, services, *stock);
        new stockora::SalesController(main, session, services);
        auto *customers = new stockora::CustomersController(main, session, services);
        new stockora::ProductsController(main, session, services, *customers);
        new stockora::ExportController(main, session, services);
        new stockora::BarcodeController(main, session, services, *stock);
        new stockora::DashboardController(main, session, services, *stock);
        new stockora::BackupController(main, session, services);
        new stockora::ImportController(main, session, services);
        new stockora::CsvController(main, session, services);
        new stockora::UsersController(main, session, services);
        new stockora::UpdateController(main, session, services);
    });
    QObject::connect(&controller, &stockora::AppController::finished, &app, &QApplication::exit,
                     Qt::QueuedConnection);
    controller.start();
    return app.exec();
}
