#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace stockora {

// "Rivazurod.ini": database folder, company identity, taxes, backup folder, currency.
struct AppConfig
{
    QString dbFolder;
    QString companyName, address, city, zip, country, phone, fax, email;
    bool hidePaidOrders = true;
    QString tax1Number, tax1Rate;
    QString tax2Number, tax2Rate;
    QString backupFolder;
    QString currency = QStringLiteral("$");

    // The eight company lines in the order documents print them.
    QStringList companyLines() const;
    // The values the initialisation window writes for a fresh installation.
    static AppConfig initial(const QString &dbFolder, const QString &backupFolder);
    // The program folder's "Rivazurod.ini" naming dbFolder: a file that reads keeps its
    // company, tax and backup values (only the database folder is chosen again); a fresh
    // installation gets the defaults.
    static bool writeInitial(const QString &dbFolder, QString *error = nullptr);
    // Backup folder written for a fresh installation: the home folder stands in for the
    // root folder of a Windows desk.
    static QString defaultBackupFolder();

    static constexpr const char *FileName = "Rivazurod.ini";
    // The first value alone: what the start window needs before anything else.
    static std::optional<QString> readDbFolder(const QString &path, QString *error = nullptr);
    // False, with a message naming the file, when it is missing or has fewer than 14 values.
    bool read(const QString &path, QString *error = nullptr);
    // quoteFixed: the initialisation window writes the "Do not show" choice and the
    // currency bare; the setup tab writes the currency quoted.
    bool write(const QString &path, QString *error = nullptr, bool quoteCurrency = true) const;
};

// "tax.ini": the tax formula, the "Federal tax Only" choice and the two tax names.
struct TaxConfig
{
    bool formula2 = false;
    bool federalOnly = false;
    QString name1 = QStringLiteral("Federal");
    QString name2 = QStringLiteral("Provinc.");

    static constexpr const char *FileName = "tax.ini";
    bool read(const QString &path, QString *error = nullptr);
    bool write(const QString &path, QString *error = nullptr) const;
};

// "Inpos.ini": main window placement, printer index and export folder. Every value is
// optional: a missing file or value counts as empty.
struct WindowPlacement
{
    std::optional<int> top, left;
    std::optional<int> printerIndex;
    QString exportFolder;
    bool maximized = false;
    std::optional<int> width, height;

    static constexpr const char *FileName = "Inpos.ini";
    static WindowPlacement read(const QString &path);
    bool write(const QString &path) const;
};

// "Rivazurod.server", beside "Rivazurod.ini": the PostgreSQL database this workstation works
// on, as a libpq connection string, URI or service name. Missing or empty: the shared "GL.mdb"
// of the database folder. The login's password is never here: libpq's password file or
// service file holds it.
struct ServerSetting
{
    static constexpr const char *FileName = "Rivazurod.server";
    // The setting of the program folder's file; empty when there is none.
    static QString read(QString *error = nullptr);
    // An empty setting removes the file: the workstation goes back to the shared file.
    static bool write(const QString &setting, QString *error = nullptr);
    // Why a setting cannot be taken (it carries a password), or empty.
    static QString problem(const QString &setting);
};

// Where the database is: the workstation's server when it names one, otherwise "GL.mdb" in
// the database folder.
QString databaseTarget(const QString &dbFolder);

// Per-user settings of application "Rivazurod", section "Setting". Values are text.
// The login name users are known by: the environment's "USERNAME", else "USER", else
// "LOGNAME", else the account the program runs under (a service or a bare shell sets none).
QString loginName();

namespace UserSettings {
QString value(const QString &key);
void setValue(const QString &key, const QString &value);
int intValue(const QString &key);
} // namespace UserSettings

} // namespace stockora
