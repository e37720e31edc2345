#include "data/PasswordHash.h"

#include "data/DbError.h"

#include <sodium.h>

namespace z6::PasswordHash {

namespace {
void initSodium() {
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw Error(QStringLiteral("The password library could not be started."));
}
} // namespace

QString hash(const QString& password) {
    initSodium();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("Not enough memory to store the password."));
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verify(const QString& stored, const QString& typed) {
    if (!isHash(stored))
        return !stored.isEmpty() && stored == typed;
    initSodium();
    const QByteArray s = stored.toLatin1();
    const QByteArray t = typed.toUtf8();
    return crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
}

} // namespace z6::PasswordHash
