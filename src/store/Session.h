#pragma once
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Settings.h"

#include <QObject>

namespace stockora {

class Prompter;

// One working session of this workstation: the settings it started with, the database they
// name, the login and what it may do, and the item the operator stands on. Every subsystem
// reads these from here, not from a window; the application builds one for each start (a
// restart builds a new one) and hands it to the main window and to each controller.
class Session : public QObject
{
    Q_OBJECT
public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    // Reads "Rivazurod.ini" and "tax.ini" from the program folder; a missing "tax.ini" is
    // written with its defaults first. False with the reason when a file cannot be used.
    bool readSettings(QString *error);
    // Opens the database the settings name (upgrading an older layout of ours, refusing a
    // file that is not ours), readies the shared record sets and asks, once per database,
    // whether sales adjust the stock. False with the reason; then nothing was written.
    bool open(Prompter &ask, QString *error);
    // The login of the person at the keyboard, as the operating system names it.
    void identifyLogin();

    Database &database() { return m_db; }
    const Database &database() const { return m_db; }
    const AppConfig &config() const { return m_config; }
    const TaxConfig &taxes() const { return m_taxes; }
    // The database folder, ending with a separator, and the database file in it.
    QString dbPath() const { return m_dbPath; }
    QString databaseFile() const { return m_dbPath + QStringLiteral("GL.mdb"); }
    // Where the database is, as the status bar shows it: the folder of the shared file, or
    // the server (never with a password).
    QString databaseShownAs() const;
    // Sales lower the stock when their orders are confirmed (the first-start choice).
    bool salesStockAdjustment() const { return m_salesStockAdjustment; }
    QString loginName() const { return m_loginName; }
    // This user may delete items although the administrator switched deleting off.
    bool mayDeleteItems() const { return m_mayDeleteItems; }
    void setMayDeleteItems(bool may) { m_mayDeleteItems = may; }

    // The record sets the windows share.
    RecordSet &item() { return *m_item; }             // Parts: the current item
    RecordSet &categories() { return *m_categories; } // Category
    RecordSet &locations() { return *m_locations; }   // Location
    RecordSet &bestPrices() { return *m_bestPrices; } // bestprice
    RecordSet &init() { return *m_init; }             // the settings row
    // An item is current: the item record set stands on a row.
    bool hasCurrentItem() const;

private:
    void openDatabaseFile(const QString &target);

    Database m_db;
    AppConfig m_config;
    TaxConfig m_taxes;
    QString m_dbPath;
    QString m_loginName;
    bool m_salesStockAdjustment = false;
    bool m_mayDeleteItems = false;
    RecordSet *m_item, *m_categories, *m_locations, *m_bestPrices, *m_init;
};

} // namespace stockora
