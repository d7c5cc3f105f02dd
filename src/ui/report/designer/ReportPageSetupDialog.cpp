/*
 * Edits a copy of a ReportTemplate: title, paper size, orientation, the four margins and the
 * current-item-only flag. The paper combo lists a fixed size table followed by a last custom
 * entry, and the width and height boxes are enabled only for that entry. The constructor loads the
 * template's stored size, infers orientation and the matching paper from it, and connects the
 * change handlers only afterwards. settings() returns the stored template with the edited fields
 * overwritten, and accept() refuses sizes that leave under 10 mm to print on.
 */
#include "report/designer/ReportPageSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct Paper {
    QString name;
    // Sizes are kept portrait, width not above height; landscape use swaps them.
    QSizeF size; // portrait, millimetres
};

const QList<Paper>& papers() {
    static const QList<Paper> list{
        {QStringLiteral("A4"), {210, 297}},    {QStringLiteral("A3"), {297, 420}},
        {QStringLiteral("A5"), {148, 210}},    {QStringLiteral("B5"), {176, 250}},
        {QStringLiteral("16 开"), {185, 260}}, {QStringLiteral("Letter"), {215.9, 279.4}},
    };
    return list;
}

QDoubleSpinBox* millimetres(QWidget* parent, double minimum, double maximum) {
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    return box;
}

} // namespace

ReportPageSetupDialog::ReportPageSetupDialog(const ReportTemplate& report, QWidget* parent)
    : QDialog(parent), m_report(report) {
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* general = new QFormLayout;
    m_title = new QLineEdit(report.title, this);
    general->addRow(QStringLiteral("报表名称"), m_title);
    layout->addLayout(general);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperBox);
    m_paper = new QComboBox(paperBox);
    // Item data is the bare name that choosePaper searches for; the visible text adds the size,
    // e.g. "A4（210 × 297 毫米）".
    for (const Paper& p : papers())
        m_paper->addItem(
            QStringLiteral("%1（%2 × %3 毫米）").arg(p.name).arg(p.size.width()).arg(p.size.height()),
            p.name);
    // The custom entry must stay last: paperChosen treats any index at or beyond the table size as
    // custom.
    m_paper->addItem(QStringLiteral("自定义"), QStringLiteral("自定义"));
    paperForm->addRow(QStringLiteral("纸张大小"), m_paper);
    m_width = millimetres(paperBox, 10, 5000);
    m_height = millimetres(paperBox, 10, 5000);
    auto* size = new QHBoxLayout;
    size->addWidget(new QLabel(QStringLiteral("宽"), paperBox));
    size->addWidget(m_width);
    size->addWidget(new QLabel(QStringLiteral("高"), paperBox));
    size->addWidget(m_height);
    paperForm->addRow(QString(), size);
    m_portrait = new QRadioButton(QStringLiteral("纵向"), paperBox);
    m_landscape = new QRadioButton(QStringLiteral("横向"), paperBox);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    orientation->addStretch();
    paperForm->addRow(QStringLiteral("方向"), orientation);
    layout->addWidget(paperBox);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距"), this);
    auto* grid = new QGridLayout(marginBox);
    const QStringList sides{QStringLiteral("左"), QStringLiteral("上"), QStringLiteral("右"),
                            QStringLiteral("下")};
    // Order left, top, right, bottom fixes each box's index in m_margins, which settings() and
    // marginBox rely on.
    const double values[] = {report.leftMargin, report.topMargin, report.rightMargin, report.bottomMargin};
    for (int i = 0; i < 4; ++i) {
        auto* box = millimetres(marginBox, 0, 500);
        box->setValue(values[i]);
        // Lays the four sides out two per row: i / 2 picks the row and (i % 2) * 2 the label
        // column, e.g. i = 2 (右) goes to row 1, label column 0, box column 1.
        grid->addWidget(new QLabel(sides[i], marginBox), i / 2, (i % 2) * 2);
        grid->addWidget(box, i / 2, (i % 2) * 2 + 1);
        m_margins.append(box);
    }
    layout->addWidget(marginBox);

    m_currentItemOnly = new QCheckBox(QStringLiteral("从设备列表打印时只打印当前设备"), this);
    m_currentItemOnly->setChecked(report.currentItemOnly);
    layout->addWidget(m_currentItemOnly);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ReportPageSetupDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    m_width->setValue(report.paperWidth);
    m_height->setValue(report.paperHeight);
    // A square sheet counts as portrait.
    const bool landscape = report.paperWidth > report.paperHeight;
    (landscape ? m_landscape : m_portrait)->setChecked(true);
    // The stored size is normalised to portrait before comparing with the table, so 297 × 210
    // still matches A4.
    const QSizeF portrait(std::min(report.paperWidth, report.paperHeight),
                          std::max(report.paperWidth, report.paperHeight));
    // Starts on the custom entry and switches only when a table size matches both dimensions.
    int chosen = m_paper->count() - 1;
    for (int i = 0; i < papers().size(); ++i) {
        if (qFuzzyCompare(papers()[i].size.width(), portrait.width()) &&
            qFuzzyCompare(papers()[i].size.height(), portrait.height()))
            chosen = i;
    }
    m_paper->setCurrentIndex(chosen);
    // Width and height are editable only when no standard paper matched.
    m_width->setEnabled(chosen == m_paper->count() - 1);
    m_height->setEnabled(chosen == m_paper->count() - 1);
    // Connected only after the initial values are set, so loading the template cannot run
    // paperChosen and overwrite its stored size.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &ReportPageSetupDialog::paperChosen);
    // The two radio buttons are exclusive, so every orientation change toggles the portrait
    // button; one connection covers both directions.
    connect(m_portrait, &QRadioButton::toggled, this, &ReportPageSetupDialog::orientationChosen);
}

void ReportPageSetupDialog::paperChosen() {
    const int index = m_paper->currentIndex();
    const bool custom = index >= papers().size();
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    if (custom)
        return;
    const QSizeF size = papers()[index].size;
    const bool landscape = m_landscape->isChecked();
    // Example: A3 with landscape checked sets width 420 and height 297.
    m_width->setValue(landscape ? size.height() : size.width());
    m_height->setValue(landscape ? size.width() : size.height());
}

void ReportPageSetupDialog::orientationChosen() {
    const double w = m_width->value();
    const double h = m_height->value();
    const bool landscape = m_landscape->isChecked();
    // Swaps only when the current values contradict the chosen orientation; equal width and height
    // are never swapped.
    if ((landscape && w < h) || (!landscape && w > h)) {
        m_width->setValue(h);
        m_height->setValue(w);
    }
}

void ReportPageSetupDialog::choosePaper(const QString& name) {
    // Looks up by item data, so a name must be one of the table names or "自定义"; the index change
    // runs paperChosen.
    m_paper->setCurrentIndex(m_paper->findData(name));
}

// Checking one button unchecks the other, and if the state changes orientationChosen swaps the
// size.
void ReportPageSetupDialog::setLandscape(bool landscape) {
    (landscape ? m_landscape : m_portrait)->setChecked(true);
}

ReportTemplate ReportPageSetupDialog::settings() const {
    // Starts from the stored template so anything the dialog does not edit, such as the bands, is
    // kept.
    ReportTemplate r = m_report;
    r.title = m_title->text().trimmed();
    r.paperWidth = m_width->value();
    r.paperHeight = m_height->value();
    r.leftMargin = m_margins[0]->value();
    r.topMargin = m_margins[1]->value();
    r.rightMargin = m_margins[2]->value();
    r.bottomMargin = m_margins[3]->value();
    r.currentItemOnly = m_currentItemOnly->isChecked();
    return r;
}

void ReportPageSetupDialog::accept() {
    const ReportTemplate r = settings();
    // Under 10 mm of printable width or height leaves the dialog open with a warning instead of
    // accepting.
    if (r.printableWidth() < 10 || r.printableHeight() < 10) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("页边距太大，纸上没有可打印的地方。"));
        return;
    }
    QDialog::accept();
}
