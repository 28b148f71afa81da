/*
 * Reads "Logo.JPG" from the program's folder, turned as its orientation metadata says.
 */
#include "ui/print/DocumentStyle.h"

#include "store/ProgramFolder.h"

#include <QImageReader>

namespace stockora::document {

QImage logo()
{
    QImageReader reader(ProgramFolder::file(QStringLiteral("Logo.JPG")));
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace stockora::document
