#pragma once
// What the record store and the engines beneath it both speak of: the failures callers tell
// apart, what the database holds under a name, and the mark rows written move on.
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace stockora {

// The failures callers tell apart. Everything else is shown with the engine's own text.
class DbError : public std::runtime_error
{
public:
    enum Kind {
        NoCurrentRow,      // reading or writing a row of an empty result, or past its end
        MalformedSource,   // a record source the engine cannot prepare
        DuplicateValue,    // an update that would repeat a unique value
        Busy,              // another workstation held the lock past the busy timeout
        Unreachable,       // the database server cannot be reached (or went away)
        Other,
    };
    DbError(Kind kind, const QString &text)
        : std::runtime_error(text.toStdString())
        , m_kind(kind)
        , m_text(text)
    {
    }
    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }

private:
    Kind m_kind;
    QString m_text;
};

// The two engines a database is kept in: a file in shared mode, or a PostgreSQL server.
enum class EngineKind { File, Server };

// What the database holds under one name.
struct ObjectInfo {
    enum Kind { Missing, Table, View } kind = Missing;
    QStringList columns;
    QStringList types; // declared types, upper case
};

// Moves on with every row written through one connection.
struct WriteMark {
    qint64 ownChanges = -1;
    bool operator==(const WriteMark &) const = default;
};

} // namespace stockora
