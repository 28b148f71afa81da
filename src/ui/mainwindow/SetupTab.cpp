/*
 * Builds the Setup tab and moves settings between its boxes and an AppConfig. The constructor has
 * five builders create the group boxes, then adds the printer row and the bottom row and lays
 * everything out in two columns. Buttons only emit signals, so saving, connecting and backing up
 * are left to whoever listens. showConfig fills the boxes with m_filling set, so the handlers that
 * would save or re-enable OK skip that fill. config() reads the boxes back, and eventFilter moves
 * focus on Enter, ends folder paths with a separator and drives the product link.
 */
#include "ui/mainwindow/SetupTab.h"

#include "store/ProgramFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stockora {

namespace {
// Creates a line edit owned by parent and gives it an accessible name. For the company boxes that
// name is the row's label without its colon.
QLineEdit *box(QWidget *parent, const QString &accessible)
{
    auto *e = new QLineEdit(parent);
    e->setAccessibleName(accessible);
    return e;
}
} // namespace

SetupTab::SetupTab(QWidget *parent)
    : QWidget(parent)
{
    // The frames must be built before the connections below, because the builders create
    // saveTaxes, remember, connectDatabase and installDatabase. Connecting first would use
    // pointers not yet set.
    QGroupBox *company = buildCompanyFrame();
    QGroupBox *taxFrame = buildTaxFrame();
    QGroupBox *currencyFrame = buildCurrencyFrame();
    QGroupBox *paidFrame = buildPaidFrame();
    QGroupBox *dbFrame = buildDatabaseFrame();

    auto *printerLabel = new QLabel(QStringLiteral("PRINTER:"), this);
    printers = new QComboBox(this);
    printerLabel->setBuddy(printers);
    // activated is emitted only when the user picks an entry, so filling the list in setPrinters
    // sends no printerChosen.
    connect(printers, &QComboBox::activated, this, &SetupTab::printerChosen);

    ok = new QPushButton(QStringLiteral("OK"), this);
    // The link label starts with no text. eventFilter colours it on hover and turns a release into
    // productLinkClicked.
    productLink = new QLabel(this);
    productLink->setCursor(Qt::PointingHandCursor);
    // Without WA_Hover the label gets no HoverEnter or HoverLeave events, and the filter would
    // have only Enter and Leave to go by.
    productLink->setAttribute(Qt::WA_Hover);
    productLink->installEventFilter(this);
    support = new QPushButton(QStringLiteral("SUPPORT"), this);

    // OK, the tax SAVE and REMEMBER all emit the same saveRequested, so a listener cannot tell
    // which one was clicked.
    for (QPushButton *b : {ok, saveTaxes, remember})
        connect(b, &QPushButton::clicked, this, &SetupTab::saveRequested);
    connect(connectDatabase, &QPushButton::clicked, this, &SetupTab::connectRequested);
    connect(installDatabase, &QPushButton::clicked, this, &SetupTab::installRequested);
    connect(support, &QPushButton::clicked, this, &SetupTab::supportClicked);

    // The left column holds the company and the currency, and the right column holds taxes, paid
    // orders, database and printer. The stretch before the bottom row pushes the link, SUPPORT and
    // OK to the foot, and both columns get equal width.
    auto *left = new QVBoxLayout;
    left->addWidget(company);
    left->addWidget(currencyFrame);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(taxFrame);
    right->addWidget(paidFrame);
    right->addWidget(dbFrame);
    auto *printerRow = new QHBoxLayout;
    printerRow->addWidget(printerLabel);
    printerRow->addWidget(printers, 1);
    right->addLayout(printerRow);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(productLink);
    bottom->addStretch();
    bottom->addWidget(support);
    bottom->addWidget(ok);
    right->addStretch();
    right->addLayout(bottom);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right, 1);
}

// The company's name and address as the documents print them.
QGroupBox *SetupTab::buildCompanyFrame()
{
    auto *company = new QGroupBox(tr("Company"), this);
    auto *form = new QFormLayout(company);
    // Each row holds the address of the member pointer, so the loop below sets companyName,
    // address and the rest in place.
    struct Row { QLineEdit **edit; const char *label; };
    const Row rows[] = {{&companyName, "Company Name:"}, {&address, "Address:"}, {&city, "City:"},
                        {&zip, "ZIP:"},                   {&country, "Country:"}, {&phone, "Phone:"},
                        {&fax, "Fax:"},                   {&email, "E-Mail:"}};
    for (const Row &r : rows) {
        *r.edit = box(company, QString::fromLatin1(r.label).chopped(1));
        auto *label = new QLabel(QString::fromLatin1(r.label), company);
        label->setBuddy(*r.edit);
        form->addRow(label, *r.edit);
        (*r.edit)->installEventFilter(this);
    }
    return company;
}

// The two sales taxes: their numbers and rates.
QGroupBox *SetupTab::buildTaxFrame()
{
    // Grid columns are caption, tax number and rate. Row 0 holds the headings, rows 1 and 2 the
    // two taxes, and row 3 the SAVE button under the rates.
    auto *taxFrame = new QGroupBox(tr("Taxes"), this);
    auto *taxGrid = new QGridLayout(taxFrame);
    taxGrid->addWidget(new QLabel(QStringLiteral("Tax number"), taxFrame), 0, 1);
    taxGrid->addWidget(new QLabel(QStringLiteral("%"), taxFrame), 0, 2);
    // These captions are replaced by the tax names from TaxConfig in showConfig.
    tax1Caption = new QLabel(QStringLiteral("Federal Tax"), taxFrame);
    tax2Caption = new QLabel(QStringLiteral("Provincial Tax"), taxFrame);
    tax1Number = box(taxFrame, QStringLiteral("Federal Tax number"));
    tax1Rate = box(taxFrame, QStringLiteral("Federal Tax %"));
    tax2Number = box(taxFrame, QStringLiteral("Provincial Tax number"));
    tax2Rate = box(taxFrame, QStringLiteral("Provincial Tax %"));
    // These default rates show only until showConfig writes the stored ones.
    tax1Rate->setText(QStringLiteral("5"));
    tax2Rate->setText(QStringLiteral("7.5"));
    tax1Caption->setBuddy(tax1Number);
    tax2Caption->setBuddy(tax2Number);
    taxGrid->addWidget(tax1Caption, 1, 0);
    taxGrid->addWidget(tax1Number, 1, 1);
    taxGrid->addWidget(tax1Rate, 1, 2);
    taxGrid->addWidget(tax2Caption, 2, 0);
    taxGrid->addWidget(tax2Number, 2, 1);
    taxGrid->addWidget(tax2Rate, 2, 2);
    saveTaxes = new QPushButton(QStringLiteral("SAVE"), taxFrame);
    taxGrid->addWidget(saveTaxes, 3, 2);
    for (QLineEdit *rate : {tax1Rate, tax2Rate}) {
        // A typed comma becomes a period, and an emptied rate reads "0" once the box is left.
        connect(rate, &QLineEdit::textEdited, rate, [rate](const QString &t) {
            // textEdited fires only on user edits, so the setText below does not retrigger this
            // handler. Swapping one character for another keeps the length, so the saved cursor
            // position stays valid. For example, typing "7,5" leaves "7.5" with the cursor still
            // after the 5.
            if (t.contains(QLatin1Char(','))) {
                const int cursor = rate->cursorPosition();
                rate->setText(QString(t).replace(QLatin1Char(','), QLatin1Char('.')));
                rate->setCursorPosition(cursor);
            }
        });
        connect(rate, &QLineEdit::editingFinished, rate, [rate] {
            if (rate->text().isEmpty())
                rate->setText(QStringLiteral("0"));
        });
        rate->installEventFilter(this);
    }
    return taxFrame;
}

QGroupBox *SetupTab::buildCurrencyFrame()
{
    // The sign box is hidden unless Other is checked. The three radios share one parent, so
    // checking one unchecks the others.
    auto *currencyFrame = new QGroupBox(QStringLiteral(" Currency  "), this);
    auto *cur = new QHBoxLayout(currencyFrame);
    dollar = new QRadioButton(QStringLiteral("Dollar ($)"), currencyFrame);
    euro = new QRadioButton(QStringLiteral("Euro (€)"), currencyFrame);
    other = new QRadioButton(QStringLiteral("Other"), currencyFrame);
    otherSign = box(currencyFrame, QStringLiteral("Other currency sign"));
    // A custom sign holds at most 5 characters.
    otherSign->setMaxLength(5);
    otherSign->setMaximumWidth(60);
    otherSign->hide();
    dollar->setChecked(true);
    cur->addWidget(dollar);
    cur->addWidget(euro);
    cur->addWidget(other);
    cur->addWidget(otherSign);
    // toggled fires on both check and uncheck, so the box shows with Other and hides when another
    // currency is chosen.
    connect(other, &QRadioButton::toggled, otherSign, &QWidget::setVisible);
    return currencyFrame;
}

// Whether a paid order asks before it is opened.
QGroupBox *SetupTab::buildPaidFrame()
{
    // Starts checked, and showConfig then sets the stored choice.
    auto *paidFrame = new QGroupBox(QStringLiteral("If the order is paid ... "), this);
    auto *paid = new QHBoxLayout(paidFrame);
    doNotShow = new QCheckBox(QStringLiteral("Do not show"), paidFrame);
    doNotShow->setChecked(true);
    paid->addWidget(doNotShow);
    // Every click saves and restarts at once.
    connect(doNotShow, &QCheckBox::clicked, this, [this] {
        // m_filling is true only while showConfig runs.
        if (!m_filling)
            emit saveRequested();
    });
    return paidFrame;
}

// Where the database is (a folder or a server), the backup folder, BACKUP and RESTORE.
QGroupBox *SetupTab::buildDatabaseFrame()
{
    // Grid rows are: 0 current path, 1 and 2 the two database buttons, 3 backup path, 4 server, 5
    // BACKUP and RESTORE.
    auto *dbFrame = new QGroupBox(tr("Database"), this);
    auto *dbGrid = new QGridLayout(dbFrame);
    auto *dbLabel = new QLabel(QStringLiteral("Database - Current Path:"), dbFrame);
    dbFolder = box(dbFrame, QStringLiteral("Database - Current Path"));
    // Read-only, so only code changes the path. textChanged still fires on those changes and is
    // handled below.
    dbFolder->setReadOnly(true);
    dbLabel->setBuddy(dbFolder);
    connectDatabase = new QPushButton(QStringLiteral("Connect to Network-database"), dbFrame);
    connectDatabase->setToolTip(QStringLiteral("Explore to find database"));
    installDatabase = new QPushButton(QStringLiteral("Copy/Install database to another location"), dbFrame);
    dbGrid->addWidget(dbLabel, 0, 0);
    dbGrid->addWidget(dbFolder, 0, 1, 1, 2);
    // One button a row: side by side they need more than the smallest window's width.
    dbGrid->addWidget(connectDatabase, 1, 1, 1, 2);
    dbGrid->addWidget(installDatabase, 2, 1, 1, 2);
    auto *serverLabel = new QLabel(QStringLiteral("Ser&ver:"), dbFrame);
    serverSetting = box(dbFrame, QStringLiteral("Database server"));
    serverSetting->setPlaceholderText(QStringLiteral("empty: the shared GL.mdb; or a service, or host=... dbname=..."));
    serverSetting->setToolTip(QStringLiteral("A PostgreSQL database for this workstation: a service name of libpq's service "
                                             "file, or a connection string such as host=db1 dbname=stock user=clerk.\n"
                                             "The password goes in libpq's password file (~/.pgpass), never here.\n"
                                             "Leave it empty and click Use Server to work on the shared GL.mdb again."));
    serverLabel->setBuddy(serverSetting);
    useServer = new QPushButton(QStringLiteral("Use Server"), dbFrame);
    // Positions, not insertion order, decide placement, so the server row added here sits below
    // the backup row added later at row 3.
    dbGrid->addWidget(serverLabel, 4, 0);
    dbGrid->addWidget(serverSetting, 4, 1);
    dbGrid->addWidget(useServer, 4, 2);
    // The setting is sent trimmed, so a box holding only spaces sends an empty string.
    connect(useServer, &QPushButton::clicked, this, [this] { emit serverRequested(serverSetting->text().trimmed()); });
    // Enter in the server box acts as a click on Use Server.
    connect(serverSetting, &QLineEdit::returnPressed, useServer, &QPushButton::click);
    auto *backupLabel = new QLabel(QStringLiteral("Backup Path:"), dbFrame);
    backupFolder = box(dbFrame, QStringLiteral("Backup Path"));
    backupFolder->setText(QStringLiteral("C:\\Temp\\"));
    backupLabel->setBuddy(backupFolder);
    remember = new QPushButton(QStringLiteral("REMEMBER"), dbFrame);
    // REMEMBER stays disabled until the user types in the backup path. textEdited ignores setText,
    // and showConfig disables it again.
    remember->setEnabled(false);
    dbGrid->addWidget(backupLabel, 3, 0);
    dbGrid->addWidget(backupFolder, 3, 1);
    dbGrid->addWidget(remember, 3, 2);
    backup = new QPushButton(QStringLiteral("BACKUP"), dbFrame);
    restore = new QPushButton(QStringLiteral("RESTORE"), dbFrame);
    auto *backupRow = new QHBoxLayout;
    backupRow->addWidget(backup);
    backupRow->addWidget(restore);
    dbGrid->addLayout(backupRow, 5, 1, 1, 2);
    connect(backup, &QPushButton::clicked, this, &SetupTab::backupRequested);
    connect(restore, &QPushButton::clicked, this, &SetupTab::restoreRequested);
    backupFolder->installEventFilter(this);
    connect(backupFolder, &QLineEdit::textEdited, remember, [this] { remember->setEnabled(true); });
    // textChanged also fires on setText, so the guard leaves OK alone while showConfig fills the
    // box or while the tab is hidden.
    connect(dbFolder, &QLineEdit::textChanged, this, [this] {
        if (!m_filling && isVisible())
            ok->setEnabled(true);
    });
    dbFolder->installEventFilter(this);
    return dbFrame;
}

// Besides the branches below, every event goes on to QWidget::eventFilter. Only Enter in a company
// box is consumed.
bool SetupTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter walks the company boxes from "Company Name:" to "Fax:"; "E-Mail:" keeps focus.
            const QList<QLineEdit *> order{companyName, address, city, zip, country, phone, fax, email};
            // indexOf gives -1 for any watched object that is not a company box, such as the rate
            // boxes, so their Enter passes through.
            const int i = int(order.indexOf(qobject_cast<QLineEdit *>(watched)));
            if (i >= 0) {
                // For example, Enter in "ZIP:" (index 3) focuses "Country:" (index 4). In
                // "E-Mail:" (index 7) there is no index 8, so focus stays, but the key is still
                // consumed.
                if (i + 1 < order.size())
                    order[i + 1]->setFocus(Qt::TabFocusReason);
                // Returning true keeps Enter from the box, so it emits no returnPressed.
                return true;
            }
        }
    } else if (watched == dbFolder && event->type() == QEvent::FocusOut) {
        // On leaving the path box, a non-empty path without a trailing separator gets one. An
        // empty box stays empty.
        if (!dbFolder->text().isEmpty() && !endsWithSeparator(dbFolder->text()))
            dbFolder->setText(withTrailingSeparator(dbFolder->text()));
    } else if (watched == backupFolder && event->type() == QEvent::FocusOut) {
        if (!backupFolder->text().isEmpty() && !endsWithSeparator(backupFolder->text()))
            backupFolder->setText(withTrailingSeparator(backupFolder->text()));
    } else if (watched == productLink) {
        // Both the hover and the plain enter and leave events are handled, so the blue colour
        // follows the mouse whichever kind arrives.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter)
            productLink->setStyleSheet(QStringLiteral("color: blue;"));
        else if (event->type() == QEvent::HoverLeave || event->type() == QEvent::Leave)
            productLink->setStyleSheet(QString());
        else if (event->type() == QEvent::MouseButtonRelease)
            emit productLinkClicked();
    }
    return QWidget::eventFilter(watched, event);
}

void SetupTab::setCurrency(const QString &sign)
{
    // "$" and "€" pick their radios, and any other sign, empty included, picks Other with that
    // sign in the box. Choosing "$" leaves the box's old text in place, hidden.
    if (sign == QLatin1String("$")) {
        dollar->setChecked(true);
    } else if (sign == QStringLiteral("€")) {
        euro->setChecked(true);
    } else {
        other->setChecked(true);
        otherSign->setText(sign);
    }
    // Visibility is set here as well, because toggled is not emitted when the checked radio does
    // not change.
    otherSign->setVisible(other->isChecked());
}

// With Other checked this returns whatever the sign box holds, which may be empty.
QString SetupTab::currency() const
{
    if (dollar->isChecked())
        return QStringLiteral("$");
    if (euro->isChecked())
        return QStringLiteral("€");
    return otherSign->text();
}

void SetupTab::showConfig(const AppConfig &cfg, const TaxConfig &taxes)
{
    // While m_filling is true, the doNotShow click handler and the dbFolder change handler do
    // nothing.
    m_filling = true;
    dbFolder->setText(cfg.dbFolder);
    companyName->setText(cfg.companyName);
    address->setText(cfg.address);
    city->setText(cfg.city);
    zip->setText(cfg.zip);
    country->setText(cfg.country);
    phone->setText(cfg.phone);
    fax->setText(cfg.fax);
    email->setText(cfg.email);
    doNotShow->setChecked(cfg.hidePaidOrders);
    tax1Number->setText(cfg.tax1Number);
    tax1Rate->setText(cfg.tax1Rate);
    tax2Number->setText(cfg.tax2Number);
    tax2Rate->setText(cfg.tax2Rate);
    backupFolder->setText(cfg.backupFolder);
    // A fresh fill counts as unchanged, so REMEMBER waits for the next user edit of the backup
    // path.
    remember->setEnabled(false);
    setCurrency(cfg.currency);
    tax1Caption->setText(taxes.name1);
    tax2Caption->setText(taxes.name2);
    // OK is enabled directly, because the dbFolder handler skipped this fill.
    ok->setEnabled(true);
    m_filling = false;
}

AppConfig SetupTab::config() const
{
    // Fields this method does not set keep AppConfig's defaults.
    AppConfig c;
    c.dbFolder = dbFolder->text();
    c.companyName = companyName->text();
    c.address = address->text();
    c.city = city->text();
    c.zip = zip->text();
    c.country = country->text();
    c.phone = phone->text();
    c.fax = fax->text();
    c.email = email->text();
    c.hidePaidOrders = doNotShow->isChecked();
    c.tax1Number = tax1Number->text();
    // Rates are normalised here too, so text that never passed editingFinished still saves
    // cleanly. "" saves as "0", and "7,5" saves as "7.5".
    c.tax1Rate = tax1Rate->text().isEmpty() ? QStringLiteral("0") : QString(tax1Rate->text()).replace(QLatin1Char(','), QLatin1Char('.'));
    c.tax2Number = tax2Number->text();
    c.tax2Rate = tax2Rate->text().isEmpty() ? QStringLiteral("0") : QString(tax2Rate->text()).replace(QLatin1Char(','), QLatin1Char('.'));
    c.backupFolder = backupFolder->text();
    c.currency = currency();
    return c;
}

void SetupTab::setPrinters(const QStringList &names, int current)
{
    // Clearing and refilling emit no activated, so no printerChosen is sent.
    printers->clear();
    printers->addItems(names);
    // An index outside the list leaves no entry selected.
    printers->setCurrentIndex(current);
}

} // namespace stockora
