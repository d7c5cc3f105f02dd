/*
 * Registers the statistics menu commands in the command registry. One command opens the summary
 * statistics form, and one per entry of a local table opens a detail statistics window. Each
 * action builds its window on the stack with the main window as parent, runs it modally with exec,
 * and destroys it when the action returns. The object is parented to the main window, so the
 * registered actions' receiver lives as long as that window.
 */
#include "main/StatisticsCommands.h"

#include "app/CommandId.h"
#include "app/CommandRegistry.h"
#include "app/RightCode.h"
#include "statistics/DetailStatKind.h"
#include "statistics/DetailStatWindow.h"
#include "statistics/TfrmCltStatCx.h"

StatisticsCommands::StatisticsCommands(DataModule& data, CommandRegistry& commands, QWidget* window)
    : QObject(window), m_data(data), m_window(window) {
    const QString group = QStringLiteral("统计");
    commands.add(CommandId::Statistics, RightCode::Statistics, QStringLiteral("统计"), group, this, [this] {
        TfrmCltStatCx form(m_data, m_window);
        form.exec();
    });
    using Kind = DetailStatKind::Id;
    // Table of the detail commands: command id, right, caption and statistics kind, registered in
    // this order.
    const struct {
        CommandId id;
        RightCode right;
        const char16_t* caption;
        Kind kind;
    } details[] = {
        {CommandId::ChangeStatistics, RightCode::ChangeStatistics, u"设备变更记录统计", Kind::Change},
        {CommandId::MaintenanceStatistics, RightCode::MaintenanceStatistics, u"设备保养记录统计",
         Kind::Maintenance},
        {CommandId::RepairStatistics, RightCode::RepairStatistics, u"设备维修记录统计", Kind::Repair},
        {CommandId::AccidentStatistics, RightCode::AccidentStatistics, u"设备事故记录统计", Kind::Accident},
        {CommandId::PartsMovementStatistics, RightCode::PartsMovementStatistics, u"配件进退领用统计",
         Kind::PartMovements},
        {CommandId::PartsStockStatistics, RightCode::PartsStockStatistics, u"配件库存统计", Kind::PartStock},
    };
    for (const auto& d : details) {
        // The kind is copied into each lambda so every command opens its own kind. A reference to
        // d would point into a table that no longer exists once the constructor returns.
        const Kind kind = d.kind;
        commands.add(d.id, d.right, QString::fromUtf16(d.caption), group, this, [this, kind] {
            DetailStatWindow form(m_data, kind, m_window);
            form.exec();
        });
    }
}
