/*
 * Hashes and checks passwords with libsodium's crypto_pwhash string API, at its interactive
 * limits. The stored text holds the salt and parameters, so verify() needs nothing else.
 * sodium_init() runs once through a function-local static, and when it fails, hashing yields empty
 * text and verification fails.
 */
#include "app/PasswordHasher.h"

#include <sodium.h>

namespace {

bool sodiumReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

QString PasswordHasher::hash(const QString& password) {
    if (!sodiumReady())
        return {};
    const QByteArray clear = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, clear.constData(), static_cast<unsigned long long>(clear.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool PasswordHasher::verify(const QString& stored, const QString& typed) {
    // Decided before libsodium is touched, so an operator without a password can log in even if it
    // cannot start.
    if (stored.isEmpty())
        return typed.isEmpty();
    if (!sodiumReady())
        return false;
    const QByteArray storedBytes = stored.toLatin1();
    const QByteArray clear = typed.toUtf8();
    return crypto_pwhash_str_verify(storedBytes.constData(), clear.constData(),
                                    static_cast<unsigned long long>(clear.size())) == 0;
}
