#pragma once
#include <optional>
#include "store/Database.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>

namespace stockora {

// A data source: a record source (table name, saved-query name or SELECT text with '?'
// placeholders) run against a Database, with a current row that windows move through.
//
// Rows of a table, or of a select over one table or over a saved query that carries PartID,
// are held as keys only and read when they become current, so another workstation's change is
// seen on the next move and a large result costs one integer a row. Any other select
// (joins, sums) is read whole and is read-only.
class RecordSet : public QObject
{
    Q_OBJECT
public:
    explicit RecordSet(Database *db = nullptr, QObject *parent = nullptr);

    void setDatabase(Database *db);
    Database *database() const { return m_db; }

    // Takes effect at the next refresh().
    void setRecordSource(const QString &source, const QVariantList &params = {});
    QString recordSource() const { return m_source; }
    // setRecordSource() followed by refresh().
    void open(const QString &source, const QVariantList &params = {});

    // Runs the record source again; the first row becomes current (none when empty).
    void refresh();
    void close();

    bool isOpen() const { return m_open; }
    bool isUpdatable() const { return m_mode != Mode::Materialized; }
    int recordCount() const { return int(m_keys.size()); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    bool eof() const { return m_pos >= recordCount(); }
    bool bof() const { return m_pos < 0; }
    bool hasCurrentRow() const;

    int absolutePosition() const { return hasCurrentRow() ? m_pos : -1; }
    void setAbsolutePosition(int pos);
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();

    QStringList fieldNames() const { return m_columns; }
    int fieldCount() const { return int(m_columns.size()); }
    int fieldIndex(const QString &name) const;
    QVariant value(const QString &field) const;
    QVariant value(int position) const;
    // Text of a field, empty for null; "callers test for a non-empty value before using it".
    QString text(const QString &field) const { return value(field).toString(); }
    QString text(int position) const { return value(position).toString(); }
    bool isTrue(const QString &field) const;

    void edit();
    void addNew();
    void setValue(const QString &field, const QVariant &v);
    void setValue(int position, const QVariant &v);
    // Writes only the fields assigned since edit()/addNew(), so two workstations editing
    // different fields of one row keep both changes.
    void update();
    void cancelUpdate();
    bool isEditing() const { return m_editMode != EditMode::None; }
    void remove();

    // Opaque row identity of the current row, and of the row last written by update().
    QVariant bookmark() const;
    void setBookmark(const QVariant &bookmark);
    QVariant lastModified() const { return m_lastModified; }

signals:
    // Before the current row changes: bound boxes write what the operator typed.
    void aboutToLeaveRow();
    // After every change of the current row (including refresh and to "no row").
    void repositioned();

private:
    enum class Mode { Table, PartsView, Materialized };
    enum class EditMode { None, Edit, AddNew };

    void requireOpen() const;
    void requireCurrent() const;
    void loadRow() const;
    void moveTo(int pos);
    QVariant storedValue(int column, const QVariant &v) const;

    Database *m_db = nullptr;
    QString m_source;
    QVariantList m_params;
    bool m_open = false;

    Mode m_mode = Mode::Materialized;
    QString m_base;          // table written to
    QString m_keyColumn;     // rowid or PartID
    QString m_rowSql;        // fetches one row by key
    QStringList m_columns;
    QStringList m_types;     // declared types of the base table's columns, by name (upper)
    QHash<QString, int> m_index;

    QList<qint64> m_keys;
    QList<QVariantList> m_rows; // only for Materialized
    int m_pos = -1;
    bool m_currentDeleted = false;

    mutable bool m_rowLoaded = false;
    // The current row as the refresh read it, good while the file has not changed since.
    mutable std::optional<QVariantList> m_readAhead;
    Database::WriteMark m_readAheadMark;
    mutable std::optional<DbError> m_loadError;
    mutable QVariantList m_row;

    EditMode m_editMode = EditMode::None;
    QMap<int, QVariant> m_pending;
    QVariant m_lastModified;
};

} // namespace stockora
