/*
 * Reads and writes the program's plain value files (company and tax settings, the server setting,
 * window placement) through ValueFile, mapping each file's ordered values onto struct fields and
 * back, and keeps per-user settings in a QSettings INI store. A value's position in its file is
 * its meaning, so each read and its write must keep the same order. AppConfig and TaxConfig report
 * an unusable file as false plus a message from fileError; the server setting and the window
 * placement fall back to empty values instead. databaseTarget combines the server setting and the
 * database folder into the one place a session opens.
 */
#include "store/Settings.h"

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/ValueFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <memory>

namespace stockora {

namespace {

QString fileError(const QString &path, const QString &why)
{
    // Only the file name goes into the message: a path ending in "Rivazurod.ini" gives "The
    // settings file "Rivazurod.ini" cannot be read (...)".
    return QStringLiteral("The settings file \"%1\" %2").arg(QFileInfo(path).fileName(), why);
}

// Parsed as a double, so " 3 " and "1.0" read too; the cast truncates toward zero ("2.9" gives 2,
// "-2.9" gives -2), and empty text gives nullopt.
std::optional<int> toInt(const QString &text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    // Twips and indexes: anything beyond ten million is damage, not a setting.
    if (!ok || d > 1e7 || d < -1e7)
        return std::nullopt;
    return int(d);
}

} // namespace

QStringList AppConfig::companyLines() const
{
    return {companyName, address, city, zip, country, phone, fax, email};
}

QString AppConfig::defaultBackupFolder()
{
    return withTrailingSeparator(QDir::homePath());
}

bool AppConfig::writeInitial(const QString &dbFolder, QString *error)
{
    const QString file = ProgramFolder::file(QString::fromLatin1(FileName));
    AppConfig cfg;
    // An existing readable file keeps all its other fields; a missing, unreadable or incomplete
    // one is replaced by the defaults. The file is then written with the currency bare.
    if (cfg.read(file))
        cfg.dbFolder = dbFolder;
    else
        cfg = initial(dbFolder, defaultBackupFolder());
    return cfg.write(file, error, false);
}

AppConfig AppConfig::initial(const QString &dbFolder, const QString &backupFolder)
{
    AppConfig c;
    c.dbFolder = dbFolder;
    c.companyName = QStringLiteral("My Company");
    c.address = QStringLiteral("My Address");
    c.city = QStringLiteral("My City");
    c.zip = QStringLiteral("Postal Code");
    c.country = QStringLiteral("My Country");
    c.phone = QStringLiteral("My Phone Number");
    c.fax = QStringLiteral("My Fax Number");
    c.email = QStringLiteral("My E-mail");
    c.hidePaidOrders = true;
    c.tax1Number = QStringLiteral("Federal");
    c.tax1Rate = QStringLiteral("5");
    c.tax2Number = QStringLiteral("Provinc.");
    c.tax2Rate = QStringLiteral("7.5");
    c.backupFolder = backupFolder;
    c.currency = QStringLiteral("$");
    return c;
}

std::optional<QString> AppConfig::readDbFolder(const QString &path, QString *error)
{
    // Only a failed read gives nullopt: the value count is not checked, and an empty file gives an
    // empty folder through value(0).
    QString content;
    if (!ValueFile::read(path, &content, error))
        return std::nullopt;
    const QStringList v = ValueFile::parse(content);
    return v.value(0);
}

bool AppConfig::read(const QString &path, QString *error)
{
    QString content, why;
    if (!ValueFile::read(path, &content, &why)) {
        if (error)
            *error = fileError(path, QStringLiteral("cannot be read (%1).").arg(why));
        return false;
    }
    const QStringList v = ValueFile::parse(content);
    // Lengths are checked only on the first 16 values, before the count; values past the sixteenth
    // are never read.
    for (int k = 0; k < v.size() && k < 16; ++k) {
        if (v[k].size() > ValueFile::MaxValueLength) {
            if (error)
                *error = fileError(path, QStringLiteral("is damaged: its value %1 is longer than %2 characters.")
                                             .arg(k + 1)
                                             .arg(ValueFile::MaxValueLength));
            return false;
        }
    }
    // Sixteen values: the folder, eight company lines, the paid-orders switch, two name/rate
    // pairs, the backup folder and the currency.
    if (v.size() < 16) {
        if (error)
            *error = fileError(path, QStringLiteral("is incomplete: it holds %1 of its 16 values.").arg(v.size()));
        return false;
    }
    int i = 0;
    dbFolder = v[i++];
    for (QString *f : {&companyName, &address, &city, &zip, &country, &phone, &fax, &email})
        *f = v[i++];
    // True only for a value that reads as 1 ("1", "1.5"); empty or non-numeric text counts as off.
    hidePaidOrders = toInt(v[i++]).value_or(0) == 1;
    tax1Number = v[i++];
    tax1Rate = v[i++];
    tax2Number = v[i++];
    tax2Rate = v[i++];
    backupFolder = v[i++];
    currency = v[i++];
    return true;
}

bool AppConfig::write(const QString &path, QString *error, bool quoteCurrency) const
{
    using ValueFile::quoted;
    // Each tax name shares a line with its rate, separated by a comma, so the 15 lines carry the
    // 16 values read expects.
    QStringList lines;
    lines << quoted(dbFolder);
    for (const QString &f : companyLines())
        lines << quoted(f);
    lines << QString::number(hidePaidOrders ? 1 : 0);
    lines << quoted(tax1Number) + QStringLiteral(", ") + quoted(tax1Rate);
    lines << quoted(tax2Number) + QStringLiteral(",") + quoted(tax2Rate);
    lines << quoted(backupFolder);
    // With quoteCurrency false the currency goes out bare, as the initialisation window writes it.
    lines << (quoteCurrency ? quoted(currency) : currency);
    return ValueFile::write(path, lines, error);
}

bool TaxConfig::read(const QString &path, QString *error)
{
    QString content, why;
    if (!ValueFile::read(path, &content, &why)) {
        if (error)
            *error = fileError(path, QStringLiteral("cannot be read (%1).").arg(why));
        return false;
    }
    const QStringList v = ValueFile::parse(content);
    if (v.size() < 4) {
        if (error)
            *error = fileError(path, QStringLiteral("is incomplete: it holds %1 of its 4 values.").arg(v.size()));
        return false;
    }
    // The two switches are numbers: anything else is a damaged file, not a switch that is off.
    for (int k = 0; k < 2; ++k) {
        // An empty switch is allowed and counts as off; only non-empty text that does not read as
        // a number is refused, quoted up to 40 characters.
        if (!v[k].trimmed().isEmpty() && !toInt(v[k])) {
            if (error)
                *error = fileError(path, QStringLiteral("is damaged: its value %1 (\"%2\") is not a number.").arg(k + 1).arg(v[k].left(40)));
            return false;
        }
    }
    formula2 = toInt(v[0]).value_or(0) == 1;
    federalOnly = toInt(v[1]).value_or(0) == 1;
    // Names are cut to 8 characters here and again on write, so a longer name never survives a
    // round trip.
    name1 = v[2].left(8);
    name2 = v[3].left(8);
    return true;
}

bool TaxConfig::write(const QString &path, QString *error) const
{
    return ValueFile::write(path,
                            {QString::number(formula2 ? 1 : 0), QString::number(federalOnly ? 1 : 0),
                             ValueFile::quoted(name1.left(8)), ValueFile::quoted(name2.left(8))},
                            error);
}

QString ServerSetting::read(QString *error)
{
    const QString path = ProgramFolder::file(QString::fromLatin1(FileName));
    // No file is not an error: it means the shared database file. An unreadable file also yields
    // empty, so callers without an error pointer fall back to the shared file.
    if (!QFileInfo::exists(path))
        return {};
    QString content, why;
    if (!ValueFile::read(path, &content, &why)) {
        if (error)
            *error = fileError(path, QStringLiteral("cannot be read (%1).").arg(why));
        return {};
    }
    return ValueFile::parse(content).value(0).trimmed();
}

bool ServerSetting::write(const QString &setting, QString *error)
{
    const QString path = ProgramFolder::file(QString::fromLatin1(FileName));
    const QString text = setting.trimmed();
    // The password and character check runs before the empty case; an empty setting always passes
    // it.
    if (const QString why = problem(text); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (text.isEmpty()) {
        // An already missing file counts as success.
        if (QFileInfo::exists(path) && !QFile::remove(path)) {
            if (error)
                *error = fileError(path, QStringLiteral("cannot be removed."));
            return false;
        }
        return true;
    }
    return ValueFile::write(path, {ValueFile::quoted(text)}, error);
}

QString ServerSetting::problem(const QString &setting)
{
    static const QRegularExpression password(QStringLiteral(R"((^|\s|[?&])password\s*=|://[^/@:]*:[^/@]*@)"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (password.match(setting).hasMatch())
        return QStringLiteral("The server setting must not hold a password: it would be written in the clear. Put the "
                              "password in libpq's password file (~/.pgpass) or in a service of libpq's service file "
                              "(~/.pg_service.conf), and name only the server, database and login here.");
    if (setting.contains(QLatin1Char('"')) || setting.contains(QLatin1Char('\n')) || setting.contains(QLatin1Char('\r')))
        return QStringLiteral("The server setting cannot hold a double quote or a line break.");
    return {};
}

QString databaseTarget(const QString &dbFolder)
{
    // A server setting wins over the folder; otherwise a folder "C:/Shop" becomes the native
    // "C:\Shop\GL.mdb" on Windows.
    const QString server = ServerSetting::read();
    if (!server.isEmpty())
        return Database::serverTarget(server);
    return withTrailingSeparator(toNativeFolder(dbFolder)) + QStringLiteral("GL.mdb");
}

WindowPlacement WindowPlacement::read(const QString &path)
{
    WindowPlacement p;
    QString content;
    // A missing or unreadable file gives a placement with every value empty.
    if (!ValueFile::read(path, &content))
        return p;
    const QList<QStringList> lines = ValueFile::parseLines(content);
    // The first two lines must start with their tag, in any case: "top,120" gives 120, while a
    // bare "120" gives empty.
    auto tagged = [&](int line, const char *tag) -> std::optional<int> {
        const QStringList v = lines.value(line);
        if (v.size() >= 2 && v[0].compare(QLatin1String(tag), Qt::CaseInsensitive) == 0)
            return toInt(v[1]);
        return std::nullopt;
    };
    auto plain = [&](int line) { return lines.value(line).value(0); };
    p.top = tagged(0, "Top");
    p.left = tagged(1, "Left");
    p.printerIndex = toInt(plain(2));
    p.exportFolder = plain(3);
    p.maximized = toInt(plain(4)).value_or(0) == 1;
    p.width = toInt(plain(5));
    p.height = toInt(plain(6));
    return p;
}

bool WindowPlacement::write(const QString &path) const
{
    // An empty value is written as empty text, e.g. "Top,", which reads back as empty because
    // toInt refuses empty text.
    auto num = [](const std::optional<int> &v) { return v ? QString::number(*v) : QString(); };
    return ValueFile::write(path,
                            {QStringLiteral("Top,") + num(top), QStringLiteral("Left,") + num(left),
                             num(printerIndex), ValueFile::quoted(exportFolder),
                             QString::number(maximized ? 1 : 0), num(width), num(height)});
}

namespace UserSettings {

namespace {
QString defaultFor(const QString &key)
{
    if (key == QLatin1String("Barcode.Printer"))
        return QStringLiteral("0");
    if (key == QLatin1String("Barcode.Printer.Orientation"))
        return QStringLiteral("2");
    if (key == QLatin1String("Barcode.Top"))
        return QStringLiteral("0");
    if (key == QLatin1String("Barcode.Height"))
        return QStringLiteral("980");
    if (key == QLatin1String("Enabled Negative quantity"))
        return QStringLiteral("1");
    // Keys without a default fall back to empty text.
    return {};
}

// A fresh object each time, so a change another program made since is seen.
std::unique_ptr<QSettings> store()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Rivazurod"),
                                       QStringLiteral("Rivazurod"));
}
} // namespace

QString value(const QString &key)
{
    // Every key lives in the "Setting" group of the per-user INI file.
    return store()->value(QStringLiteral("Setting/") + key, defaultFor(key)).toString();
}

void setValue(const QString &key, const QString &v)
{
    auto s = store();
    s->setValue(QStringLiteral("Setting/") + key, v);
    // Synced at once, because every read builds a fresh store from the file.
    s->sync();
}

int intValue(const QString &key)
{
    // Text that does not read as a number falls back to the key's default, then to 0:
    // "Barcode.Height" stored as "abc" gives 980.
    return toInt(value(key)).value_or(toInt(defaultFor(key)).value_or(0));
}

} // namespace UserSettings

QString loginName()
{
    // The first non-empty variable wins, in this order.
    for (const char *name : {"USERNAME", "USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    // On Unix, the account of the effective user id; otherwise, or when there is no entry, the
    // name is empty.
    if (const passwd *account = getpwuid(geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
#endif
    return {};
}

} // namespace stockora
