#include "store/Session.h"

#include "store/Maker.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Seams.h"
#include "store/StockAdjustment.h"

#include <QFileInfo>
#include <QSysInfo>

namespace stockora {

namespace {

// Until the first choice, ask whether sales should adjust stock; returns the switch.
bool askStockAdjustment(Database &db, RecordSet &init, Prompter &ask)
{
    if (const std::optional<bool> on = StockAdjustment::stored(init))
        return *on;
    // The question is about the sale orders already entered: a database without any (a new
    // shop) has nothing to decide, and sales adjust the stock from the first one on.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM Sales LIMIT 1")).isValid())
        return StockAdjustment::apply(db, init, StockAdjustment::Choice::OnForAllSales);
    const QString text = QStringLiteral(
        "The system has detected a new version of Rivazurod.\n"
        "This version contain stock adjustment when sale the parts or products.\n"
        "\n"
        "Do you want to disable this action for the sale orders already entered? -Recommended-\n"
        "\n"
        "If you click to NO, the option will be enabled for all sale orders.\n"
        "If you are not sure, click CANCEL to be prompted again.\n"
        "In this case, the option will be disabled for now.\n"
        "Go to << %1 >> for details.").arg(Maker::faqPage());
    const auto answer = ask.message(text, Prompter::Buttons::YesNoCancel, Prompter::Icon::None,
                                    QStringLiteral("Stockora - New version detected"), Prompter::Answer::Yes);
    using StockAdjustment::Choice;
    Choice choice = Choice::OffForNow;
    if (answer == Prompter::Answer::Yes) {
        choice = Choice::OnForNewSales;
    } else if (answer == Prompter::Answer::No) {
        choice = Choice::OnForAllSales;
    } else {
        const auto always = ask.message(
            QStringLiteral("You have clicked Cancel.\nDo you want to disable option < sales - stock adjustment > forever?"),
            Prompter::Buttons::YesNo, Prompter::Icon::None, {}, Prompter::Answer::No);
        if (always == Prompter::Answer::Yes)
            choice = Choice::OffForever;
    }
    return StockAdjustment::apply(db, init, choice);
}

} // namespace

Session::Session(QObject *parent)
    : QObject(parent)
    , m_item(new RecordSet(&m_db, this))
    , m_categories(new RecordSet(&m_db, this))
    , m_locations(new RecordSet(&m_db, this))
    , m_bestPrices(new RecordSet(&m_db, this))
    , m_init(new RecordSet(&m_db, this))
{
}

Session::~Session()
{
    // The record sets read through the database: they go before it.
    for (RecordSet *rs : {m_item, m_categories, m_locations, m_bestPrices, m_init})
        delete rs;
}

bool Session::readSettings(QString *error)
{
    // The tax settings have known defaults: a missing file is written with them.
    const QString taxFile = ProgramFolder::file(QString::fromLatin1(TaxConfig::FileName));
    if (!QFileInfo::exists(taxFile))
        TaxConfig().write(taxFile);
    if (!m_config.read(ProgramFolder::file(QString::fromLatin1(AppConfig::FileName)), error)
        || !m_taxes.read(taxFile, error))
        return false;
    m_dbPath = withTrailingSeparator(toNativeFolder(m_config.dbFolder));
    return true;
}

void Session::openDatabaseFile(const QString &target)
{
    // Nothing is written to a file before it is known to be ours: no journal switch, no
    // upgrade stamp on another program's file.
    QString why;
    if (Schema::recognise(target, &why) != Schema::Recognition::Ours)
        throw DbError(DbError::Other, why);
    m_db.open(target);
    m_db.useRollbackJournal();
    if (m_db.schemaVersion() < Schema::currentVersion()) {
        m_db.close();
        QString upgradeError;
        if (!Schema::upgrade(target, &upgradeError))
            throw DbError(DbError::Other, upgradeError);
        m_db.open(target);
        m_db.useRollbackJournal();
    }
}

bool Session::open(Prompter &ask, QString *error)
{
    m_salesStockAdjustment = false;
    m_mayDeleteItems = false;
    try {
        openDatabaseFile(databaseTarget(m_dbPath));
        // The stock history says who changed a stock and at which workstation.
        m_db.setStockMoveOrigin(stockora::loginName(), QSysInfo::machineHostName());
        m_item->setRecordSource(QStringLiteral("Parts"));
        m_categories->setRecordSource(QStringLiteral("Category"));
        m_locations->setRecordSource(QStringLiteral("Location"));
        m_bestPrices->setRecordSource(QStringLiteral("bestprice"));
        m_init->setRecordSource(QStringLiteral("Init"));
        m_init->refresh();
        m_categories->refresh();
        m_salesStockAdjustment = askStockAdjustment(m_db, *m_init, ask);
        return true;
    } catch (const DbError &e) {
        if (error)
            *error = e.text();
        return false;
    }
}

void Session::identifyLogin()
{
    m_loginName = stockora::loginName();
}

QString Session::databaseShownAs() const
{
    const QString target = databaseTarget(m_dbPath);
    return Database::isServerTarget(target) ? Database::displayTarget(target) : m_dbPath;
}

bool Session::hasCurrentItem() const
{
    // The item record set says it, not a label that shows it.
    return m_db.isOpen() && m_item->isOpen() && m_item->hasCurrentRow();
}

} // namespace stockora
