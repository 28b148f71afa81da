#include "store/ServerEngine.h"

#include "store/Layout.h"
#include "store/Server.h"

#include <QSqlDriver>
#include <QSqlError>

#include <algorithm>

namespace stockora {

ServerEngine::ServerEngine(Owner owner)
    : SqlEngine(std::move(owner))
{
}

ServerEngine::~ServerEngine()
{
    close();
}

void ServerEngine::open(const QString &target, int busyTimeoutMs)
{
    close();
    m_busyTimeoutMs = busyTimeoutMs;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DbError(DbError::Other, QStringLiteral("The PostgreSQL driver of Qt is not installed on this workstation "
                                                     "(Debian package libqt6sql6-psql)."));
    m_connection = QStringLiteral("stockora-server-%1").arg(quintptr(this));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connection);
    m_db.setConnectOptions(server::connectionKeywords(target));
    if (!m_db.open()) {
        const QString text = m_db.lastError().databaseText().isEmpty() ? m_db.lastError().text() : m_db.lastError().databaseText();
        close();
        throw server::connectFailure(target, text);
    }
    m_path = target;
    try {
        // A row another workstation holds is waited for as long as a locked file would be.
        exec(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, m_busyTimeoutMs)), {}); // 0 would wait for ever
    } catch (...) {
        close();
        throw;
    }
    // Databases laid out before the counters were moved past the rows the layout delivers with
    // their keys (the default sub-category) would give the next row a key already taken: any
    // counter behind its table's highest key is moved on. Nothing to do on a database in order;
    // a login without the right to move counters leaves them as they are.
    QSqlQuery counters(m_db);
    counters.exec(QStringLiteral(
        "DO $stockora$ DECLARE r record; top bigint; seq text; last bigint; called boolean; BEGIN "
        "FOR r IN SELECT table_name, column_name FROM information_schema.columns "
        "WHERE table_schema = current_schema() AND is_identity = 'YES' LOOP "
        "seq := pg_get_serial_sequence(quote_ident(r.table_name), r.column_name); "
        "CONTINUE WHEN seq IS NULL; "
        "EXECUTE format('SELECT max(%I) FROM %I', r.column_name, r.table_name) INTO top; "
        "EXECUTE format('SELECT last_value, is_called FROM %s', seq) INTO last, called; "
        "IF top IS NOT NULL AND (top > last OR (top = last AND NOT called)) THEN PERFORM setval(seq, top, true); END IF; "
        "END LOOP; END $stockora$"));
}

QStringList ServerEngine::changesByOthers(bool *unknown)
{
    Q_UNUSED(unknown); // the notices wait in the connection until they are read
    if (m_connection.isEmpty() || m_reconnect || !m_db.isOpen() || m_owner.inTransaction())
        return {};
    const void *mark = server::connectionMark(m_db);
    if (!mark)
        return {};
    if (mark != m_listeningOn) {
        QSqlQuery listen(m_db);
        if (!listen.exec(QStringLiteral("LISTEN ") + QLatin1String(server::ChangesChannel)))
            return {};
        m_listeningOn = mark;
        // After a new connection whatever was told meanwhile is lost: everything may have changed.
        const bool again = m_listened;
        m_listened = true;
        if (again)
            return {QStringLiteral("*")};
    }
    return server::takeNoticesFromOthers(m_db);
}

void ServerEngine::close()
{
    m_listeningOn = nullptr;
    m_listened = false;
    if (m_serverOpen) {
        *m_serverOpen = false;
        m_serverOpen.reset();
    }
    forgetStatements();
    if (m_connection.isEmpty())
        return;
    dropConnection(m_db, m_connection);
    m_path.clear();
    m_reconnect = false;
}

DbError ServerEngine::classify(const QSqlError &error) const
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString code = error.nativeErrorCode();
    // The server's codes are the five characters of an SQLSTATE.
    if (code.size() == 5)
        return server::classify(code, text, false);
    return DbError(DbError::Other, text);
}

QSqlQuery ServerEngine::exec(const QString &sql, const QVariantList &params)
{
    if (m_connection.isEmpty())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    if ((m_reconnect || !m_db.isOpen()) && !m_owner.inTransaction()) {
        // The server went away under an earlier statement: connect again before this one
        // (the statements it had prepared went with the old session).
        forgetStatements();
        m_db.close();
        if (!m_db.open())
            throw server::connectFailure(m_path, m_db.lastError().text());
        m_reconnect = false;
        QSqlQuery set(m_db);
        set.exec(QStringLiteral("SET lock_timeout = %1").arg(std::max(1, m_busyTimeoutMs)));
    }
    const QString &dialectText = server::dialect(sql);
    auto fail = [this](const QSqlError &error) {
        DbError e = classify(error);
        if (error.nativeErrorCode().isEmpty() && error.type() == QSqlError::ConnectionError)
            e = server::connectFailure(m_path, error.databaseText().isEmpty() ? error.text() : error.databaseText());
        if (e.kind() == DbError::Unreachable)
            m_reconnect = true;
        return e;
    };
    auto handOut = [this, &dialectText](QSqlQuery &q) {
        if (!dialectText.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
            ++m_serverWrites;
        if (!m_serverOpen)
            m_serverOpen = std::make_shared<bool>(true);
        return QSqlQuery(new server::ReadResult(m_db.driver(), q, m_serverOpen));
    };

    // A statement with values is prepared once and planned once; a text the server will not
    // prepare, or a plan gone stale, runs below with its values as literals.
    if (!params.isEmpty() && server::preparable(dialectText)) {
        QVariantList values;
        QString signature, refused;
        for (const QVariant &v : params) {
            values << server::serverValue(v, &refused);
            signature += v.typeId() == QMetaType::QByteArray ? QLatin1Char('b') : QLatin1Char('-');
        }
        if (!refused.isEmpty())
            throw DbError(DbError::MalformedSource, refused);
        const QString key = dialectText + QLatin1Char('\x1f') + signature;
        auto it = m_serverPrepared.find(key);
        if (it == m_serverPrepared.end()) {
            QString marked;
            if (!server::typedMarks(dialectText, params, &marked, &refused))
                throw DbError(DbError::MalformedSource, refused);
            // A text the server cannot prepare (a value whose type only its literal tells)
            // must not spoil a transaction under way: it is tried under a savepoint there.
            QSqlQuery prepared(m_db);
            prepared.setForwardOnly(false);
            QSqlQuery savepoint(m_db);
            const bool inTx = m_owner.inTransaction();
            if (inTx)
                savepoint.exec(QStringLiteral("SAVEPOINT stockora_prepare"));
            const bool ok = prepared.prepare(marked);
            if (inTx)
                savepoint.exec(ok ? QStringLiteral("RELEASE SAVEPOINT stockora_prepare")
                                  : QStringLiteral("ROLLBACK TO SAVEPOINT stockora_prepare"));
            if (m_serverPrepared.size() >= 512)
                m_serverPrepared.clear();
            // one the server would not prepare is kept as such: it is not asked again
            it = ok ? m_serverPrepared.emplace(key, std::move(prepared)) : m_serverPrepared.emplace(key, QSqlQuery());
        }
        if (it->lastQuery().isEmpty())
            it = m_serverPrepared.end();
        if (it != m_serverPrepared.end()) {
            QSqlQuery &q = *it;
            for (int i = 0; i < values.size(); ++i)
                q.bindValue(i, values.at(i));
            if (q.exec())
                return handOut(q);
            const QSqlError error = q.lastError();
            const QString code = error.nativeErrorCode();
            // 0A000: the saved query under it changed its columns; 26000: the session lost it
            if (code != QLatin1String("0A000") && code != QLatin1String("26000"))
                throw fail(error);
            m_serverPrepared.erase(it);
        }
    }

    QString text, refused;
    if (!server::bindLiterals(dialectText, params, *m_db.driver(), &text, &refused))
        throw DbError(DbError::MalformedSource, refused);
    QSqlQuery q(m_db);
    q.setForwardOnly(false);
    if (!q.exec(text))
        throw fail(q.lastError());
    return handOut(q);
}

bool ServerEngine::throughLibpq(const QString &sql, const QVariantList &params, const server::TakeAnswer &take)
{
    if (m_connection.isEmpty() || m_reconnect || !m_db.isOpen())
        return false;
    const QString &dialectText = server::dialect(sql);
    if (m_preparedReads.throughDriver.contains(dialectText))
        return false;
    bool lost = false, ran = false, taken = false;
    try {
        // Prepared once, as the file keeps its statements: a listing asked for page after page
        // is planned once, not at every page.
        if (!params.isEmpty())
            taken = server::readPrepared(m_db, m_preparedReads, dialectText, params, m_owner.inTransaction(), m_path, &lost, &ran, take);
        if (!ran) {
            QString text, refused;
            if (!server::bindLiterals(dialectText, params, *m_db.driver(), &text, &refused))
                throw DbError(DbError::MalformedSource, refused);
            taken = server::readAll(m_db, text, m_path, &lost, &ran, take);
        }
    } catch (const DbError &e) {
        if (lost || e.kind() == DbError::Unreachable)
            m_reconnect = true;
        throw;
    }
    if (ran && !taken && m_preparedReads.throughDriver.size() < 512)
        m_preparedReads.throughDriver.insert(dialectText);
    return taken;
}

QList<QVariantList> ServerEngine::selectRows(const QString &sql, const QVariantList &params)
{
    QList<QVariantList> rows;
    if (throughLibpq(sql, params, [&rows](pg_result *answer) {
            std::optional<QList<QVariantList>> read = server::rowsOf(answer);
            if (read)
                rows = std::move(*read);
            return read.has_value();
        }))
        return rows;
    QSqlQuery q = exec(sql, params);
    // The query's result is the server::ReadResult exec() handed out.
    if (auto *read = dynamic_cast<server::ReadResult *>(const_cast<QSqlResult *>(q.result())))
        return read->takeRows();
    return rowsOf(q);
}

void ServerEngine::eachRow(const QString &sql, const QVariantList &params, const std::function<void(const RowView &row)> &use)
{
    // Each row read where libpq holds it: no row of values made and dropped.
    if (!throughLibpq(sql, params, [&use](pg_result *answer) { return server::eachRowOf(answer, use); }))
        SqlEngine::eachRow(sql, params, use);
}

void ServerEngine::execLong(const QString &sql, const std::function<bool()> &keepGoing)
{
    if (!m_db.isOpen()) {
        exec(sql, {});
        return;
    }
    onConnection([&] { server::execPolled(m_db, m_path, server::dialect(sql), keepGoing); });
}

void ServerEngine::onConnection(const std::function<void()> &call)
{
    try {
        call();
    } catch (const DbError &e) {
        // The next statement connects again.
        if (e.kind() == DbError::Unreachable)
            m_reconnect = true;
        throw;
    }
}

void ServerEngine::copyRowsIn(const QString &copyStatement, const std::function<bool(QByteArray &lines)> &next)
{
    if (!m_db.isOpen())
        throw DbError(DbError::Other, QStringLiteral("The database is not open."));
    onConnection([&] { server::copyRowsIn(m_db, m_path, copyStatement, next); });
}

qint64 ServerEngine::insert(const QString &sql, const QVariantList &params, const QString &keyColumn)
{
    QSqlQuery q = exec(sql + QStringLiteral(" RETURNING ") + keyColumn, params);
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ServerEngine::reserveKey(const QString &table, const QString &keyColumn)
{
    return scalar(QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?))"), {table.toLower(), keyColumn.toLower()})
        .toLongLong();
}

QList<qint64> ServerEngine::insertRows(const QString &sql, const QVariantList &values, int, const QString &keyColumn)
{
    // The counter is drawn row after row, so the numbers rise in the order of the rows
    // whatever order the server hands them back in.
    QList<qint64> keys;
    for (const QVariantList &r : selectRows(sql + QStringLiteral(" RETURNING ") + keyColumn, values))
        keys << r.value(0).toLongLong();
    std::sort(keys.begin(), keys.end());
    return keys;
}

void ServerEngine::readRows(const QString &sql, const QVariantList &params,
                            const std::function<void(const std::function<bool(QVariantList &row)> &next)> &use)
{
    // A server hands a result over whole: the rows come through a cursor a page at a time,
    // which lives as long as its transaction.
    static const QString cursor = QStringLiteral("stockora_rows");
    constexpr int Page = 1000;
    m_owner.transaction([&] {
        exec(QStringLiteral("DECLARE ") + cursor + QStringLiteral(" NO SCROLL CURSOR FOR ") + sql, params);
        QSqlQuery page;
        int inPage = 0;
        bool more = true, started = false;
        use([&](QVariantList &row) {
            for (;;) {
                if (started && page.next()) {
                    ++inPage;
                    const int n = page.record().count();
                    row.resize(n);
                    for (int i = 0; i < n; ++i)
                        row[i] = page.value(i);
                    return true;
                }
                if (started && inPage < Page)
                    more = false;
                if (!more)
                    return false;
                page = exec(QStringLiteral("FETCH FORWARD %1 FROM ").arg(Page) + cursor, {});
                started = true;
                inPage = 0;
            }
        });
        exec(QStringLiteral("CLOSE ") + cursor, {});
    });
}

QString ServerEngine::rowKey(const QString &table) const
{
    const auto &layout = Schema::layoutObjects();
    const auto it = layout.constFind(table.toLower());
    return it != layout.constEnd() && !it->counter.isEmpty() ? it->counter : QStringLiteral("rowid");
}

QString ServerEngine::whyNoFileCopy() const
{
    return QStringLiteral("This workstation works on a PostgreSQL server: there is no database file to install in a "
                          "folder. Copy a server database with the server's own tools (pg_dump and pg_restore).");
}

int ServerEngine::schemaVersion()
{
    return Schema::versionOfStamp(scalar(QStringLiteral("SELECT obj_description(to_regclass('init'), 'pg_class')")).toString());
}

QString ServerEngine::fieldName(const QSqlRecord &record, int i) const
{
    return Schema::layoutSpelling(record.fieldName(i));
}

ObjectInfo ServerEngine::objectInfo(const QString &name)
{
    ObjectInfo info;
    const QString type = scalar(QStringLiteral("SELECT table_type FROM information_schema.tables "
                                                  "WHERE table_schema = current_schema() AND table_name = ?"),
                                   {name.toLower()})
                             .toString();
    if (type.isEmpty())
        return info;
    info.kind = type == QLatin1String("VIEW") ? ObjectInfo::View : ObjectInfo::Table;
    const auto &layout = Schema::layoutObjects();
    const auto known = layout.constFind(name.toLower());
    QSqlQuery q = exec(QStringLiteral("SELECT column_name, upper(data_type) FROM information_schema.columns "
                                         "WHERE table_schema = current_schema() AND table_name = ? ORDER BY ordinal_position"),
                          {name.toLower()});
    while (q.next()) {
        const QString column = Schema::layoutSpelling(q.value(0).toString());
        // The row number the server keeps where the file has its implicit one stays as hidden.
        if (column == QLatin1String("rowid"))
            continue;
        info.columns << column;
        QString declared = q.value(1).toString();
        if (known != layout.constEnd()) {
            const qsizetype i = known->columns.indexOf(column);
            if (i >= 0)
                declared = known->types.value(i);
        }
        info.types << declared;
    }
    return info;
}

} // namespace stockora
