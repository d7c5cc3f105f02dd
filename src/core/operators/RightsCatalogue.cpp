/*
 * Builds the fixed rights catalogue once, on first use, from a table of codes and names, and takes
 * each right's menu group from its hundreds digit. find scans the list in order. The pointers it
 * returns stay valid because the list is a function-local static that is never changed.
 */
#include "operators/RightsCatalogue.h"

namespace {

QList<RightsCatalogue::Right> makeRights() {
    struct Row {
        int code;
        const char16_t* name;
    };
    // Codes run in blocks of a hundred, one block per group, from 1xx to 5xx.
    static constexpr Row rows[] = {
        {101, u"公司信息"},
        {102, u"更改密码"},
        {103, u"用户权限"},
        {104, u"选项..."},
        {105, u"设备类型"},
        {106, u"部门机构"},
        {107, u"基础设置"},
        {108, u"工作日志"},
        {201, u"新增"},
        {202, u"修改"},
        {203, u"删除"},
        {204, u"排序..."},
        {205, u"显示字段选择"},
        {206, u"保存当前网格"},
        {207, u"复制"},
        {208, u"设备变更"},
        {209, u"设备保养"},
        {210, u"设备维修"},
        {211, u"设备事故"},
        {212, u"设备配件"},
        {301, u"导出"},
        {302, u"报表设计"},
        {303, u"设备档案列表"},
        {304, u"设备标签"},
        {305, u"设备部门统计表"},
        {306, u"设备分类统计表"},
        {307, u"资产设备档案卡"},
        {308, u"设备维修单"},
        {309, u"设备调拨单"},
        {310, u"设备验收单"},
        {311, u"设备入库单"},
        {401, u"统计"},
        {402, u"设备变更记录统计"},
        {403, u"设备保养记录统计"},
        {404, u"设备维修记录统计"},
        {405, u"设备事故记录统计"},
        {406, u"配件进退领用统计"},
        {407, u"配件库存统计"},
        {501, u"导入合同资料"},
        {502, u"系统数据清理"},
        {503, u"数据备份恢复"},
        {504, u"压缩修复数据"},
        {505, u"连接网络数据"},
    };
    QList<RightsCatalogue::Right> rights;
    for (const Row& row : rows)
        rights.append(
            {row.code, QString::fromUtf16(row.name), RightsCatalogue::groups().at(row.code / 100 - 1)});
    return rights;
}

} // namespace

const QList<RightsCatalogue::Right>& RightsCatalogue::rights() {
    // Built on the first call only; later calls return the same list.
    static const QList<Right> all = makeRights();
    return all;
}

const RightsCatalogue::Right* RightsCatalogue::find(int code) {
    for (const Right& right : rights()) {
        if (right.code == code)
            return &right;
    }
    return nullptr;
}

const QStringList& RightsCatalogue::groups() {
    static const QStringList names{QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("输出"),
                                   QStringLiteral("统计"), QStringLiteral("数据")};
    return names;
}
