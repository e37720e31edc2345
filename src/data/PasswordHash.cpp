/*
 * Makes and checks password hashes with libsodium, which is loaded on first use. hash produces a
 * self-describing text, and verify uses isHash to choose between libsodium's check and a plain
 * comparison.
 */
#include "data/PasswordHash.h"

#include "data/DbError.h"
#include "data/DynamicLibrary.h"

#include <sodium.h>

namespace z6::PasswordHash {

namespace {

// The password library is opened when a password is first set or checked, not at every start.
#define Z6_SODIUM_FUNCTIONS(X) X(sodium_init) X(crypto_pwhash_str) X(crypto_pwhash_str_verify)
Z6_LIBRARY_API(Sodium, Z6_SODIUM_FUNCTIONS)
#undef Z6_SODIUM_FUNCTIONS

const Sodium& sodium() {
    // Runs once; if loading or starting throws, the next call tries again. sodium_init gives 1
    // when already started, so only negative values are failures.
    static const Sodium api = [] {
        Sodium a = bindLibrary<Sodium>("libsodium.so.23", QStringLiteral("The password library"));
        if (a.sodium_init() < 0)
            throw Error(QStringLiteral("The password library could not be started."));
        return a;
    }();
    return api;
}

} // namespace

QString hash(const QString& password) {
    const Sodium& lib = sodium();
    const QByteArray utf8 = password.toUtf8();
    // The text holds the salt and the cost limits too, so verify needs nothing else.
    char out[crypto_pwhash_STRBYTES];
    if (lib.crypto_pwhash_str(out, utf8.constData(), quint64(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("Not enough memory to store the password."));
    return QString::fromLatin1(out);
}

bool isHash(const QString& stored) {
    return stored.startsWith(QLatin1String("$argon2"));
}

bool verify(const QString& stored, const QString& typed) {
    // An empty stored value matches nothing, not even an empty typed password.
    if (!isHash(stored))
        return !stored.isEmpty() && stored == typed;
    const Sodium& lib = sodium();
    const QByteArray s = stored.toLatin1();
    // Must be the same encoding as in hash, or passwords with accented letters would stop
    // matching.
    const QByteArray t = typed.toUtf8();
    return lib.crypto_pwhash_str_verify(s.constData(), t.constData(), quint64(t.size())) == 0;
}

} // namespace z6::PasswordHash
