#pragma once
#include "store/Layout.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace stockora {
class Database;

// The shipped database layout. "GL.mdb" and "BenchRegister.mdb" are SQLite files made from
// db/schema.sql and db/bench_schema.sql, which are compiled into the program.
namespace Schema {

// Version the current schema.sql produces (PRAGMA user_version).
int currentVersion();

// The same layout in PostgreSQL's dialect, made from mainScript() so that the two can never
// drift apart: counters become identity columns, case-insensitive text becomes citext, money a
// fixed-point number, -1/0 switches small integers, dates ISO text as in the file; the version
// stamp is left out (a server keeps it elsewhere).
QString postgresScript();

// Creates a new database file from a script. Refuses to overwrite an existing file.
bool createDatabase(const QString &path, QString *error = nullptr);
bool createBenchDatabase(const QString &path, QString *error = nullptr);

// What a file on disk is, found out without writing to it (it is opened read-only, so
// another program's file is never touched, its journal mode never switched, never stamped).
enum class Recognition {
    Ours,       // every table of the layout with its columns, the single rows, writable
    Missing,    // no such file
    Busy,       // another workstation held it locked for longer than the busy timeout
    Foreign,    // not an SQLite file, or not of this layout
    Damaged,    // of this layout, but a table or a single row is gone
    ReadOnly,   // ours, but the file or its folder cannot be written
};
// why gets the reason in words for every result but Ours.
// A busy timeout of -1 is the program's (Database::defaultBusyTimeoutMs()).
Recognition recognise(const QString &path, QString *why = nullptr, int busyTimeoutMs = -1);


// A database on a server (Database::isServerTarget()): Ours, Missing for an empty database
// (nothing of ours and nothing else in it: ready to be initialised), Busy when the server
// cannot be reached, Foreign or Damaged as for a file.
Recognition recogniseServer(const QString &target, QString *why = nullptr);
// Creates the layout in an empty server database, all of it or nothing.
bool createServerSchema(const QString &target, QString *error = nullptr);
// The layout version a server database was made at (its stamp on the table Init), 0 unstamped.
int serverVersion(Database &db);

// The server's triggers that tell the other workstations which table a statement changed
// (Database::changesByOthers()); a database made before them gets them when it is opened.
QStringList serverNotices();

// Brings an older file up to currentVersion() with the numbered migration steps.
// Returns false with the engine's text when a step fails; the file is left as it was.
bool upgrade(const QString &path, QString *error = nullptr);

} // namespace Schema
} // namespace stockora
