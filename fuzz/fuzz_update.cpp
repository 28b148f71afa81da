// The update site's answers: the manifest (its version and news), the version comparison and
// the signed statement of a release, checked against a key as the program checks them.
#include "FuzzSupport.h"
#include "maintenance/Update.h"

using namespace stockora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::app();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line is taken as the manifest, the rest as its signature file, so both
    // readers and their meeting are covered by one input.
    const qsizetype cut = bytes.indexOf('\n');
    const QByteArray manifest = cut < 0 ? bytes : bytes.left(cut + 1);
    const QByteArray statement = cut < 0 ? QByteArray() : bytes.mid(cut + 1);
    const Update::Manifest m = Update::parseManifest(manifest);
    Update::isNewer(m.version);
    Update::isNewer(QString::fromLatin1(bytes), QStringLiteral("5.0.0"));
    static const QByteArray key = QByteArray::fromHex("99d24533618faff80b989bd848a92340ab98d93f8a3b04c9828f6dfef9cbdcff");
    Update::verifiedProgramHash(manifest, statement, key);
    Update::runsHere(bytes);
    return 0;
}
