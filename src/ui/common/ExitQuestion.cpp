/*
 * Fills the caption into the exit question and asks it through Messages.
 */
#include "common/ExitQuestion.h"

#include "app/Messages.h"

namespace ExitQuestion {

QString text(const QString& caption) {
    return QStringLiteral("真的要退 \"%1\" 操作界面吗？").arg(caption);
}

bool confirm(Messages& messages, const QString& caption) {
    return messages.ask(text(caption));
}

} // namespace ExitQuestion
