#include "core/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

#include <functional>
#include <vector>

namespace stockora::Schema {

namespace {

QString readResource(const QString &name)
{
    QFile f(name);
    // A missing resource gives an empty text, which createFrom reports as a missing layout.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// Migration steps: step i upgrades a file of version i to version i + 1. A file made by
// schema.sql is already at currentVersion(), so only files from older releases run them.
struct Step {
    int fromVersion;
    const char *sql;
};
const std::vector<Step> &steps()
{
    static const std::vector<Step> s = {
        // Version 0 is a file made before versions were stamped; its tables are the
        // version-1 tables, so stamping it is all that is needed.
        {0, ""},
    };
    return s;
}

bool execScript(sqlite3 *db, const QByteArray &sql, QString *error)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        return false;
    }
    return true;
}

bool createFrom(const QString &path, const QString &script, QString *error)
{
    if (QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("The file %1 already exists.").arg(path);
        return false;
    }
    if (script.isEmpty()) {
        if (error)
            *error = QStringLiteral("The database layout is missing from the program.");
        return false;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // sqlite3_open_v2 can hand back a connection even when it fails, so it is closed here.
        sqlite3_close(db);
        return false;
    }
    // Wrapping the script in one transaction means a failing statement leaves no tables committed.
    const QByteArray sql = "BEGIN;\n" + script.toUtf8() + "\nCOMMIT;";
    const bool ok = execScript(db, sql, error);
    sqlite3_close(db);
    if (!ok)
        QFile::remove(path);
    return ok;
}

} // namespace

int currentVersion()
{
    return 1;
}

QString mainScript()
{
    return readResource(QStringLiteral(":/db/schema.sql"));
}

QString benchScript()
{
    return readResource(QStringLiteral(":/db/bench_schema.sql"));
}

bool createDatabase(const QString &path, QString *error)
{
    return createFrom(path, mainScript(), error);
}

bool createBenchDatabase(const QString &path, QString *error)
{
    return createFrom(path, benchScript(), error);
}

bool upgrade(const QString &path, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    // Waits up to 8 seconds for other connections' locks before a statement fails as busy.
    sqlite3_busy_timeout(db, 8000);
    // BEGIN IMMEDIATE takes the write lock before the version is read, so no other writer can
    // change the file between the read and the steps.
    bool ok = execScript(db, "BEGIN IMMEDIATE;", error);
    int version = 0;
    if (ok) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr);
        if (st && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Steps must be listed in ascending fromVersion order, because each one is applied only when
    // it matches the version reached so far. Example: a version-0 file runs the {0, ""} step,
    // which only sets user_version to 1.
    for (const Step &s : steps()) {
        if (!ok || version >= currentVersion())
            break;
        if (s.fromVersion != version)
            continue;
        ok = execScript(db, s.sql, error)
            && execScript(db, QByteArray("PRAGMA user_version = ")
                                  + QByteArray::number(version + 1) + ";",
                          error);
        if (ok)
            ++version;
    }
    ok = ok && execScript(db, "COMMIT;", error);
    if (!ok)
        execScript(db, "ROLLBACK;", nullptr);
    sqlite3_close(db);
    return ok;
}

} // namespace stockora::Schema
