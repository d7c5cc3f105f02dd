#pragma once

// The commands of the main window. Menu items, toolbar buttons, pop-up menus and keys name the command
// they run by its id; the registry knows each command's right, caption and action.
enum class CommandId {
    // 文件
    CompanyInfo,
    ChangePassword,
    OperatorRights,
    WorkLog,
    CodeLists,
    EquipmentTypes,
    Departments,
    BasicSettings,
    ChangeOperator,
    Exit,
    // 编辑 and the equipment list's pop-up menu
    Add,
    Copy,
    Edit,
    Delete,
    Sort,
    ChooseFields,
    SaveGrid,
    ChangeType,
    ChangeDepartment,
    // 输出
    Export,
    // 数据
    ClearEmptyRows,
    DataCleanup,
    BackupRestore,
    CompactDatabase,
    NetworkDatabase,
    // 工具
    Calculator,
    Notepad,
    // 帮助
    HelpFile,
    Faq,
    Readme,
    WhatsNew,
    About,
    // The detail area: the shown tab's commands
    DetailAdd,
    DetailModify,
    DetailDelete,
    DetailRename,
    DetailSort,
    DetailChooseFields,
    DetailSaveGrid,
    DetailExport,
    DetailApprove,
    // 数据: the spreadsheet import of equipment
    ImportEquipment,
    // 输出: the report manager and the equipment reports
    ReportManager,
    EquipmentListReport,
    EquipmentLabels,
    DepartmentReport,
    TypeReport,
    AssetCard,
    RepairSheet,
    TransferSheet,
    AcceptanceSheet,
    StockInSheet,
    // 编辑: the spare-parts store
    Parts,
    // 编辑: the event managers
    ChangeManager,
    MaintenanceManager,
    RepairManager,
    AccidentManager,
    // 统计
    Statistics,
    ChangeStatistics,
    MaintenanceStatistics,
    RepairStatistics,
    AccidentStatistics,
    PartsMovementStatistics,
    PartsStockStatistics,
};
