// An item's picture as the stock tab reads it from the "Pictures" folder (whatever another
// workstation or program put there), and a picture name as stored in the database: the path it
// leads to must stay inside the pictures folder.
#include "FuzzSupport.h"
#include "items/ItemPictures.h"

#include <QDir>
#include <QImage>

using namespace stockora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    static QTemporaryDir folder;
    static const bool made = QDir(folder.path()).mkpath(QStringLiteral("Pictures"));
    Q_UNUSED(made);
    const QString dbFolder = folder.path() + QLatin1Char('/');
    QFile f(dbFolder + QStringLiteral("Pictures/item.jpg"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(reinterpret_cast<const char *>(data), qint64(size));
        f.close();
    }
    QImage image;
    loadPicture(dbFolder, QStringLiteral("item.jpg"), &image);

    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(qMin<size_t>(size, 300)));
    const QString path = picturePath(dbFolder, name);
    if (!path.isEmpty() && !QDir::cleanPath(path).startsWith(QDir::cleanPath(dbFolder + QStringLiteral("Pictures"))))
        __builtin_trap(); // a stored name must never lead out of the pictures folder
    storedPictureName(name, name + QStringLiteral(".png"));
    return 0;
}
