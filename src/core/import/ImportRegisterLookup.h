#pragma once

#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class Database;

// What an import checks its rows against in the register: which equipment numbers items already
// hold (looked up through the number index, a few hundred numbers a statement) and which paths the
// type and department trees have. Texts compare without regard to letter case, as the register
// compares them; the sets hold the case-folded texts.
class ImportRegisterLookup {
public:
    explicit ImportRegisterLookup(Database& db) : m_db(db) {}

    // The numbers among `codes` that an item holds, case-folded. False when the database failed.
    bool registeredCodes(const QStringList& codes, QSet<QString>& found);
    // The paths of the equipment type tree and of the department tree, case-folded.
    bool treePaths(QSet<QString>& types, QSet<QString>& departments);

    static QString folded(const QString& text) { return text.trimmed().toCaseFolded(); }

private:
    Database& m_db;
    // The statement that looks numbers up, prepared once.
    QSqlQuery m_codes;
    bool m_codesPrepared = false;
};
