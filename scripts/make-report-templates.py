#!/usr/bin/env python3
"""Writes the report templates the program ships (resources/Qr/*.trt).

The templates are plain XML of the program's report format (docs/report-templates.md); this script
is how they are made, so that a change of style reaches every template alike. Run it from the
repository's root and commit the files it writes.
"""
import os
from xml.sax.saxutils import escape, quoteattr

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Qr")

GREY = "#e6e6e6"
PORTRAIT = (210, 297)
LANDSCAPE = (297, 210)


def num(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def obj(kind, x, y, w, h, text="", **a):
    attrs = {"x": num(x), "y": num(y), "width": num(w), "height": num(h)}
    for k, v in a.items():
        if v is None or v is False:
            continue
        attrs[k] = "1" if v is True else (num(v) if isinstance(v, float) else str(v))
    head = "<%s %s" % (kind, " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs.items()))
    if text:
        return "%s>%s</%s>" % (head, escape(text), kind)
    return head + "/>"


def text(x, y, w, h, t, **a):
    return obj("text", x, y, w, h, t, **a)


def line(x, y, w, h=0, lw=0.2):
    return obj("line", x, y, w, h, lineWidth=lw if lw != 0.2 else None)


def band(kind, name, height, objects, **a):
    attrs = {"type": kind, "name": name, "height": num(height)}
    for k, v in a.items():
        if v is None or v is False:
            continue
        attrs[k] = "1" if v is True else str(v)
    head = "  <band %s" % " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs.items())
    if not objects:
        return head + "/>"
    return head + ">\n" + "".join("    %s\n" % o for o in objects) + "  </band>"


def report(name, title, bands, paper=PORTRAIT, margins=(10, 10, 10, 10), current=False):
    # Format version 2 added charts; a template without one stays readable as version 1.
    version = 2 if any("<chart " in b for b in bands) else 1
    attrs = 'version="%d" title=%s' % (version, quoteattr(title))
    if paper != PORTRAIT:
        attrs += ' paperWidth="%s" paperHeight="%s"' % (num(paper[0]), num(paper[1]))
    for key, value in zip(("leftMargin", "topMargin", "rightMargin", "bottomMargin"), margins):
        if value != 10:
            attrs += ' %s="%s"' % (key, num(value))
    if current:
        attrs += ' currentItemOnly="1"'
    body = '<?xml version="1.0" encoding="UTF-8"?>\n<report %s>\n%s\n</report>\n' % (attrs, "\n".join(bands))
    with open(os.path.join(OUT, name + ".trt"), "w", encoding="utf-8") as f:
        f.write(body)


def field(ds, f):
    return '[%s."%s"]' % (ds, f)


def page_footer(width):
    return band("pageFooter", "PageFooter", 9, [
        line(0, 1, width),
        text(0, 2, width / 3, 6, "[CompanyName]", fontSize=8, color="#555555"),
        text(width / 3, 2, width / 3, 6, "第 [Page] 页 / 共 [TotalPages] 页", fontSize=8, align="center"),
        text(2 * width / 3, 2, width / 3, 6, "打印日期：[FORMATDATE(Date, 'yyyy-MM-dd')]", fontSize=8,
             align="right", color="#555555"),
    ])


def title_band(title, width, memo_date=False):
    objects = [
        text(0, 0, width, 6, "[CompanyName]", fontSize=10, align="center", color="#333333"),
        text(0, 6, width, 10, title, fontSize=16, bold=True, align="center"),
    ]
    height = 18
    if memo_date:
        objects.append(text(0, 17, width, 6, "", name="MemoDate", fontSize=9))
        height = 24
    return band("reportTitle", "ReportTitle", height, objects)


class Column:
    def __init__(self, caption, expr, width, fmt=None, align=None, total=None):
        self.caption, self.expr, self.width, self.fmt, self.align, self.total = caption, expr, width, fmt, align, total


def scaled(columns, width):
    factor = width / sum(c.width for c in columns)
    for c in columns:
        c.width *= factor
    return columns


def header_cells(columns, y=0, h=7):
    cells, x = [], 0
    for i, c in enumerate(columns):
        cells.append(text(x, y, c.width, h, c.caption, bold=True, align="center", fill=GREY,
                          borders="ltrb" if i == 0 else "trb"))
        x += c.width
    return cells


def row_cells(columns, h=6.5):
    cells, x = [], 0
    for i, c in enumerate(columns):
        align = c.align or ("right" if c.fmt in ("A", "B", "C") else None)
        cells.append(text(x, 0, c.width, h, c.expr, format=c.fmt, align=align, borders="lrb" if i == 0 else "rb"))
        x += c.width
    return cells


def total_cells(columns, label, band_name=None, h=7, bold=True):
    """A row of totals: the label spans the columns before the first total."""
    cells, x, first = [], 0, None
    for i, c in enumerate(columns):
        if c.total and first is None:
            first = i
    span = sum(c.width for c in columns[:first]) if first is not None else sum(c.width for c in columns)
    cells.append(text(0, 0, span, h, label, bold=bold, borders="lrb", fill="#f4f4f4"))
    x = span
    for c in columns[first:] if first is not None else []:
        t = ""
        if c.total == "sum":
            arg = c.expr[1:-1]
            t = "[SUM(%s%s)]" % (arg, ", '%s'" % band_name if band_name else "")
        cells.append(text(x, 0, c.width, h, t, format=c.fmt, align="right", bold=bold, borders="rb",
                          fill="#f4f4f4"))
        x += c.width
    return cells


def list_report(name, title, ds, columns, paper=LANDSCAPE, memo_date=False, group=None, count_word="条"):
    width = paper[0] - 20
    columns = scaled(columns, width)
    bands = [title_band(title, width, memo_date)]
    bands.append(band("columnHeader", "ColumnHeader", 7, header_cells(columns), reprintOnNewPage=True))
    if group:
        expr, caption = group
        bands.append(band("groupHeader", "GroupHeader", 8, [
            text(0, 1, width, 7, "%s：%s" % (caption, expr), bold=True, fontSize=10, borders="lrb", fill="#f0f4fa"),
        ], condition=expr[1:-1], reprintOnNewPage=True))
    bands.append(band("masterData", "MasterData", 6.5, row_cells(columns), dataSet=ds))
    if group:
        bands.append(band("groupFooter", "GroupFooter", 7,
                          total_cells(columns, "小计：[COUNT()] %s" % count_word, bold=False), parent="GroupHeader"))
    bands.append(band("summary", "Summary", 8, total_cells(columns, "合计：[COUNT()] %s" % count_word)))
    bands.append(page_footer(width))
    report(name, title, bands, paper)


def master_detail_report(name, title, ds, master_fields, detail_columns, detail_title, paper=PORTRAIT):
    """A list of records, each followed by its parts with a subtotal."""
    width = paper[0] - 20
    detail_columns = scaled(detail_columns, width - 10)
    bands = [title_band(title, width)]
    # The record: two lines of label and value pairs in a frame.
    objects, per_line = [], 3
    cell = width / per_line
    for i, (label, expr, fmt) in enumerate(master_fields):
        row, col = divmod(i, per_line)
        objects.append(text(col * cell, 1 + row * 6.5, 22, 6.5, label + "：", bold=True))
        objects.append(text(col * cell + 22, 1 + row * 6.5, cell - 22, 6.5, expr, format=fmt))
    rows = (len(master_fields) + per_line - 1) // per_line
    objects.insert(0, obj("rectangle", 0, 0.5, width, rows * 6.5 + 1, fill="#f4f7fb"))
    bands.append(band("masterData", "MasterData", rows * 6.5 + 3, objects, dataSet=ds, keepTogether=True))
    cells, x = [], 10
    for i, c in enumerate(detail_columns):
        cells.append(text(x, 0, c.width, 6.5, c.caption, bold=True, align="center", fill=GREY,
                          borders="ltrb" if i == 0 else "trb"))
        x += c.width
    bands.append(band("detailHeader", "DetailHeader", 7,
                      [text(0, 0, 10, 6.5, detail_title, fontSize=8, color="#555555")] + cells, parent="DetailData"))
    cells, x = [], 10
    for i, c in enumerate(detail_columns):
        align = c.align or ("right" if c.fmt in ("A", "B", "C") else None)
        cells.append(text(x, 0, c.width, 6, c.expr, format=c.fmt, align=align, borders="lrb" if i == 0 else "rb"))
        x += c.width
    bands.append(band("detailData", "DetailData", 6, cells, dataSet="frxDD", parent="MasterData"))
    cells, x, first = [], 10, next(i for i, c in enumerate(detail_columns) if c.total)
    span = sum(c.width for c in detail_columns[:first])
    cells.append(text(10, 0, span, 6.5, "小计：[COUNT()] 项", borders="lrb", fill="#f4f4f4"))
    x = 10 + span
    for c in detail_columns[first:]:
        t = "[SUM(%s)]" % c.expr[1:-1] if c.total == "sum" else ""
        cells.append(text(x, 0, c.width, 6.5, t, format=c.fmt, align="right", borders="rb", fill="#f4f4f4"))
        x += c.width
    bands.append(band("detailFooter", "DetailFooter", 9, cells, parent="DetailData"))
    bands.append(band("summary", "Summary", 9, [
        text(0, 2, width, 7, "共 [COUNT()] 条记录", bold=True, borders="t")]))
    bands.append(page_footer(width))
    report(name, title, bands, paper)


def signature_line(x, y, w, label):
    return [text(x, y, 26, 7, label + "：", bold=True), line(x + 26, y + 6.5, w - 30)]


def form_grid(fields, width, y0, label_width=26, per_line=2, row_height=8):
    """Label and value cells in a ruled grid; a field may span the whole line (span=True)."""
    objects, y, col = [], y0, 0
    cell = width / per_line
    for item in fields:
        label, expr, fmt, span = (item + (None, False))[:4] if len(item) < 4 else item
        if span and col:
            y += row_height
            col = 0
        w = width if span else cell
        x = col * cell
        objects.append(text(x, y, label_width, row_height, label, bold=True, align="center", fill="#f0f0f0",
                            borders="ltrb"))
        objects.append(text(x + label_width, y, w - label_width, row_height, expr, format=fmt, borders="ltrb"))
        if span:
            y += row_height
        else:
            col += 1
            if col == per_line:
                col, y = 0, y + row_height
    if col:
        y += row_height
    return objects, y


def box(y, width, label, height, expr=""):
    return [
        text(0, y, 26, height, label, bold=True, align="center", fill="#f0f0f0", borders="ltrb", wordWrap=True),
        text(26, y, width - 26, height, expr, borders="ltrb", wordWrap=True, valign="top"),
    ]


ITEM_FIELDS = [
    ("设备编号", field("frxMain", "F_code")), ("设备名称", field("frxMain", "F_name")),
    ("设备类型", field("frxMain", "F_type")), ("规格型号", field("frxMain", "F_spec")),
    ("使用部门", field("frxMain", "F_useDept")), ("安装地点", field("frxMain", "F_Address")),
    ("制造厂家", field("frxMain", "F_factory")), ("出厂编号", field("frxMain", "F_buildCode")),
]


def item_form(name, title, number_prefix, extra_fields, boxes, signatures, details=None, current=True):
    width = 190
    head = [
        text(0, 0, width, 7, "[CompanyName]", fontSize=11, align="center"),
        text(0, 7, width, 11, title, fontSize=18, bold=True, align="center"),
        line(width / 2 - 30, 18.5, 60, 0, 0.5),
        text(0, 21, 95, 6, "单号：%s[frxMain.\"F_code\"]-[FORMATDATE(Date, 'yyyyMMdd')]" % number_prefix, fontSize=9),
        text(95, 21, 95, 6, "填表日期：______年____月____日", fontSize=9, align="right"),
    ]
    grid, y = form_grid([(l, e) for l, e in ITEM_FIELDS] + extra_fields, width, 28)
    objects = head + grid
    for label, height, expr in boxes:
        objects += box(y, width, label, height, expr)
        y += height
    y += 6
    per_row = 2
    cell = width / per_row
    for i, s in enumerate(signatures):
        r, c = divmod(i, per_row)
        objects += signature_line(c * cell, y + r * 10, cell, s)
    y += ((len(signatures) + per_row - 1) // per_row) * 10 + 4
    bands = [band("masterData", "MasterData", y, objects, dataSet="frxMain", startNewPage=True)]
    if details:
        bands += details(width)
    bands.append(band("pageFooter", "PageFooter", 8, [
        line(0, 1, width), text(0, 2, width, 6, "第 [Page] 页 / 共 [TotalPages] 页", fontSize=8, align="center")]))
    report(name, title, bands, current=current)


def history(width, ds, caption, columns):
    columns = scaled(columns, width)
    bands = [band("detailHeader", ds + "Header", 15,
                  [text(0, 0, width, 7, caption, bold=True, fontSize=10)] + header_cells(columns, 7.5, 7),
                  parent=ds + "Rows")]
    bands.append(band("detailData", ds + "Rows", 6.5, row_cells(columns), dataSet=ds, parent="MasterData"))
    bands.append(band("detailFooter", ds + "Footer", 4, [], parent=ds + "Rows"))
    return bands


def equipment_reports():
    equipment = [
        Column("序号", "[Line]", 10, align="center"), Column("设备编号", field("frxMain", "F_code"), 26),
        Column("设备名称", field("frxMain", "F_name"), 38), Column("设备类型", field("frxMain", "F_type"), 30),
        Column("规格型号", field("frxMain", "F_spec"), 26), Column("使用部门", field("frxMain", "F_useDept"), 26),
        Column("安装地点", field("frxMain", "F_Address"), 26), Column("设备状态", field("frxMain", "F_useStatus"), 18),
        Column("启用日期", field("frxMain", "F_beginDate"), 21, fmt="D", align="center"),
        Column("数量", field("frxMain", "F_amount"), 14, fmt="A", total="sum"),
        Column("原值", field("frxMain", "F_OriginValue"), 26, fmt="B", total="sum"),
    ]
    list_report("frSetList", "设备档案列表", "frxMain", equipment, count_word="台")

    def grouped(name, title, key, caption, drop):
        cols = [
            Column("序号", "[Line]", 10, align="center"), Column("设备编号", field("frxDM", "F_code"), 26),
            Column("设备名称", field("frxDM", "F_name"), 38), Column("设备类型", field("frxDM", "F_type"), 30),
            Column("规格型号", field("frxDM", "F_spec"), 26), Column("使用部门", field("frxDM", "F_useDept"), 26),
            Column("安装地点", field("frxDM", "F_Address"), 26), Column("设备状态", field("frxDM", "F_useStatus"), 18),
            Column("启用日期", field("frxDM", "F_beginDate"), 21, fmt="D", align="center"),
            Column("数量", field("frxDM", "F_amount"), 14, fmt="A", total="sum"),
            Column("原值", field("frxDM", "F_OriginValue"), 26, fmt="B", total="sum"),
        ]
        cols = [c for c in cols if c.caption != drop]
        list_report(name, title, "frxDM", cols, group=(field("frxDM", key), caption), count_word="台")

    grouped("frSetDeptList", "设备部门统计表", "F_useDept", "使用部门", "使用部门")
    grouped("frSetTypeList", "设备分类统计表", "F_type", "设备类型", "设备类型")

    # Labels: 24 to an A4 sheet (3 × 8 of 63.5 × 33.9 mm).
    label = [
        obj("rectangle", 1, 1, 61.5, 31.9, lineWidth=0.3),
        text(2, 1.5, 59.5, 5, "[CompanyName]", fontSize=7, bold=True, align="center"),
        line(2, 6.8, 59.5, 0),
        text(2, 7.5, 38, 5.5, "编号：" + field("frxMain", "F_code"), fontSize=8, bold=True),
        text(2, 13, 38, 5.5, "名称：" + field("frxMain", "F_name"), fontSize=8),
        text(2, 18.5, 38, 5.5, "类型：" + field("frxMain", "F_type"), fontSize=8),
        text(2, 24, 38, 5.5, "部门：" + field("frxMain", "F_useDept"), fontSize=8),
        obj("barcode", 40.5, 8, 21, 21, field("frxMain", "F_code"), symbology="qr"),
    ]
    report("frSetBq", "设备标签", [band("masterData", "Label", 33.9, label, dataSet="frxMain", columns=3,
                                     columnWidth=63.5, columnGap=2.5)],
           margins=(7.25, 12.9, 7.25, 12.9))

    # The asset card: one item a page, with its picture, accessories and documents.
    width = 190
    grid, y = form_grid([
        ("设备编号", field("frxMain", "F_code")), ("设备名称", field("frxMain", "F_name")),
        ("设备类型", field("frxMain", "F_type")), ("规格型号", field("frxMain", "F_spec")),
        ("主机编号", field("frxMain", "F_jscode")), ("出厂编号", field("frxMain", "F_buildCode")),
        ("制造厂家", field("frxMain", "F_factory")), ("出厂日期", field("frxMain", "F_buildDate"), "D"),
        ("购置日期", field("frxMain", "F_buyDate"), "D"), ("启用日期", field("frxMain", "F_beginDate"), "D"),
        ("使用部门", field("frxMain", "F_useDept")), ("安装地点", field("frxMain", "F_Address")),
        ("使用人员", field("frxMain", "F_useEmp")), ("设备状态", field("frxMain", "F_useStatus")),
        ("数量", field("frxMain", "F_amount") + " " + field("frxMain", "F_unit"), "A"),
        ("单价", field("frxMain", "F_price"), "C"),
        ("原值", field("frxMain", "F_OriginValue"), "B"), ("其他费用", field("frxMain", "F_otherPrice"), "B"),
    ], width, 30)
    card = [
        obj("rectangle", 0, 0, width, 28, fill="#f4f7fb", lineWidth=0.3),
        text(0, 2, width, 7, "[CompanyName]", fontSize=11, align="center"),
        text(0, 9, width, 11, "资产设备档案卡", fontSize=18, bold=True, align="center"),
        text(0, 21, width, 6, "卡片编号：[frxMain.\"F_code\"]", fontSize=9, align="center", color="#444444"),
    ] + grid
    card += [
        text(0, y, 26, 16, "备注", bold=True, align="center", fill="#f0f0f0", borders="ltrb"),
        text(26, y, width - 26, 16, field("frxMain", "F_memo1"), borders="ltrb", wordWrap=True, canGrow=True,
             valign="top"),
    ]
    y += 20
    bands = [band("masterData", "MasterData", y, card, dataSet="frxMain", startNewPage=True)]
    bands.append(band("detailHeader", "PictureHeader", 8, [text(0, 0, width, 7, "设备图片", bold=True, fontSize=10)],
                      parent="Pictures"))
    bands.append(band("detailData", "Pictures", 62, [
        obj("picture", 0, 0, 80, 56, source=field("frxDetail2", "F_imagePath")),
        text(82, 0, 108, 7, field("frxDetail2", "F_FileName"), color="#444444"),
    ], dataSet="frxDetail2", parent="MasterData"))
    bands += history(width, "frxDetail1", "随机附件", [
        Column("配件编号", field("frxDetail1", "F_code"), 26), Column("配件名称", field("frxDetail1", "F_name"), 40),
        Column("型号规格", field("frxDetail1", "F_spec"), 30), Column("单位", field("frxDetail1", "F_unit"), 14),
        Column("数量", field("frxDetail1", "F_amount"), 16, fmt="A"),
        Column("单价", field("frxDetail1", "F_price"), 22, fmt="C"),
        Column("金额", field("frxDetail1", "F_totalprice"), 26, fmt="B")])
    bands += history(width, "frxDetail3", "技术文档", [
        Column("文件日期", field("frxDetail3", "F_FileDate"), 24, fmt="D", align="center"),
        Column("文件类型", field("frxDetail3", "F_FileType"), 26), Column("文档名称", field("frxDetail3", "F_FileName"), 60),
        Column("管理人员", field("frxDetail3", "F_empName"), 24), Column("存放位置", field("frxDetail3", "F_address"), 40)])
    bands.append(band("pageFooter", "PageFooter", 8, [
        line(0, 1, width), text(0, 2, width, 6, "第 [Page] 页 / 共 [TotalPages] 页", fontSize=8, align="center")]))
    report("frSetCard", "资产设备档案卡", bands)

    item_form("frSetWXcard", "设备维修单", "WX", [
        ("设备状态", field("frxMain", "F_useStatus")), ("使用人员", field("frxMain", "F_useEmp"))],
        [("故障现象", 30, ""), ("维修内容", 30, ""), ("更换配件", 18, ""),
         ("维修费用", 9, "                         元"), ("维修结论", 14, "□ 修复    □ 部分修复    □ 无法修复    □ 报废")],
        ["报修人", "维修人", "部门负责人", "验收人"],
        details=lambda w: history(w, "frxDetail6", "以往维修记录", [
            Column("维修日期", field("frxDetail6", "F_WXdate"), 22, fmt="D", align="center"),
            Column("维修类型", field("frxDetail6", "F_WXtype"), 22),
            Column("故障描述", field("frxDetail6", "F_memo1"), 60),
            Column("修复日期", field("frxDetail6", "F_XFdate"), 22, fmt="D", align="center"),
            Column("维修费用", field("frxDetail6", "F_WXprice"), 24, fmt="B"),
            Column("维修状态", field("frxDetail6", "F_WXstatus"), 20)]))
    item_form("frSetDBcard", "设备调拨单", "DB", [
        ("调出部门", field("frxMain", "F_useDept")), ("调入部门", ""),
        ("原值", field("frxMain", "F_OriginValue"), "B"), ("调拨日期", "      年    月    日")],
        [("调拨原因", 32, ""), ("设备现状", 22, field("frxMain", "F_useStatus"))],
        ["调出部门负责人", "调入部门负责人", "设备管理员", "批准人"],
        details=lambda w: history(w, "frxDetail4", "变更记录", [
            Column("变更项目", field("frxDetail4", "F_BGitem"), 26), Column("变更前", field("frxDetail4", "F_BGbegin"), 34),
            Column("变更后", field("frxDetail4", "F_BGend"), 34),
            Column("申请日期", field("frxDetail4", "F_STdate"), 22, fmt="D", align="center"),
            Column("批准人", field("frxDetail4", "F_PZemp"), 20),
            Column("批准日期", field("frxDetail4", "F_PZdate"), 22, fmt="D", align="center")]))
    item_form("frSetYScard", "设备验收单", "YS", [
        ("出厂日期", field("frxMain", "F_buildDate"), "D"), ("购置日期", field("frxMain", "F_buyDate"), "D"),
        ("数量", field("frxMain", "F_amount") + " " + field("frxMain", "F_unit"), "A"),
        ("原值", field("frxMain", "F_OriginValue"), "B")],
        [("外观检查", 18, "□ 完好    □ 有损伤"), ("技术性能", 26, ""), ("验收结论", 16, "□ 合格    □ 不合格")],
        ["供货单位", "使用部门", "设备管理部门", "验收人"],
        details=lambda w: history(w, "frxDetail1", "随机附件", [
            Column("配件编号", field("frxDetail1", "F_code"), 26), Column("配件名称", field("frxDetail1", "F_name"), 44),
            Column("型号规格", field("frxDetail1", "F_spec"), 34), Column("单位", field("frxDetail1", "F_unit"), 14),
            Column("数量", field("frxDetail1", "F_amount"), 16, fmt="A"), Column("备注", field("frxDetail1", "F_memo1"), 36)]))
    item_form("frSetRKcard", "设备入库单", "RK", [
        ("数量", field("frxMain", "F_amount") + " " + field("frxMain", "F_unit"), "A"),
        ("单价", field("frxMain", "F_price"), "C"), ("原值", field("frxMain", "F_OriginValue"), "B"),
        ("购置日期", field("frxMain", "F_buyDate"), "D"), ("存放地点", field("frxMain", "F_Address")),
        ("入库日期", "      年    月    日")],
        [("备注", 22, field("frxMain", "F_memo1"))],
        ["经手人", "保管员", "仓库负责人", "财务"])


def event_reports():
    change = [
        Column("设备编号", field("frxDM", "F_SETcode"), 24), Column("设备名称", field("frxDM", "F_SETname"), 32),
        Column("变更项目", field("frxDM", "F_BGitem"), 22), Column("变更理由", field("frxDM", "F_BGreason"), 40),
        Column("变更前", field("frxDM", "F_BGbegin"), 26), Column("变更后", field("frxDM", "F_BGend"), 26),
        Column("申请人", field("frxDM", "F_STemp"), 16),
        Column("申请日期", field("frxDM", "F_STdate"), 21, fmt="D", align="center"),
        Column("批准人", field("frxDM", "F_PZemp"), 16),
        Column("批准日期", field("frxDM", "F_PZdate"), 21, fmt="D", align="center"),
    ]
    list_report("frSetBGman", "设备变更记录列表", "frxDM", [Column(c.caption, c.expr, c.width, c.fmt, c.align) for c in change],
                memo_date=True)
    list_report("frBGdetailTj", "设备变更明细统计表", "frxDM", [Column(c.caption, c.expr, c.width, c.fmt, c.align) for c in change],
                memo_date=True)

    maintenance = [
        Column("设备编号", field("frxDM", "F_SETcode"), 24), Column("设备名称", field("frxDM", "F_SETname"), 32),
        Column("保养名称", field("frxDM", "F_name"), 28), Column("保养项目", field("frxDM", "F_BYitem"), 30),
        Column("保养日期", field("frxDM", "F_BYdate"), 22, fmt="D", align="center"),
        Column("定检天数", field("frxDM", "F_DJdate"), 16, align="right"),
        Column("计划工时", field("frxDM", "F_JHtime"), 16, align="right"),
        Column("保养人", field("frxDM", "F_BYemp"), 18), Column("工作内容", field("frxDM", "F_memo2"), 50),
    ]
    for name, title in (("frSetBYman1", "设备保养记录列表"), ("frBYdetailTj1", "设备保养记录统计表")):
        list_report(name, title, "frxDM", [Column(c.caption, c.expr, c.width, c.fmt, c.align) for c in maintenance],
                    memo_date=True)

    repair = [
        Column("设备编号", field("frxDM", "F_SETcode"), 22), Column("设备名称", field("frxDM", "F_SETname"), 30),
        Column("维修日期", field("frxDM", "F_WXdate"), 21, fmt="D", align="center"),
        Column("维修类型", field("frxDM", "F_WXtype"), 18), Column("维修厂商", field("frxDM", "F_WXfactory"), 28),
        Column("故障描述", field("frxDM", "F_memo1"), 40),
        Column("修复日期", field("frxDM", "F_XFdate"), 21, fmt="D", align="center"),
        Column("维修状态", field("frxDM", "F_WXstatus"), 18),
        Column("维修费用", field("frxDM", "F_WXprice"), 24, fmt="B", total="sum"),
    ]
    for name, title in (("frSetWXman1", "设备维修记录列表"), ("frWXdetailTj1", "设备维修记录统计表")):
        list_report(name, title, "frxDM", [Column(c.caption, c.expr, c.width, c.fmt, c.align, c.total) for c in repair],
                    memo_date=True)

    accident = [
        Column("设备编号", field("frxDM", "F_SETcode"), 22), Column("设备名称", field("frxDM", "F_SETname"), 30),
        Column("事故日期", field("frxDM", "F_SGdate"), 21, fmt="D", align="center"),
        Column("事故性质", field("frxDM", "F_SGtype"), 20), Column("事故级别", field("frxDM", "F_SGjibie"), 18),
        Column("责任部门", field("frxDM", "F_SGdept"), 26), Column("事故经过", field("frxDM", "F_memo1"), 60),
        Column("经济损失", field("frxDM", "F_SSprice"), 24, fmt="B", total="sum"),
    ]
    for name, title in (("frSetSGman", "设备事故记录列表"), ("frSGdetailTj", "设备事故明细统计表")):
        list_report(name, title, "frxDM", [Column(c.caption, c.expr, c.width, c.fmt, c.align, c.total) for c in accident],
                    memo_date=True)

    parts = lambda: [
        Column("配件编号", field("frxDD", "F_PJcode"), 26), Column("配件名称", field("frxDD", "F_PJname"), 36),
        Column("型号规格", field("frxDD", "F_spec"), 28), Column("单位", field("frxDD", "F_unit"), 12),
        Column("数量", field("frxDD", "F_amount"), 16, fmt="A", total="sum"),
        Column("单价", field("frxDD", "F_price"), 22, fmt="C"),
        Column("金额", field("frxDD", "F_totalprice"), 24, fmt="B", total="sum")]
    by_fields = [("设备编号", field("frxDM", "F_SETcode"), None), ("设备名称", field("frxDM", "F_SETname"), None),
                 ("保养日期", field("frxDM", "F_BYdate"), "D"), ("保养名称", field("frxDM", "F_name"), None),
                 ("保养项目", field("frxDM", "F_BYitem"), None), ("保养人", field("frxDM", "F_BYemp"), None)]
    wx_fields = [("设备编号", field("frxDM", "F_SETcode"), None), ("设备名称", field("frxDM", "F_SETname"), None),
                 ("维修日期", field("frxDM", "F_WXdate"), "D"), ("维修类型", field("frxDM", "F_WXtype"), None),
                 ("维修厂商", field("frxDM", "F_WXfactory"), None), ("维修费用", field("frxDM", "F_WXprice"), "B")]
    master_detail_report("frSetBYman", "设备保养记录详单", "frxDM", by_fields, parts(), "配件")
    master_detail_report("frBYdetailTj", "设备保养记录详单", "frxDM", by_fields, parts(), "配件")
    master_detail_report("frSetWXman", "设备维修记录详单", "frxDM", wx_fields, parts(), "配件")
    master_detail_report("frWXdetailTj", "设备维修记录详单", "frxDM", wx_fields, parts(), "配件")

    def record_form(name, title, fields, boxes, signatures):
        width = 190
        objects = [
            text(0, 0, width, 7, "[CompanyName]", fontSize=11, align="center"),
            text(0, 7, width, 11, title, fontSize=18, bold=True, align="center"),
            line(width / 2 - 30, 18.5, 60, 0, 0.5),
        ]
        grid, y = form_grid(fields, width, 24)
        objects += grid
        for label, height, expr in boxes:
            objects += box(y, width, label, height, expr)
            y += height
        y += 6
        for i, s in enumerate(signatures):
            r, c = divmod(i, 2)
            objects += signature_line(c * width / 2, y + r * 10, width / 2, s)
        y += ((len(signatures) + 1) // 2) * 10
        report(name, title, [band("masterData", "MasterData", y, objects, dataSet="frxDM", startNewPage=True),
                             band("pageFooter", "PageFooter", 8, [line(0, 1, width), text(
                                 0, 2, width, 6, "第 [Page] 页 / 共 [TotalPages] 页", fontSize=8, align="center")])])

    record_form("frSetBGman1", "设备变更申请表", [
        ("设备编号", field("frxDM", "F_SETcode")), ("设备名称", field("frxDM", "F_SETname")),
        ("变更项目", field("frxDM", "F_BGitem")), ("申请日期", field("frxDM", "F_STdate"), "D"),
        ("变更前", field("frxDM", "F_BGbegin")), ("变更后", field("frxDM", "F_BGend"))],
        [("变更理由", 40, field("frxDM", "F_BGreason")), ("备注", 20, field("frxDM", "F_memo1"))],
        ["申请人", "批准人", "申请日期", "批准日期"])
    record_form("frSetWXman2", "设备维修申请表", [
        ("设备编号", field("frxDM", "F_SETcode")), ("设备名称", field("frxDM", "F_SETname")),
        ("维修日期", field("frxDM", "F_WXdate"), "D"), ("维修类型", field("frxDM", "F_WXtype")),
        ("维修厂商", field("frxDM", "F_WXfactory")), ("维修状态", field("frxDM", "F_WXstatus"))],
        [("故障描述", 40, field("frxDM", "F_memo1")), ("维修描述", 30, field("frxDM", "F_memo2")),
         ("备注", 16, field("frxDM", "F_memo3"))],
        ["申请人", "批准人", "维修人", "验收人"])
    record_form("frSetSGman1", "设备事故登记表", [
        ("设备编号", field("frxDM", "F_SETcode")), ("设备名称", field("frxDM", "F_SETname")),
        ("事故日期", field("frxDM", "F_SGdate"), "D"), ("事故性质", field("frxDM", "F_SGtype")),
        ("事故级别", field("frxDM", "F_SGjibie")), ("经济损失", field("frxDM", "F_SSprice"), "B"),
        ("责任部门", field("frxDM", "F_SGdept"), None, True)],
        [("事故经过", 40, field("frxDM", "F_memo1")), ("事故调查", 36, field("frxDM", "F_memo2")),
         ("防范总结", 36, field("frxDM", "F_memo3"))],
        ["填报人", "部门负责人", "设备管理部门", "主管领导"])


def parts_reports():
    goods = [
        Column("配件编号", field("frxDM", "F_code"), 24), Column("配件名称", field("frxDM", "F_name"), 36),
        Column("类别", field("frxDM", "F_type"), 22), Column("型号规格", field("frxDM", "F_spec"), 28),
        Column("单位", field("frxDM", "F_unit"), 12), Column("存放位置", field("frxDM", "F_address"), 28),
        Column("进价", field("frxDM", "F_price1"), 20, fmt="C"), Column("售价", field("frxDM", "F_price2"), 20, fmt="C"),
        Column("库存", field("frxDM", "F_amount"), 16, fmt="A", total="sum"),
    ]
    list_report("frGoodList", "配件列表", "frxDM", goods, count_word="种")
    # The parts statistics print the rows their windows compute: the stock of every catalogue part with
    # its value (stock times purchase price) and movements, consumption counting negative.
    stock = [
        Column("配件编号", field("frxDM", "F_code"), 24), Column("配件名称", field("frxDM", "F_name"), 34),
        Column("类别", field("frxDM", "F_type"), 18), Column("型号规格", field("frxDM", "F_spec"), 24),
        Column("单位", field("frxDM", "F_unit"), 10),
        Column("进货单价", field("frxDM", "F_price2"), 18, fmt="C"),
        Column("库存数量", field("frxDM", "F_amount"), 16, fmt="A", total="sum"),
        Column("库存金额", field("frxDM", "F_totalprice"), 22, fmt="B", total="sum"),
        Column("进货", field("frxDM", "F_enter"), 14, fmt="A", total="sum"),
        Column("退货", field("frxDM", "F_out"), 14, fmt="A", total="sum"),
        Column("保养消耗", field("frxDM", "F_sale"), 16, fmt="A", total="sum"),
        Column("维修消耗", field("frxDM", "F_sale1"), 16, fmt="A", total="sum"),
    ]
    list_report("frKCPJdetail", "配件库存统计表", "frxDM", stock, count_word="种")
    # Every receipt, return and use of a part; returns and uses count negative, so the totals are the
    # net movement.
    movement = [
        Column("日期", field("frxDM", "F_editDate"), 22, fmt="D", align="center"),
        Column("类别", field("frxDM", "F_flag"), 14, align="center"),
        Column("配件编号", field("frxDM", "F_goodcode"), 24), Column("配件名称", field("frxDM", "F_name"), 34),
        Column("型号规格", field("frxDM", "F_spec"), 26), Column("单位", field("frxDM", "F_unit"), 12),
        Column("进货单价", field("frxDM", "F_price2"), 20, fmt="C"),
        Column("数量", field("frxDM", "F_amount"), 16, fmt="A", total="sum"),
        Column("金额", field("frxDM", "F_totalprice"), 24, fmt="B", total="sum"),
    ]
    list_report("frPJJTHdetail", "配件进退领用明细表", "frxDM", movement)


def statistics_summary():
    """The summary statistics: the window's pie of the groups' counts, then the groups with their sums."""
    width = 190
    columns = scaled([
        Column("分组", field("frxDM", "F_name"), 50),
        Column("数量", field("frxDM", "F_num"), 20, fmt="A", total="sum"),
        Column("设备原值", field("frxDM", "F_OriginValue"), 30, fmt="B", total="sum"),
        Column("其他费用", field("frxDM", "F_SZ1"), 30, fmt="B", total="sum"),
        Column("金额合计", field("frxDM", "F_totalPrice"), 30, fmt="B", total="sum"),
    ], width)
    # The grouping's caption (Memo2, which the window fills) heads the first column.
    header = header_cells(columns)
    header[0] = text(0, 0, columns[0].width, 7, "分组", name="Memo2", bold=True, align="center", fill=GREY,
                     borders="ltrb")
    bands = [
        band("reportTitle", "ReportTitle", 150, [
            text(0, 0, width, 7, "[CompanyName]", fontSize=11, align="center"),
            text(0, 8, width, 11, "设备汇总统计", fontSize=18, bold=True, align="center"),
            text(0, 21, width, 8, "", name="Memo1", fontSize=12, align="center"),
            obj("chart", 0, 31, width, 112, "", name="Chart", dataSet="frxDM", labelField="F_name",
                valueField="F_num", fontSize=9),
        ]),
        band("columnHeader", "ColumnHeader", 7, header, reprintOnNewPage=True),
        band("masterData", "MasterData", 6.5, row_cells(columns), dataSet="frxDM"),
        band("summary", "Summary", 8, total_cells(columns, "合  计")),
        page_footer(width),
    ]
    report("frStatFx", "设备汇总统计", bands)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    equipment_reports()
    event_reports()
    parts_reports()
    statistics_summary()
    print("templates:", len([n for n in os.listdir(OUT) if n.endswith(".trt")]))
