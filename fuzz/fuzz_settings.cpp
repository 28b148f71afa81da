// The settings files a workstation reads at every start: "Rivazurod.ini" (the whole file and
// its first value alone), "tax.ini", "Inpos.ini" and the value format underneath them.
#include "FuzzSupport.h"
#include "store/Settings.h"
#include "store/ValueFile.h"

using namespace stockora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ValueFile::parse(QString::fromLatin1(bytes));
    ValueFile::parseLines(QString::fromUtf8(bytes));
    ValueFile::isText(bytes);

    const QString ini = fuzz::asFile(QStringLiteral("Rivazurod.ini"), data, size);
    AppConfig config;
    QString error;
    if (config.read(ini, &error))
        config.companyLines();
    AppConfig::readDbFolder(ini, &error);
    TaxConfig taxes;
    taxes.read(ini, &error);
    WindowPlacement::read(ini);
    ServerSetting::problem(QString::fromUtf8(bytes));
    return 0;
}
