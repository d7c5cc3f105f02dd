/*
 * Side panel that shows and edits the selection of a ReportDesignDocument: one or more objects, or
 * one band. A stacked widget holds a hint page, an object page and a band page at indexes 0, 1 and
 * 2. showSelection records the selection and refresh picks the page and loads the document's
 * values into the widgets while m_updating is set, so signals fired by that loading write nothing
 * back. User edits go through changeObjects, changeBand or direct document calls, each carrying a
 * label for the change. The object's text is committed only on focus-out or selection change,
 * while checkText validates it as it is typed.
 */
#include "report/designer/ReportPropertyPanel.h"

#include "report/designer/ReportBandCaption.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keyboard tracking is off so valueChanged fires when typing finishes or an arrow is used, not
// once for every digit typed.
QDoubleSpinBox* millimetres(QWidget* parent, double minimum = 0, double maximum = 2000) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setKeyboardTracking(false);
    return box;
}

// The returned strip becomes the parent of every widget in it; refreshObject relies on this by
// using a widget's parentWidget() to reach the row that holds it.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    layout->addStretch();
    return box;
}

void setSwatch(QPushButton* button, const QColor& colour) {
    QPixmap swatch(14, 14);
    // An invalid colour, meaning no fill, shows as a transparent square.
    swatch.fill(colour.isValid() ? colour : Qt::transparent);
    button->setIcon(QIcon(swatch));
}

// Compares case-insensitively against every band name and every object name except the object at
// `except`; bands are never skipped.
bool nameTaken(const ReportTemplate& report, const QString& name, const ReportObjectRef& except) {
    for (int b = 0; b < report.bands.size(); ++b) {
        if (report.bands[b].name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (int o = 0; o < report.bands[b].objects.size(); ++o) {
            if (ReportObjectRef{b, o} != except &&
                report.bands[b].objects[o].name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// Empty code means no format; A to D are short codes stored in the object, and chosenFormat maps
// captions back to codes.
const QList<QPair<QString, QString>>& formats() {
    static const QList<QPair<QString, QString>> list{
        {QString(), QStringLiteral("（无）")},           {QStringLiteral("A"), QStringLiteral("A 数量")},
        {QStringLiteral("B"), QStringLiteral("B 金额")}, {QStringLiteral("C"), QStringLiteral("C 单价")},
        {QStringLiteral("D"), QStringLiteral("D 日期")},
    };
    return list;
}

} // namespace

ReportPropertyPanel::ReportPropertyPanel(ReportDesignDocument& document, const ReportExpressionCheck& check,
                                         const QStringList& dataSets, QWidget* parent)
    : QWidget(parent), m_doc(document), m_check(check), m_dataSets(dataSets) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_heading = new QLabel(this);
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    layout->addWidget(m_heading);
    m_pages = new QStackedWidget(this);
    auto* hint = new QLabel(QStringLiteral("选中对象或报表带（单击其标题）后，在这里修改它的属性。"), this);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // Page order is fixed: refresh and applyText identify the object page as index 1 and the band
    // page as index 2.
    m_pages->addWidget(hint);
    m_pages->addWidget(buildObjectPage());
    m_pages->addWidget(buildBandPage());
    layout->addWidget(m_pages);
    layout->addStretch(1);

    // Dialogs are held in function members so other code can swap in its own file and colour
    // choosers.
    askPictureFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("载入图片"), {},
                                            QStringLiteral("图片 (*.png *.jpg *.jpeg *.bmp *.gif)"));
    };
    askColour = [this](const QColor& current) {
        return QColorDialog::getColor(current.isValid() ? current : Qt::white, this, QStringLiteral("颜色"));
    };
    // Runs last because showSelection touches widgets from both pages; with nothing selected it
    // shows the hint page.
    showSelection({}, -1);
}

QWidget* ReportPropertyPanel::buildObjectPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Rows added through addRow stack here; the stretch below keeps them at the top of the page.
    m_objectRows = new QVBoxLayout;
    column->addLayout(m_objectRows);
    column->addStretch(1);

    m_name = new QLineEdit(page);
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_name->text().trimmed();
        // Renames apply only to a single selected object and only when the trimmed name differs
        // from the stored one.
        if (m_updating || m_objects.size() != 1 || name == m_doc.object(m_objects.first()).name)
            return;
        // An empty or taken name shows a message and refreshObject puts the stored name back into
        // the box.
        if (name.isEmpty() || nameTaken(m_doc.report(), name, m_objects.first())) {
            m_textFault->setText(name.isEmpty() ? QStringLiteral("名称不能为空")
                                                : QStringLiteral("名称“%1”已被使用").arg(name));
            refreshObject();
            return;
        }
        changeObjects(QStringLiteral("名称"), [name](ReportObject& o) { o.name = name; });
    });
    addRow(m_objectRows, QStringLiteral("名称"), m_name);

    m_text = new QPlainTextEdit(page);
    // Tab moves focus instead of inserting a tab; the focus-out is what commits the text.
    m_text->setTabChangesFocus(true);
    // Sized for four lines plus 12 px for the frame and margins.
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
    // The event filter commits the text on FocusOut; textChanged below only validates and never
    // writes to the document.
    m_text->installEventFilter(this);
    connect(m_text, &QPlainTextEdit::textChanged, this, &ReportPropertyPanel::checkText);
    addRow(m_objectRows, QStringLiteral("文本"), m_text);
    m_textFault = new QLabel(page);
    m_textFault->setWordWrap(true);
    m_textFault->setStyleSheet(QStringLiteral("color: #c00000;"));
    addRow(m_objectRows, QString(), m_textFault);

    m_source = new QLineEdit(page);
    // A picture's source expression lives in the object's `text` field, the same field text and
    // barcode objects use.
    m_source->setPlaceholderText(QStringLiteral("[frxDetail2.\"F_path\"]"));
    connect(m_source, &QLineEdit::textChanged, this, &ReportPropertyPanel::checkText);
    connect(m_source, &QLineEdit::editingFinished, this, [this] {
        const QString source = m_source->text();
        changeObjects(QStringLiteral("图片来源"), [source](ReportObject& o) { o.text = source; });
    });
    addRow(m_objectRows, QStringLiteral("图片来源"), m_source);
    auto* load = new QPushButton(QStringLiteral("载入图片…"), page);
    auto* clear = new QPushButton(QStringLiteral("清除图片"), page);
    connect(load, &QPushButton::clicked, this, [this] {
        const QString path = askPictureFile();
        if (path.isEmpty())
            return;
        QFile file(path);
        // The file must both decode as an image and open for reading; the raw file bytes are
        // stored, not a re-encoded image.
        const QImage image(path);
        if (image.isNull() || !file.open(QIODevice::ReadOnly)) {
            m_textFault->setText(QStringLiteral("“%1”不是图片").arg(path));
            return;
        }
        const QByteArray bytes = file.readAll();
        changeObjects(QStringLiteral("载入图片"), [bytes](ReportObject& o) { o.image = bytes; });
    });
    connect(clear, &QPushButton::clicked, this,
            [this] { changeObjects(QStringLiteral("清除图片"), [](ReportObject& o) { o.image.clear(); }); });
    m_keepAspect = new QCheckBox(QStringLiteral("保持比例"), page);
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("保持比例"), [on](ReportObject& o) { o.keepAspectRatio = on; });
    });
    m_imageButtons = row(page, {load, clear, m_keepAspect});
    addRow(m_objectRows, QStringLiteral("静态图片"), m_imageButtons);

    m_symbology = new QComboBox(page);
    m_symbology->addItem(QStringLiteral("Code 128 条码"));
    m_symbology->addItem(QStringLiteral("QR 二维码"));
    connect(m_symbology, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index 1 means QR, anything else Code 128; refreshObject uses the same mapping, so the
        // item order must stay.
        const auto kind = index == 1 ? ReportObject::Symbology::QrCode : ReportObject::Symbology::Code128;
        changeObjects(QStringLiteral("条码类型"), [kind](ReportObject& o) { o.symbology = kind; });
    });
    addRow(m_objectRows, QStringLiteral("条码类型"), m_symbology);

    m_font = new QFontComboBox(page);
    // Lists only fonts that support Simplified Chinese.
    m_font->setWritingSystem(QFontDatabase::SimplifiedChinese);
    m_font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_font->setMinimumContentsLength(10);
    connect(m_font, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        const QString family = font.family();
        // Only the family changes, leaving each selected object's size and style as they were.
        changeObjects(QStringLiteral("字体"), [family](ReportObject& o) { o.font.family = family; });
    });
    addRow(m_objectRows, QStringLiteral("字体"), m_font);
    m_fontSize = new QDoubleSpinBox(page);
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" 磅"));
    m_fontSize->setKeyboardTracking(false);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeObjects(QStringLiteral("字号"), [size](ReportObject& o) { o.font.size = size; });
    });
    // `member` is a pointer to one bool of ReportFont, so one helper serves bold, italic and
    // underline; the tooltip also serves as the change label.
    const auto styleButton = [&](const QString& text, const QString& tip, auto member) {
        auto* button = new QToolButton(page);
        button->setText(text);
        button->setToolTip(tip);
        button->setCheckable(true);
        connect(button, &QToolButton::toggled, this, [this, tip, member](bool on) {
            changeObjects(tip, [on, member](ReportObject& o) { o.font.*member = on; });
        });
        return button;
    };
    m_bold = styleButton(QStringLiteral("B"), QStringLiteral("粗体"), &ReportFont::bold);
    m_italic = styleButton(QStringLiteral("I"), QStringLiteral("斜体"), &ReportFont::italic);
    m_underline = styleButton(QStringLiteral("U"), QStringLiteral("下划线"), &ReportFont::underline);
    addRow(m_objectRows, QStringLiteral("字号"), row(page, {m_fontSize, m_bold, m_italic, m_underline}));

    m_horizontal = new QComboBox(page);
    m_horizontal->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐"),
                            QStringLiteral("两端对齐")});
    m_vertical = new QComboBox(page);
    m_vertical->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    // Both combos share this, so changing one combines its index with the other's current index,
    // e.g. 居中 and 底端 give AlignHCenter | AlignBottom. The arrays must match the item order.
    const auto applyAlignment = [this] {
        static const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        static const Qt::Alignment v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        const Qt::Alignment alignment = h[m_horizontal->currentIndex()] | v[m_vertical->currentIndex()];
        changeObjects(QStringLiteral("对齐方式"), [alignment](ReportObject& o) { o.alignment = alignment; });
    };
    connect(m_horizontal, &QComboBox::currentIndexChanged, this, applyAlignment);
    connect(m_vertical, &QComboBox::currentIndexChanged, this, applyAlignment);
    addRow(m_objectRows, QStringLiteral("对齐"), row(page, {m_horizontal, m_vertical}));

    m_format = new QComboBox(page);
    m_format->setEditable(true);
    // NoInsert keeps typed formats out of the item list; they are read back through chosenFormat.
    m_format->setInsertPolicy(QComboBox::NoInsert);
    for (const auto& [code, caption] : formats())
        m_format->addItem(caption, code);
    m_format->setToolTip(QStringLiteral("A、B、C 为基本设置中的数量、金额、单价格式；也可输入格式，如 0.00"));
    const auto applyFormat = [this] {
        const QString format = chosenFormat();
        changeObjects(QStringLiteral("显示格式"), [format](ReportObject& o) { o.format = format; });
    };
    // activated fires only on a user pick, so refreshObject setting the index does not write back;
    // editingFinished covers typed formats.
    connect(m_format, &QComboBox::activated, this, applyFormat);
    connect(m_format->lineEdit(), &QLineEdit::editingFinished, this, applyFormat);
    addRow(m_objectRows, QStringLiteral("显示格式"), m_format);

    QList<QWidget*> sides;
    const QList<QPair<QString, int>> sideNames{{QStringLiteral("左"), ReportObject::Left},
                                               {QStringLiteral("上"), ReportObject::Top},
                                               {QStringLiteral("右"), ReportObject::Right},
                                               {QStringLiteral("下"), ReportObject::Bottom}};
    for (const auto& [caption, side] : sideNames) {
        auto* box = new QCheckBox(caption, page);
        connect(box, &QCheckBox::toggled, this, [this, side](bool on) {
            changeObjects(QStringLiteral("边框"), [side, on](ReportObject& o) {
                // Sets or clears only this side's bit, so each selected object keeps its other
                // borders.
                o.borders = on ? (o.borders | side) : (o.borders & ~side);
            });
        });
        m_borders.append(box);
        sides.append(box);
    }
    addRow(m_objectRows, QStringLiteral("边框"), row(page, sides));
    // Widened to two decimals and a 0.1 mm step for thin lines, up to 50 mm.
    m_lineWidth = millimetres(page, 0, 50);
    m_lineWidth->setDecimals(2);
    m_lineWidth->setSingleStep(0.1);
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double width) {
        changeObjects(QStringLiteral("线宽"), [width](ReportObject& o) { o.lineWidth = width; });
    });
    addRow(m_objectRows, QStringLiteral("线宽"), m_lineWidth);

    m_textColour = new QPushButton(QStringLiteral("颜色…"), page);
    connect(m_textColour, &QPushButton::clicked, this, [this] { pickColour(false); });
    m_fillColour = new QPushButton(QStringLiteral("填充…"), page);
    connect(m_fillColour, &QPushButton::clicked, this, [this] { pickColour(true); });
    m_noFill = new QCheckBox(QStringLiteral("无填充"), page);
    connect(m_noFill, &QCheckBox::toggled, this, [this](bool on) {
        // Turning "no fill" on clears the fill to an invalid colour; turning it off opens the
        // colour dialog, and cancelling there reloads the panel, which ticks the box again.
        if (on)
            changeObjects(QStringLiteral("填充颜色"), [](ReportObject& o) { o.fillColor = QColor(); });
        else
            pickColour(true);
    });
    addRow(m_objectRows, QStringLiteral("颜色"), row(page, {m_textColour, m_fillColour, m_noFill}));

    m_wordWrap = new QCheckBox(QStringLiteral("自动换行"), page);
    connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("自动换行"), [on](ReportObject& o) { o.wordWrap = on; });
    });
    m_canGrow = new QCheckBox(QStringLiteral("自动伸展"), page);
    m_canGrow->setToolTip(QStringLiteral("文字多时向下伸展，下面的对象随之下移"));
    connect(m_canGrow, &QCheckBox::toggled, this, [this](bool on) {
        changeObjects(QStringLiteral("自动伸展"), [on](ReportObject& o) { o.canGrow = on; });
    });
    addRow(m_objectRows, QStringLiteral("文字"), row(page, {m_wordWrap, m_canGrow}));

    const QStringList places{QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("宽"),
                             QStringLiteral("高")};
    QList<QWidget*> geometry;
    for (int i = 0; i < 4; ++i) {
        // Left and top may go negative to -2000 mm; width and height start at 0.
        auto* box = millimetres(page, i < 2 ? -2000 : 0);
        box->setPrefix(places[i] + QStringLiteral(" "));
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            // Geometry is edited only for a single object, and all four boxes are sent together as
            // one rectangle through setGeometry rather than changeObjects.
            if (m_updating || m_objects.size() != 1)
                return;
            m_doc.setGeometry(m_objects, {QRectF(m_geometry[0]->value(), m_geometry[1]->value(),
                                                 m_geometry[2]->value(), m_geometry[3]->value())});
        });
        m_geometry.append(box);
    }
    addRow(m_objectRows, QStringLiteral("位置"), row(page, {m_geometry[0], m_geometry[1]}));
    addRow(m_objectRows, QStringLiteral("大小"), row(page, {m_geometry[2], m_geometry[3]}));
    return page;
}

QWidget* ReportPropertyPanel::buildBandPage() {
    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    m_bandRows = new QVBoxLayout;
    column->addLayout(m_bandRows);
    column->addStretch(1);
    m_bandType = new QLabel(page);
    addRow(m_bandRows, QStringLiteral("类型"), m_bandType);
    m_bandName = new QLineEdit(page);
    // Band rename follows the object rule, but its message goes to the condition label under the
    // band page.
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        const QString name = m_bandName->text().trimmed();
        if (m_updating || m_band < 0 || name == m_doc.band(m_band).name)
            return;
        // Passes an empty reference, so no object is excluded from the check.
        if (name.isEmpty() || nameTaken(m_doc.report(), name, {})) {
            m_conditionFault->setText(name.isEmpty() ? QStringLiteral("名称不能为空")
                                                     : QStringLiteral("名称“%1”已被使用").arg(name));
            refreshBand();
            return;
        }
        changeBand([name](ReportBand& b) { b.name = name; });
    });
    addRow(m_bandRows, QStringLiteral("名称"), m_bandName);
    m_bandHeight = millimetres(page);
    // Height goes straight to the document's setBandHeight instead of through changeBand.
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        if (!m_updating && m_band >= 0)
            m_doc.setBandHeight(m_band, height);
    });
    addRow(m_bandRows, QStringLiteral("高度"), m_bandHeight);
    m_bandDataSet = new QComboBox(page);
    // Editable so a dataset not in the bound list can still be typed.
    m_bandDataSet->setEditable(true);
    m_bandDataSet->setInsertPolicy(QComboBox::NoInsert);
    m_bandDataSet->addItems(m_dataSets);
    const auto applyDataSet = [this] {
        const QString name = m_bandDataSet->currentText().trimmed();
        changeBand([name](ReportBand& b) { b.dataSet = name; });
    };
    connect(m_bandDataSet, &QComboBox::activated, this, applyDataSet);
    connect(m_bandDataSet->lineEdit(), &QLineEdit::editingFinished, this, applyDataSet);
    addRow(m_bandRows, QStringLiteral("数据集"), m_bandDataSet);
    // Its items are refilled by refreshBand with the names of the other bands.
    m_bandParent = new QComboBox(page);
    m_bandParent->setEditable(true);
    m_bandParent->setInsertPolicy(QComboBox::NoInsert);
    const auto applyParent = [this] {
        const QString name = m_bandParent->currentText().trimmed();
        changeBand([name](ReportBand& b) { b.parent = name; });
    };
    connect(m_bandParent, &QComboBox::activated, this, applyParent);
    connect(m_bandParent->lineEdit(), &QLineEdit::editingFinished, this, applyParent);
    addRow(m_bandRows, QStringLiteral("所属报表带"), m_bandParent);
    m_condition = new QLineEdit(page);
    m_condition->setPlaceholderText(QStringLiteral("frxDM.\"F_useDept\""));
    // Validated on every keystroke, and an empty condition gets its own message; the condition is
    // stored only on editingFinished.
    connect(m_condition, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_conditionFault->setText(text.trimmed().isEmpty() ? QStringLiteral("分组没有条件")
                                                           : m_check.checkExpression(text));
    });
    connect(m_condition, &QLineEdit::editingFinished, this, [this] {
        const QString condition = m_condition->text().trimmed();
        changeBand([condition](ReportBand& b) { b.condition = condition; });
    });
    addRow(m_bandRows, QStringLiteral("分组条件"), m_condition);
    m_conditionFault = new QLabel(page);
    m_conditionFault->setWordWrap(true);
    m_conditionFault->setStyleSheet(QStringLiteral("color: #c00000;"));
    addRow(m_bandRows, QString(), m_conditionFault);

    // `member` points at one bool of ReportBand; each checkbox is its own row, keyed by the box,
    // so it can be hidden by band type.
    const auto flag = [&](const QString& caption, bool ReportBand::*member) {
        auto* box = new QCheckBox(caption, page);
        connect(box, &QCheckBox::toggled, this,
                [this, member](bool on) { changeBand([on, member](ReportBand& b) { b.*member = on; }); });
        addRow(m_bandRows, QString(), box);
        return box;
    };
    m_startNewPage = flag(QStringLiteral("每条记录（每组）另起一页"), &ReportBand::startNewPage);
    m_keepTogether = flag(QStringLiteral("与明细保持在同一页"), &ReportBand::keepTogether);
    m_reprint = flag(QStringLiteral("在每页重复打印"), &ReportBand::reprintOnNewPage);
    m_firstPage = flag(QStringLiteral("在首页打印"), &ReportBand::printOnFirstPage);
    m_lastPage = flag(QStringLiteral("在末页打印"), &ReportBand::printOnLastPage);

    m_columns = new QSpinBox(page);
    // At least one column; with keyboard tracking off the band changes only when the value is
    // committed.
    m_columns->setRange(1, 100);
    m_columns->setKeyboardTracking(false);
    connect(m_columns, &QSpinBox::valueChanged, this,
            [this](int columns) { changeBand([columns](ReportBand& b) { b.columns = columns; }); });
    addRow(m_bandRows, QStringLiteral("分栏数"), m_columns);
    m_columnWidth = millimetres(page);
    connect(m_columnWidth, &QDoubleSpinBox::valueChanged, this,
            [this](double width) { changeBand([width](ReportBand& b) { b.columnWidth = width; }); });
    addRow(m_bandRows, QStringLiteral("栏宽"), m_columnWidth);
    m_columnGap = millimetres(page);
    connect(m_columnGap, &QDoubleSpinBox::valueChanged, this,
            [this](double gap) { changeBand([gap](ReportBand& b) { b.columnGap = gap; }); });
    addRow(m_bandRows, QStringLiteral("栏距"), m_columnGap);
    return page;
}

void ReportPropertyPanel::addRow(QVBoxLayout* rows, const QString& caption, QWidget* field) {
    // The line is parented to the field's page; the field is then moved into it.
    auto* line = new QWidget(field->parentWidget());
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(caption, line);
    // Every label gets the width of the longest caption "所属报表带" plus 6 px, so all fields line up
    // in one column.
    label->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("所属报表带")) + 6);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(label);
    field->setParent(line);
    layout->addWidget(field, 1);
    rows->addWidget(line);
    // Maps the field, or the strip from row(), to its line so setRowVisible can hide the caption
    // together with it.
    m_rows.insert(field, line);
}

void ReportPropertyPanel::setRowVisible(QWidget* field, bool visible) {
    // A widget that was never passed to addRow is ignored.
    if (QWidget* line = m_rows.value(field))
        line->setVisible(visible);
}

void ReportPropertyPanel::showSelection(const ReportObjectRefs& objects, int band) {
    // Commits pending text edits to the old selection before m_objects is replaced.
    applyText();
    m_objects = objects;
    m_band = band;
    m_textFault->clear();
    m_conditionFault->clear();
    refresh();
}

void ReportPropertyPanel::refresh() {
    ReportObjectRefs valid;
    // Drops references the document no longer holds, such as deleted objects, and resets a band
    // index past the end to none.
    for (const ReportObjectRef& r : std::as_const(m_objects)) {
        if (m_doc.contains(r))
            valid.append(r);
    }
    m_objects = valid;
    if (m_band >= m_doc.report().bands.size())
        m_band = -1;
    // Objects take precedence over a band when both are set.
    if (!m_objects.isEmpty()) {
        m_pages->setCurrentIndex(1);
        refreshObject();
    } else if (m_band >= 0) {
        m_pages->setCurrentIndex(2);
        refreshBand();
    } else {
        m_heading->setText(QStringLiteral("属性"));
        m_pages->setCurrentIndex(0);
    }
}

void ReportPropertyPanel::refreshObject() {
    // The blocker stops setPlainText from firing checkText mid-load; m_updating stops every other
    // widget from writing back.
    const QSignalBlocker blockText(m_text);
    m_updating = true;
    // With several objects selected, the fields show the first object's values, and visibility
    // follows its kind.
    const ReportObject& o = m_doc.object(m_objects.first());
    static const QHash<ReportObject::Kind, QString> kinds{
        {ReportObject::Kind::Text, QStringLiteral("文本")},
        {ReportObject::Kind::Line, QStringLiteral("线条")},
        {ReportObject::Kind::Rectangle, QStringLiteral("矩形")},
        {ReportObject::Kind::Picture, QStringLiteral("图片")},
        {ReportObject::Kind::Barcode, QStringLiteral("条码")}};
    // Example: three objects give "3 个对象"; one text object named Memo1 gives "文本：Memo1".
    m_heading->setText(m_objects.size() > 1 ? QStringLiteral("%1 个对象").arg(m_objects.size())
                                            : QStringLiteral("%1：%2").arg(
                                                  kinds.value(o.kind, QStringLiteral("对象")), o.name));
    const bool text = o.kind == ReportObject::Kind::Text;
    const bool barcode = o.kind == ReportObject::Kind::Barcode;
    const bool picture = o.kind == ReportObject::Kind::Picture;
    const bool shape = o.kind == ReportObject::Kind::Line || o.kind == ReportObject::Kind::Rectangle;
    setRowVisible(m_name, m_objects.size() == 1);
    setRowVisible(m_text, text || barcode);
    setRowVisible(m_source, picture);
    setRowVisible(m_imageButtons, picture);
    setRowVisible(m_symbology, barcode);
    setRowVisible(m_font, text);
    // Widgets inside a row() strip are found through their parent, since addRow registered the
    // strip, not the widget.
    setRowVisible(m_fontSize->parentWidget(), text);
    setRowVisible(m_horizontal->parentWidget(), text);
    setRowVisible(m_format, text);
    setRowVisible(m_borders.first()->parentWidget(), text);
    setRowVisible(m_lineWidth, text || shape);
    setRowVisible(m_textColour->parentWidget(), text || shape || barcode);
    // The fill button and "no fill" sit inside the colour row, so they are hidden on their own for
    // kinds without fill.
    m_fillColour->setVisible(text || o.kind == ReportObject::Kind::Rectangle);
    m_noFill->setVisible(m_fillColour->isVisible());
    setRowVisible(m_wordWrap->parentWidget(), text);
    setRowVisible(m_geometry.first()->parentWidget(), m_objects.size() == 1);
    setRowVisible(m_geometry[2]->parentWidget(), m_objects.size() == 1);

    m_name->setText(o.name);
    // Replaces the editor text only when it differs, so the cursor position is not reset
    // needlessly.
    if (m_text->toPlainText() != o.text)
        m_text->setPlainText(o.text);
    m_source->setText(o.text);
    m_keepAspect->setChecked(o.keepAspectRatio);
    m_symbology->setCurrentIndex(o.symbology == ReportObject::Symbology::QrCode ? 1 : 0);
    m_font->setCurrentFont(QFont(o.font.family));
    m_fontSize->setValue(o.font.size);
    m_bold->setChecked(o.font.bold);
    m_italic->setChecked(o.font.italic);
    m_underline->setChecked(o.font.underline);
    // Any horizontal flag other than centre, right or justify shows as left; any vertical flag
    // other than top or bottom, including none, shows as centre.
    const Qt::Alignment h = o.alignment & Qt::AlignHorizontal_Mask;
    m_horizontal->setCurrentIndex(h == Qt::AlignHCenter   ? 1
                                  : h == Qt::AlignRight   ? 2
                                  : h == Qt::AlignJustify ? 3
                                                          : 0);
    const Qt::Alignment v = o.alignment & Qt::AlignVertical_Mask;
    m_vertical->setCurrentIndex(v == Qt::AlignTop ? 0 : v == Qt::AlignBottom ? 2 : 1);
    // An exact code match picks the item, e.g. "B" gives index 2; a custom format such as "0.00"
    // goes into the edit text instead.
    int format = -1;
    for (int i = 0; i < formats().size(); ++i) {
        if (formats()[i].first == o.format)
            format = i;
    }
    if (format >= 0)
        m_format->setCurrentIndex(format);
    else
        m_format->setEditText(o.format);
    const int sides[] = {ReportObject::Left, ReportObject::Top, ReportObject::Right, ReportObject::Bottom};
    for (int i = 0; i < 4; ++i)
        m_borders[i]->setChecked(o.borders & sides[i]);
    m_lineWidth->setValue(o.lineWidth);
    setSwatch(m_textColour, o.textColor);
    setSwatch(m_fillColour, o.fillColor);
    m_noFill->setChecked(!o.fillColor.isValid());
    m_wordWrap->setChecked(o.wordWrap);
    m_canGrow->setChecked(o.canGrow);
    m_geometry[0]->setValue(o.rect.x());
    m_geometry[1]->setValue(o.rect.y());
    m_geometry[2]->setValue(o.rect.width());
    m_geometry[3]->setValue(o.rect.height());
    // Cleared before checkText so the message label reflects the text just loaded.
    m_updating = false;
    checkText();
}

void ReportPropertyPanel::refreshBand() {
    // No signal blocker here; m_updating alone keeps the handlers from writing while values are
    // set.
    m_updating = true;
    const ReportBand& b = m_doc.band(m_band);
    using T = ReportBand::Type;
    m_heading->setText(QStringLiteral("报表带：%1").arg(b.name));
    m_bandType->setText(ReportBandCaption::of(b.type));
    m_bandName->setText(b.name);
    m_bandHeight->setValue(b.height);
    m_bandDataSet->setEditText(b.dataSet);
    QStringList names;
    // Parent choices are all other bands with a non-empty name; the list is rebuilt on every
    // refresh.
    for (const ReportBand& other : m_doc.report().bands) {
        if (&other != &b && !other.name.isEmpty())
            names.append(other.name);
    }
    m_bandParent->clear();
    m_bandParent->addItems(names);
    m_bandParent->setEditText(b.parent);
    m_condition->setText(b.condition);
    m_startNewPage->setChecked(b.startNewPage);
    m_keepTogether->setChecked(b.keepTogether);
    m_reprint->setChecked(b.reprintOnNewPage);
    m_firstPage->setChecked(b.printOnFirstPage);
    m_lastPage->setChecked(b.printOnLastPage);
    m_columns->setValue(b.columns);
    m_columnWidth->setValue(b.columnWidth);
    m_columnGap->setValue(b.columnGap);
    const bool dataBand = b.isDataBand();
    setRowVisible(m_bandDataSet, dataBand);
    setRowVisible(m_bandParent, b.type == T::DetailData || b.type == T::DetailHeader ||
                                    b.type == T::DetailFooter || b.type == T::GroupFooter);
    setRowVisible(m_condition, b.type == T::GroupHeader);
    // The message row stays visible for any band while it holds a message, such as a rename error.
    setRowVisible(m_conditionFault, b.type == T::GroupHeader || !m_conditionFault->text().isEmpty());
    setRowVisible(m_startNewPage, dataBand || b.type == T::GroupHeader);
    setRowVisible(m_keepTogether, b.type == T::MasterData);
    setRowVisible(m_reprint, b.type == T::ColumnHeader || b.type == T::GroupHeader);
    setRowVisible(m_firstPage, b.type == T::PageHeader || b.type == T::PageFooter);
    setRowVisible(m_lastPage, b.type == T::PageHeader || b.type == T::PageFooter);
    setRowVisible(m_columns, dataBand);
    setRowVisible(m_columnWidth, dataBand);
    setRowVisible(m_columnGap, dataBand);
    m_updating = false;
}

void ReportPropertyPanel::changeObjects(const QString& text,
                                        const std::function<void(ReportObject&)>& change) {
    // Does nothing while widgets are being loaded or with nothing selected; `text` is the label
    // passed to the document with the change.
    if (m_updating || m_objects.isEmpty())
        return;
    m_doc.changeObjects(m_objects, text, change);
}

void ReportPropertyPanel::changeBand(const std::function<void(ReportBand&)>& change) {
    if (m_updating || m_band < 0)
        return;
    // Edits a copy and sends it only if the result differs, so an unchanged editingFinished or
    // toggle makes no document change.
    ReportBand band = m_doc.band(m_band);
    change(band);
    if (!(band == m_doc.band(m_band)))
        m_doc.setBandProperties(m_band, band);
}

void ReportPropertyPanel::checkText() {
    // Text and barcode objects validate the editor; pictures validate the source line.
    if (m_objects.isEmpty() || !m_doc.contains(m_objects.first()))
        return;
    const bool picture = m_doc.object(m_objects.first()).kind == ReportObject::Kind::Picture;
    m_textFault->setText(m_check.checkText(picture ? m_source->text() : m_text->toPlainText()));
}

void ReportPropertyPanel::applyText() {
    // Commits only while the object page is shown and the first selected object is text or
    // barcode, then writes the editor text to every selected object if it differs from the first
    // one's.
    if (m_objects.isEmpty() || !m_doc.contains(m_objects.first()) || m_pages->currentIndex() != 1)
        return;
    const ReportObject& first = m_doc.object(m_objects.first());
    if (first.kind != ReportObject::Kind::Text && first.kind != ReportObject::Kind::Barcode)
        return;
    const QString text = m_text->toPlainText();
    if (text != first.text)
        changeObjects(QStringLiteral("文本"), [text](ReportObject& o) { o.text = text; });
}

bool ReportPropertyPanel::eventFilter(QObject* watched, QEvent* event) {
    // The event is still passed on, so the editor handles its own focus change normally.
    if (watched == m_text && event->type() == QEvent::FocusOut)
        applyText();
    return QWidget::eventFilter(watched, event);
}

void ReportPropertyPanel::pickColour(bool fill) {
    if (m_objects.isEmpty() || m_updating)
        return;
    const ReportObject& o = m_doc.object(m_objects.first());
    // The dialog opens on the first selected object's current colour.
    const QColor colour = askColour(fill ? o.fillColor : o.textColor);
    // An invalid colour means the dialog was cancelled; reloading resets widgets the user already
    // changed, such as an unticked "no fill" box.
    if (!colour.isValid()) {
        refreshObject();
        return;
    }
    if (fill)
        changeObjects(QStringLiteral("填充颜色"), [colour](ReportObject& x) { x.fillColor = colour; });
    else
        changeObjects(QStringLiteral("颜色"), [colour](ReportObject& x) { x.textColor = colour; });
}

QString ReportPropertyPanel::chosenFormat() const {
    // Accepts a caption or a code: "B 金额" and "B" both give "B", "（无）" gives an empty code, and
    // any other text such as "0.00" is returned as typed.
    const QString typed = m_format->currentText().trimmed();
    for (const auto& [code, caption] : formats()) {
        if (caption == typed || code == typed)
            return code;
    }
    return typed;
}
