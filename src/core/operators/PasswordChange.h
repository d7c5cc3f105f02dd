#pragma once

#include <QString>

class DataServices;

// Changing the current operator's password: the old password must match the stored one exactly, the
// new one must be typed twice exactly the same (blanks included) and is stored, exactly as typed, as a
// one-way hash, so the operator logs in with what was typed. Every outcome shows its message.
class PasswordChange {
public:
    enum class Result { NoOperator, WrongOldPassword, Mismatch, Changed, Failed };

    explicit PasswordChange(DataServices& services);

    Result change(const QString& oldPassword, const QString& newPassword, const QString& repeated);

private:
    DataServices& m_services;
};
