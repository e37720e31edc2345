#pragma once

#include <QString>

namespace z6 {

// Program and administrator passwords are kept only as salted hashes (Argon2id via libsodium).
namespace PasswordHash {

QString hash(const QString& password);
// True when the stored value is one of our hashes (not a clear text of an earlier release).
bool isHash(const QString& stored);
// Checks a typed password against a stored hash or, for values written by earlier releases,
// against the clear text itself.
bool verify(const QString& stored, const QString& typed);

} // namespace PasswordHash
} // namespace z6
