#pragma once

#include "codes/TreeCodeKind.h"
#include "codes/TreeCodeRow.h"

#include <QList>
#include <QString>

class DataServices;
class TreeCodeModel;

// The statements of the code trees in t_treecode and of the equipment paths that refer to them.
// Each method shows its own failure text through the services' messages and reports it as its result.
class TreeCodeStore {
public:
    explicit TreeCodeStore(DataServices& services);

    // The code for a new sibling (which = 1) or a new child (which = 2) of the node with that code;
    // an empty code with which = 2 asks for a new level-1 code. One more than the greatest code of the
    // new level below the parent, so gaps are not reused. Empty, with the reason shown, when the
    // level already holds code 999, when the greatest code is not made of digits, or when the
    // database fails.
    QString nextCode(const QString& code, const TreeCodeKind& kind, int which);

    // Every row of the kind in code order; false on failure.
    bool rows(const TreeCodeKind& kind, QList<TreeCodeRow>* out);
    // Fills the model with the root and every row of the kind; on failure it holds the root only.
    bool load(TreeCodeModel& model, const TreeCodeKind& kind);

    // Adds the node. A name holding the path separator "\" is refused (said with nameRefusedText()).
    bool insert(const TreeCodeRow& row, const TreeCodeKind& kind);
    // Gives the node its new name and moves every stored path at or below the old path to the new one:
    // the paths of the node and of the nodes below it in t_treecode, and the kind's column of SETs.
    // A path matches as the equipment list's tree filter matches it (without regard to letter case), so
    // every item the node lists moves with it. One transaction. A name holding "\" is refused.
    bool rename(const QString& code, const TreeCodeKind& kind, const QString& name, const QString& oldPath,
                const QString& newPath);
    // Deletes the node with that code and every node of the kind whose code begins with it. Equipment
    // rows keep their paths. An empty code deletes nothing.
    bool removeSubtree(const QString& code, const TreeCodeKind& kind);

    static QString connectionFailedText();
    static QString levelFullText();
    static QString foreignCodeText(const QString& code);
    static QString nameRefusedText();

private:
    // False, after saying so, when the name holds the path separator.
    bool checkName(const QString& name);

    DataServices& m_services;
};
