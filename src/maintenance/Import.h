#pragma once
// Copies the data of another database file of the program (the "GL.mdb" of an older
// installation) into the current database, table group by table group, each group in one
// transaction: a group lands whole, replacing what the current database held in its tables,
// or leaves them as they were. Fields correspond by position; a source value that is Null,
// empty text or zero leaves the destination's default in its field.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

struct sqlite3;

namespace stockora {

class Database;

class DatabaseImport
{
public:
    struct Group
    {
        QString caption;
        QStringList tables; // empty: the pictures
    };
    // The eleven groups in the order they run; the last one is the pictures.
    static const QList<Group> &groups();
    static constexpr int PicturesGroup = 10;

    static inline const QString kNotGLmdb = QStringLiteral("You must select Rivazurod database file 'GL.mdb'");
    // The chosen file names "GL.mdb" exactly (a name in another letter case is another file).
    static bool isSourceName(const QString &path);
    // The source's "Pictures" folder: the chosen path without "GL.mdb", then "Pictures".
    static QString picturesOf(const QString &sourceFile);

    // dest: the current database; destFolder: its folder (where its "Pictures" folder is).
    DatabaseImport(Database &dest, const QString &destFolder);
    ~DatabaseImport();

    // Opens the source for reading; false with the reason when it is no database.
    bool open(const QString &sourceFile, QString *error);

    // Told the rows and pictures copied so far of all that the run copies; false cancels the
    // group under way (it is rolled back).
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // What a run of these groups copies: the rows of their source tables and the pictures.
    qint64 plannedWork(const QList<int> &groupIndexes);
    void setProgress(Progress progress, qint64 total);

    // Runs one group; false with the reason when it failed (its tables then are as they were).
    bool run(int groupIndex, QString *error);
    bool cancelled() const { return m_cancelled; }

private:
    bool copyPictures(QString *error);
    bool step(qint64 rows);
    QString sourceTable(const QString &table);
    // The fields of a source table (as the source names it), in their order.
    QStringList sourceColumns(const QString &sourceName);
    // Why the source's table is not laid out as ours (empty when it is).
    QString layoutProblem(const QString &table);
    bool checkValues(const QString &table, QString *error);

    Database &m_dest;
    QString m_destFolder;
    QString m_source;
    sqlite3 *m_src = nullptr;
    Progress m_progress;
    qint64 m_done = 0, m_total = 0;
    bool m_cancelled = false;
};

} // namespace stockora
