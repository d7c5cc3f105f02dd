#pragma once

#include <QString>

// Operator passwords are stored as salted one-way Argon2id hashes, never reversibly.
namespace PasswordHasher {

// The stored form of a password; empty only when hashing failed (out of memory).
QString hash(const QString& password);

// True when the typed password matches the stored form exactly (case and blanks count). An empty
// stored text matches exactly the empty password, so an operator created without one can log in.
bool verify(const QString& stored, const QString& typed);

} // namespace PasswordHasher
