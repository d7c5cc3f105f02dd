#pragma once

#include <QString>

class Messages;

// The question Esc asks before it leaves a list window or a dialog: "真的要退 "<caption>" 操作界面吗？".
namespace ExitQuestion {

QString text(const QString& caption);
// Asks it; true when the operator answered yes.
bool confirm(Messages& messages, const QString& caption);

} // namespace ExitQuestion
