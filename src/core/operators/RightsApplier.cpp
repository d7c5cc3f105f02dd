/*
 * Sets the visibility of each governed command from the current operator's rights. The super-user
 * sees all of them without any lookup. Anyone else sees those whose right code is among the codes
 * that OperLimit grants through Limits.
 */
#include "operators/RightsApplier.h"

#include "app/CommandRegistry.h"
#include "app/DataServices.h"
#include "app/Session.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// The codes of the rights the current operator holds, read at once; none when the lookup fails.
QSet<int> heldCodes(DataServices& services) {
    QSet<int> codes;
    QSqlQuery query;
    if (!services.openQuery(query,
                            QStringLiteral("select l.F_code from OperLimit as o join Limits as l "
                                           "on o.F_lmtName = l.F_name where o.F_OperName = ?"),
                            {services.session().operatorName}))
        return codes;
    while (query.next())
        codes.insert(query.value(0).toString().trimmed().toInt());
    return codes;
}

} // namespace

void RightsApplier::apply(DataServices& services, CommandRegistry& commands) {
    const bool superUser = services.session().isSuperUser();
    // With no codes held, every governed command is hidden for an operator other than the
    // super-user.
    const QSet<int> held = superUser ? QSet<int>() : heldCodes(services);
    for (const CommandRegistry::Command& command : commands.commands()) {
        if (command.right != RightCode::None)
            commands.setVisible(command.id, superUser || held.contains(static_cast<int>(command.right)));
    }
}
