#pragma once
// What every fuzz target needs: a Qt application object for the readers that ask Qt for
// paths or codecs, and a private folder for the readers that take a file.
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <cstddef>
#include <cstdint>

namespace stockora::fuzz {

inline QCoreApplication &app()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// The input as a file of the given name in a folder of the target's own.
inline QString asFile(const QString &name, const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// An input read as a database row: its first byte says whether a field that reads as a number
// goes in as one (odd) or as text, the rest is the fields, tab apart. A missing field is empty.
struct RowInput
{
    bool typed = false;
    QStringList fields;
    RowInput(const uint8_t *data, size_t size)
    {
        if (size == 0)
            return;
        typed = data[0] & 1;
        fields = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)).split(QLatin1Char('\t'));
    }
    QVariant value(qsizetype i) const
    {
        const QString field = fields.value(i, QStringLiteral(""));
        bool isNumber = false;
        const double d = field.toDouble(&isNumber);
        return typed && isNumber ? QVariant(d) : QVariant(field);
    }
};

// A fresh copy of a database made once for the target, so every input starts alike.
inline void freshCopy(const QString &made, const QString &path)
{
    QFile::remove(path);
    QFile::copy(made, path);
}

} // namespace stockora::fuzz
