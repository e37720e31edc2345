// DBPath.cfg and the text encipherment: any file is read as a path or refused with an error;
// any text that enciphers deciphers back to itself.
#include "FuzzSupport.h"

#include "data/DataFolder.h"
#include "data/DbError.h"
#include "data/TextCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace z6;
    fuzz::startQt();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    fuzz::writeFile(QStringLiteral("DBPath.cfg"), data, size);
    try {
        DataFolder::databaseToOpen();
    } catch (const Error&) {
    }
    // The same bytes as enciphered letters under a key taken from their start.
    const QByteArray key = bytes.left(16);
    try {
        TextCipher::decipherBytes(bytes.mid(16), key);
    } catch (const Error&) {
    }
    // And as a text to encipher: what enciphers must decipher to the same bytes.
    QByteArray back;
    try {
        const QByteArray letters = TextCipher::encipherBytes(bytes, key);
        back = TextCipher::decipherBytes(letters, key);
    } catch (const Error&) {
        return 0;
    }
    if (back != bytes)
        fuzz::fail("a text does not decipher back to itself");
    return 0;
}
