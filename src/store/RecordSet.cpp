/*
 * Gives a cursor over the rows of a record source, with moves, field reads, and edits that are
 * written back as UPDATE, INSERT and DELETE. refresh decides how the source is read. A table, or a
 * view that has a PartID column, is held only as a list of keys, and each row's fields are fetched
 * by key the first time they are read after a move. Any other source is run once and all its rows
 * are held in memory. Every move drops the pending edit and the loaded row. edit or addNew must
 * come before setValue, and update writes the pending values.
 */
#include "store/RecordSet.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace stockora {

namespace {

const QString kNoCurrent = QStringLiteral("No current record.");

// One source text as read, together with the statements built from it, kept in a per-thread cache
// so that a repeated source skips both the regular expressions and the building.
struct ParsedSource {
    QString object; // table or view named by the source, empty for any other select
    QString rest;   // where/order clause after "from object"
    // True when the source is nothing but a name, written plain, in double quotes or in brackets,
    // with an optional semicolon after it.
    bool bareName = false;
    bool limited = false; // the rest has its own LIMIT
    bool ordered = false; // the rest has its own ORDER BY
    // The statements run for the source, made for one key column.
    QString madeForKey;
    bool madeForServer = false; // names are quoted in the engine's spelling
    QString keysSql, firstRowSql, rowSql;
};

bool hasLimit(const QString &rest)
{
    static const QRegularExpression re(QString::fromLatin1(R"(\blimit\b)"), QRegularExpression::CaseInsensitiveOption);
    return re.match(rest).hasMatch();
}

bool hasOrderBy(const QString &rest)
{
    static const QRegularExpression re(QString::fromLatin1(R"(\border\s+by\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(rest).hasMatch();
}

ParsedSource parseSourceText(const QString &source)
{
    // Both patterns accept the three spellings of the name, one capture group each; pick returns
    // the first non-empty of them.
    static const QRegularExpression bare(
        QString::fromLatin1(R"re(^\s*(?:"([^"]+)"|\[([^\]]+)\]|([A-Za-z_][A-Za-z0-9_]*))\s*;?\s*$)re"));
    // Only SELECT * FROM one object, optionally followed by a clause starting with WHERE or ORDER
    // BY, counts as simple; column lists, joins and any other form leave object empty, and the
    // text is run as written.
    static const QRegularExpression simple(
        QString::fromLatin1(R"re(^\s*select\s+\*\s+from\s+(?:"([^"]+)"|\[([^\]]+)\]|([A-Za-z_][A-Za-z0-9_]*))((?:\s+(?:where|order\s+by)\b.*)?)\s*;?\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    ParsedSource out;
    auto pick = [](const QRegularExpressionMatch &m) {
        for (int i = 1; i <= 3; ++i)
            if (!m.captured(i).isEmpty())
                return m.captured(i);
        return QString();
    };
    if (auto m = bare.match(source); m.hasMatch()) {
        out.object = pick(m);
        out.bareName = true;
    } else if (auto m2 = simple.match(source); m2.hasMatch()) {
        out.object = pick(m2);
        out.rest = m2.captured(4);
        // A closing semicolon would end the statement before what the record set appends.
        while (!out.rest.isEmpty() && (out.rest.back().isSpace() || out.rest.back() == QLatin1Char(';')))
            out.rest.chop(1);
        // limited stops refresh from appending its own LIMIT 2, and ordered stops it from
        // appending an ORDER BY on the key.
        out.limited = hasLimit(out.rest);
        out.ordered = hasOrderBy(out.rest);
    }
    return out;
}

// The lookups of the stock tab open the same few sources over and over: their reading and
// the statements made from it are kept.
ParsedSource &parseSource(const QString &source)
{
    // The cache is per thread, so it takes no lock and needs none.
    static thread_local QHash<QString, ParsedSource> parsed;
    auto it = parsed.find(source);
    if (it != parsed.end())
        return *it;
    // When 256 sources are held, the cache is emptied whole rather than trimmed, and the
    // statements for those sources are built again on their next use.
    if (parsed.size() >= 256)
        parsed.clear();
    return *parsed.insert(source, parseSourceText(source));
}

} // namespace

RecordSet::RecordSet(Database *db, QObject *parent)
    : QObject(parent)
    , m_db(db)
{
}

void RecordSet::setDatabase(Database *db)
{
    // Closing first ensures that no keys, rows or pending edit from the old database remain.
    close();
    m_db = db;
}

void RecordSet::setRecordSource(const QString &source, const QVariantList &params)
{
    // This only stores the source and its parameters; nothing is read until refresh.
    m_source = source;
    m_params = params;
}

void RecordSet::open(const QString &source, const QVariantList &params)
{
    setRecordSource(source, params);
    refresh();
}

void RecordSet::close()
{
    // The source and its parameters are left in place, so a later refresh reopens the same source.
    m_open = false;
    m_keys.clear();
    m_rows.clear();
    m_pos = -1;
    m_rowLoaded = false;
    m_readAhead.reset();
    m_loadError.reset();
    m_row.clear();
    m_editMode = EditMode::None;
    m_pending.clear();
    m_currentDeleted = false;
}

void RecordSet::refresh()
{
    if (!m_db || !m_db->isOpen())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    if (m_source.trimmed().isEmpty())
        throw DbError(DbError::MalformedSource, QStringLiteral("The record source is empty."));
    // This is emitted before anything is replaced, while the old row is still current.
    if (hasCurrentRow())
        emit aboutToLeaveRow();

    // This is a copy; statements built below are written back into the cache explicitly.
    ParsedSource parsed = parseSource(m_source);
    Mode mode = Mode::Materialized;
    QString base, key, object;
    if (!parsed.object.isEmpty()) {
        object = parsed.object;
        // A table is keyed by its own row key. A view is read by key only when it has a PartID
        // column, and is then written through the Parts table by PartID. Any other view is held in
        // memory.
        if (m_db->hasTable(object)) {
            mode = Mode::Table;
            base = object;
            key = m_db->rowKey(object);
        } else if (m_db->hasView(object)) {
            if (m_db->columns(object).contains(QStringLiteral("PartID"), Qt::CaseInsensitive)) {
                mode = Mode::PartsView;
                base = QStringLiteral("Parts");
                key = QStringLiteral("PartID");
            }
        } else if (parsed.bareName) {
            throw DbError(DbError::MalformedSource,
                          QStringLiteral("The database engine cannot find the input table or query '%1'.")
                              .arg(object));
        }
    }
    QList<qint64> keys;
    QList<QVariantList> rows;
    QStringList columns;
    std::optional<QVariantList> firstRow;
    Database::WriteMark readAheadMark;
    if (mode == Mode::Materialized) {
        // Only a bare name of a view without PartID reaches here as a name, so it is wrapped in
        // SELECT * before it is run.
        const QString sql = parsed.bareName
            ? QStringLiteral("SELECT * FROM %1").arg(m_db->quoteIdentifier(object))
            : m_source;
        QSqlQuery q = [&] {
            try {
                return m_db->exec(sql, m_params);
            } catch (const DbError &e) {
                // An engine failure of kind Other becomes MalformedSource; every other kind, Busy
                // included, passes through unchanged.
                if (e.kind() == DbError::Other)
                    throw DbError(DbError::MalformedSource, e.text());
                throw;
            }
        }();
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            columns << m_db->fieldName(rec, i);
        while (q.next()) {
            QVariantList row;
            row.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                row << q.value(i);
            // In memory the key is the row's index, so keys run 0, 1, 2 and so on, and a bookmark
            // is an index.
            keys << qint64(rows.size());
            rows << row;
        }
    } else {
        // The statements are rebuilt only when the key column, or whether the engine is a server,
        // differs from when they were built, because quoting depends on the engine.
        if (parsed.madeForKey != key || parsed.madeForServer != m_db->onServer()) {
            const QString qObject = m_db->quoteIdentifier(object);
            // The key order is appended only when the source has none of its own. Example: a table
            // source ending in where Qty > 0 gives a keys statement selecting the object's key
            // with that clause, ordered by the object-qualified key.
            const QString order = parsed.ordered ? QString() : QStringLiteral(" ORDER BY %1.%2").arg(qObject, key);
            parsed.keysSql = QStringLiteral("SELECT %1.%2 FROM %1").arg(qObject, key) + parsed.rest + order;
            parsed.firstRowSql = QStringLiteral("SELECT %1.%2, %1.* FROM %1").arg(qObject, key) + parsed.rest + order
                + QStringLiteral(" LIMIT 2");
            // Rows are read from the object named in the source (the view, in the PartID case),
            // while update and remove write to the base table.
            parsed.rowSql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(qObject, key);
            parsed.madeForKey = key;
            parsed.madeForServer = m_db->onServer();
            // The rebuilt statements go back into the cache under the same source text.
            parseSource(m_source) = parsed;
        }
        auto run = [&](const QString &text) {
            try {
                return m_db->exec(text, m_params);
            } catch (const DbError &e) {
                // Busy is rethrown untouched, so a locked file stays distinguishable from a bad
                // source; any other failure makes the database drop its cached schema before
                // MalformedSource is reported.
                if (e.kind() == DbError::Busy)
                    throw;
                m_db->forgetSchema(); // the saved query may have changed under us
                throw DbError(DbError::MalformedSource, e.text());
            }
        };
        // The columns come from the object's description rather than from a query, so field i is
        // column i + 1 of the first-row query, where column 0 is the key.
        columns = m_db->columns(object);
        firstRow.reset();
        // The mark is taken before the reads, so a write after it makes loadRow ignore the
        // read-ahead row.
        readAheadMark = m_db->writeMark();
        bool complete = false;
        // A source with its own LIMIT cannot take LIMIT 2, so its key list is always read in full.
        if (!parsed.limited) {
            // Most sources name one row (an item by ID, name or number): its key and its fields
            // come in one query, and the key list is read only when a second row follows.
            QSqlQuery q = run(parsed.firstRowSql);
            if (q.next()) {
                keys << q.value(0).toLongLong();
                QVariantList row;
                row.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i)
                    row << q.value(i + 1);
                firstRow = std::move(row);
                // Example: one matching row means the second next() fails and the set is complete;
                // a second row sends the code on to read the full key list.
                complete = !q.next();
            } else {
                complete = true;
            }
        }
        if (!complete) {
            // The read-ahead row's key, or -1 when there is none, is kept to check that it still
            // heads the full list.
            const qint64 first = keys.value(0, -1);
            keys.clear();
            QSqlQuery q = run(parsed.keysSql);
            while (q.next())
                keys << q.value(0).toLongLong();
            if (keys.value(0, -1) != first)
                firstRow.reset(); // another workstation changed the rows in between
        }
        m_rowSql = parsed.rowSql;
    }

    // The field map and the declared types follow the columns; a source over the same
    // object as before keeps them.
    const bool sameFields = mode != Mode::Materialized && m_mode == mode && m_base == base
        && m_columns.isSharedWith(columns);
    m_mode = mode;
    m_base = base;
    m_keyColumn = key;
    // isSharedWith is true only when both lists share the same data, as when columns() hands back
    // the list it gave last time; an equal list built separately still rebuilds the map.
    if (!sameFields) {
        m_columns = columns;
        m_index.clear();
        // When several columns fold to the same lower-case name, the leftmost one wins a lookup by
        // name.
        for (int i = 0; i < m_columns.size(); ++i)
            if (!m_index.contains(m_columns.at(i).toLower()))
                m_index.insert(m_columns.at(i).toLower(), i);
        m_types.clear();
        // Types are looked up only when there is a base table; in memory mode m_types stays empty,
        // and storedValue then passes every value through unchanged.
        if (!base.isEmpty()) {
            const Database::ObjectInfo &info = m_db->objectInfo(base);
            for (const QString &c : std::as_const(m_columns)) {
                // An exact match is tried first, then a case-insensitive one; a column not found
                // in the base gets an empty type.
                int i = int(info.columns.indexOf(c));
                for (int k = 0; i < 0 && k < info.columns.size(); ++k)
                    if (info.columns[k].compare(c, Qt::CaseInsensitive) == 0)
                        i = k;
                m_types << (i >= 0 ? info.types.value(i) : QString());
            }
        }
    }
    m_keys = keys;
    m_rows = rows;
    m_open = true;
    m_editMode = EditMode::None;
    m_pending.clear();
    m_currentDeleted = false;
    // The first row becomes current without being read; the first field read loads it, using the
    // read-ahead row while that row is still valid.
    m_pos = 0;
    m_rowLoaded = false;
    m_readAhead = std::move(firstRow);
    m_readAheadMark = readAheadMark;
    m_loadError.reset();
    emit repositioned();
}

bool RecordSet::hasCurrentRow() const
{
    // After remove, m_pos already points at the following key, but no row counts as current until
    // a move.
    return m_open && !m_currentDeleted && m_pos >= 0 && m_pos < recordCount();
}

void RecordSet::requireOpen() const
{
    if (!m_open)
        throw DbError(DbError::Other, QStringLiteral("Operation is not allowed when the object is closed."));
}

void RecordSet::requireCurrent() const
{
    requireOpen();
    if (!hasCurrentRow())
        throw DbError(DbError::NoCurrentRow, kNoCurrent);
}

// The position is not checked here; an out-of-range position simply leaves hasCurrentRow false.
void RecordSet::moveTo(int pos)
{
    if (hasCurrentRow())
        emit aboutToLeaveRow();
    m_editMode = EditMode::None;
    m_pending.clear();
    m_pos = pos;
    m_currentDeleted = false;
    m_rowLoaded = false;
    m_readAhead.reset(); // a move reads the row as it is now
    m_loadError.reset();
    emit repositioned();
}

void RecordSet::setAbsolutePosition(int pos)
{
    requireOpen();
    if (pos < 0 || pos >= recordCount())
        throw DbError(DbError::NoCurrentRow, kNoCurrent);
    moveTo(pos);
}

void RecordSet::moveFirst()
{
    requireOpen();
    moveTo(0);
}

void RecordSet::moveLast()
{
    requireOpen();
    moveTo(m_keys.isEmpty() ? 0 : recordCount() - 1);
}

void RecordSet::moveNext()
{
    requireOpen();
    // remove has already taken the deleted key out, so the next row sits at the same position.
    // Example: with keys 10, 20, 30 and position 1, remove leaves 10, 30, and moveNext stays at
    // position 1, which now holds key 30.
    if (m_currentDeleted) {
        moveTo(m_pos);
        return;
    }
    if (eof())
        throw DbError(DbError::NoCurrentRow, kNoCurrent);
    moveTo(m_pos + 1);
}

void RecordSet::movePrevious()
{
    requireOpen();
    if (bof())
        throw DbError(DbError::NoCurrentRow, kNoCurrent);
    moveTo(m_pos - 1);
}

void RecordSet::loadRow() const
{
    // Although the method is const, it fills the cached row and error, which change only through
    // moves, refresh, update and remove.
    if (m_rowLoaded)
        return;
    // A row that could not be read (another workstation holds the lock past the busy timeout)
    // is not read again for every field: the whole panel waits once per move, not once a box.
    if (m_loadError)
        throw *m_loadError;
    if (m_mode == Mode::Materialized) {
        // In memory mode the key is the index into the held rows.
        m_row = m_rows.at(int(m_keys.at(m_pos)));
    } else if (m_readAhead && m_pos == 0 && !m_currentDeleted && m_readAheadMark.ownChanges >= 0
               && m_db->writeMark() == m_readAheadMark) {
        // Still what the file holds: the refresh read it together with the key.
        m_row = std::move(*m_readAhead);
        m_readAhead.reset();
    } else {
        // After its first chance, the read-ahead row is discarded, so every later load goes to the
        // database.
        m_readAhead.reset();
        QSqlQuery q;
        try {
            q = m_db->exec(m_rowSql, {m_keys.at(m_pos)});
        } catch (const DbError &e) {
            // The error is cached before it is rethrown; later reads rethrow it without querying
            // again until the next move.
            m_loadError = e;
            throw;
        }
        m_row.clear();
        if (q.next()) {
            for (int i = 0; i < m_columns.size(); ++i)
                m_row << q.value(i);
        } else {
            // Deleted by another workstation since the refresh: the row reads as empty.
            for (int i = 0; i < m_columns.size(); ++i)
                m_row << QVariant();
        }
    }
    m_rowLoaded = true;
}

int RecordSet::fieldIndex(const QString &name) const
{
    // Names are matched case-insensitively; an unknown name gives -1.
    return m_index.value(name.toLower(), -1);
}

QVariant RecordSet::value(int position) const
{
    requireOpen();
    if (position < 0 || position >= fieldCount())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    // While adding, the pending values are returned without needing a current row; a field not yet
    // set reads as an invalid QVariant.
    if (m_editMode == EditMode::AddNew)
        return m_pending.value(position);
    requireCurrent();
    // A field changed under edit reads back its pending value before update writes it.
    if (m_pending.contains(position))
        return m_pending.value(position);
    loadRow();
    return m_row.value(position);
}

QVariant RecordSet::value(const QString &field) const
{
    const int i = fieldIndex(field);
    if (i < 0) {
        // A closed set reports that it is closed rather than that the item was not found.
        requireOpen();
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    }
    return value(i);
}

bool RecordSet::isTrue(const QString &field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        // Example: "Yes" and "-1" read as true, while "false", "no" and "0" read as false, because
        // each of them converts to 0.
        return s == QLatin1String("true") || s == QLatin1String("yes") || (s.toDouble() != 0);
    }
    return v.toDouble() != 0;
}

void RecordSet::edit()
{
    requireCurrent();
    if (!isUpdatable())
        throw DbError(DbError::Other, QStringLiteral("Cannot update. Database or object is read-only."));
    m_editMode = EditMode::Edit;
    m_pending.clear();
}

void RecordSet::addNew()
{
    requireOpen();
    if (!isUpdatable())
        throw DbError(DbError::Other, QStringLiteral("Cannot update. Database or object is read-only."));
    m_editMode = EditMode::AddNew;
    m_pending.clear();
}

void RecordSet::setValue(int position, const QVariant &v)
{
    requireOpen();
    if (m_editMode == EditMode::None)
        throw DbError(DbError::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (position < 0 || position >= fieldCount())
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    // Setting the same field again replaces the earlier pending value.
    m_pending.insert(position, v);
}

void RecordSet::setValue(const QString &field, const QVariant &v)
{
    const int i = fieldIndex(field);
    if (i < 0)
        throw DbError(DbError::Other, QStringLiteral("Item not found in this collection."));
    setValue(i, v);
}

QVariant RecordSet::storedValue(int column, const QVariant &v) const
{
    const QString type = m_types.value(column);
    // NULL is always stored as NULL, whatever the column's type.
    if (v.isNull())
        return v;
    if (type.startsWith(QLatin1String("MONEY"))) {
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
        // Example: 12.345678 becomes 123456.78, which rounds to 123457, so 12.3457 is stored; a
        // blank text is stored as NULL.
        return std::round(v.toDouble() * 10000.0) / 10000.0;
    }
    if (type.startsWith(QLatin1String("BOOL"))) {
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? -1 : 0;
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            return (s == QLatin1String("true") || s == QLatin1String("yes") || s.toDouble() != 0) ? -1 : 0;
        }
        return v.toDouble() != 0 ? -1 : 0;
    }
    if (type.startsWith(QLatin1String("DATE"))) {
        // Dates are stored as yyyy-MM-dd text; a date-time loses its time of day.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().toString(Qt::ISODate);
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().date().toString(Qt::ISODate);
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
            return QVariant();
    }
    return v;
}

void RecordSet::update()
{
    requireOpen();
    if (m_editMode == EditMode::None)
        throw DbError(DbError::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const QString base = m_db->quoteIdentifier(m_base);
    QStringList names;
    QVariantList values;
    // Names and values are built in one pass, so the nth name always belongs to the nth value.
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        names << m_db->quoteIdentifier(m_columns.at(it.key()));
        values << storedValue(it.key(), it.value());
    }
    if (m_editMode == EditMode::Edit) {
        if (!hasCurrentRow())
            throw DbError(DbError::NoCurrentRow, kNoCurrent);
        const qint64 key = m_keys.at(m_pos);
        // An edit with nothing pending sends no statement, but it still counts as the last
        // modified row.
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral(" = ?");
            // The key goes last, matching the placeholder in the WHERE clause.
            values << key;
            m_db->exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(base, sets.join(QStringLiteral(", ")), m_keyColumn),
                       values);
        }
        m_lastModified = key;
    } else {
        QString sql;
        if (names.isEmpty()) {
            // An add with nothing set inserts a row of column defaults.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(base);
        } else {
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(base, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        const qint64 key = m_db->insert(sql, values, m_keyColumn);
        // The new key is appended to the end of the key list; the position does not move.
        m_keys << key;
        m_lastModified = key;
    }
    m_editMode = EditMode::None;
    m_pending.clear();
    // The next field read reloads the current row from the database.
    m_rowLoaded = false;
    m_loadError.reset();
}

void RecordSet::cancelUpdate()
{
    // This never throws; a closed set or one that is not editing is left as it is.
    m_editMode = EditMode::None;
    m_pending.clear();
}

void RecordSet::remove()
{
    requireCurrent();
    if (!isUpdatable())
        throw DbError(DbError::Other, QStringLiteral("Cannot update. Database or object is read-only."));
    const qint64 key = m_keys.at(m_pos);
    m_db->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                   .arg(m_db->quoteIdentifier(m_base), m_keyColumn),
               {key});
    // The key list shrinks at once, so later positions shift down by one.
    m_keys.removeAt(m_pos);
    m_editMode = EditMode::None;
    m_pending.clear();
    // As with the classic engines, the deleted row stays current (unreadable) until a move.
    m_currentDeleted = true;
    m_rowLoaded = false;
    m_loadError.reset();
}

QVariant RecordSet::bookmark() const
{
    requireCurrent();
    return m_keys.at(m_pos);
}

void RecordSet::setBookmark(const QVariant &bookmark)
{
    requireOpen();
    const int i = int(m_keys.indexOf(bookmark.toLongLong()));
    // An invalid bookmark would convert to 0 and could match key or index 0, so it is rejected
    // first.
    if (!bookmark.isValid() || i < 0)
        throw DbError(DbError::NoCurrentRow, QStringLiteral("Not a valid bookmark."));
    moveTo(i);
}

} // namespace stockora
