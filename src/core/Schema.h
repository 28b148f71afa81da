#pragma once
#include <QString>

namespace stockora {

// The shipped database layout. "GL.mdb" and "BenchRegister.mdb" are SQLite files made from
// db/schema.sql and db/bench_schema.sql, which are compiled into the program.
namespace Schema {

// Version the current schema.sql produces (PRAGMA user_version).
int currentVersion();

// The SQL scripts as compiled in.
QString mainScript();
QString benchScript();

// Creates a new database file from a script. Refuses to overwrite an existing file.
bool createDatabase(const QString &path, QString *error = nullptr);
bool createBenchDatabase(const QString &path, QString *error = nullptr);

// Brings an older file up to currentVersion() with the numbered migration steps.
// Returns false with the engine's text when a step fails; the file is left as it was.
bool upgrade(const QString &path, QString *error = nullptr);

} // namespace Schema
} // namespace stockora
