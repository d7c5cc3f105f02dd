/*
 * Lays out a single-line box with its label and an optional pick button above 确定 and 取消, and runs
 * it modally through enterCaption(). The pick button calls pick(), which opens the chooser and
 * puts the chosen path into the box. accept() checks the box before letting the dialog close.
 */
#include "codes/EnterCaptionDialog.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "codes/TreeCodeWindow.h"
#include "common/FormPlacement.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

EnterCaptionDialog::EnterCaptionDialog(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_edit(new QLineEdit(this)), m_pick(new QToolButton(this)) {
    m_edit->setObjectName(QStringLiteral("edtCurValue"));
    m_pick->setObjectName(QStringLiteral("sbtype"));
    m_pick->setText(QStringLiteral("..."));
    m_pick->setToolTip(QStringLiteral("选择"));
    // Hidden until the caller calls setPickVisible(true).
    m_pick->setVisible(false);
    connect(m_pick, &QToolButton::clicked, this, &EnterCaptionDialog::pick);

    auto* label = new QLabel(QStringLiteral("节点名称"), this);
    label->setBuddy(m_edit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_pick);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &EnterCaptionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setMinimumWidth(360);

    // By default the pick button opens the tree code window's chooser over this dialog;
    // setChooser() replaces it.
    m_chooser = [this](TreeCodeKind kind, const QString& current) {
        return TreeCodeWindow::choose(m_data, kind, current, this);
    };
}

QString EnterCaptionDialog::enterCaption(const QString& title) {
    setWindowTitle(title);
    FormPlacement::place(this, FormPlacement::OverParent);
    m_edit->selectAll();
    m_edit->setFocus();
    // Cancelling gives an empty string. A caller can tell it from 确定, because accept() never lets
    // a name through that is blank after trimming.
    return exec() == QDialog::Accepted ? text() : QString();
}

QString EnterCaptionDialog::text() const {
    return m_edit->text();
}

void EnterCaptionDialog::setText(const QString& text) {
    m_edit->setText(text);
}

void EnterCaptionDialog::setPickVisible(bool visible) {
    m_pick->setVisible(visible);
}

bool EnterCaptionDialog::isPickVisible() const {
    // Reads the explicit hidden state rather than isVisible(), so the answer is right even before
    // the dialog itself is shown.
    return !m_pick->isHidden();
}

void EnterCaptionDialog::pick() {
    // The tree to pick from is chosen by comparing the window title with the equipment-type
    // caption; any other title picks from the departments.
    const TreeCodeKind kind(windowTitle() == TreeCodeKind(TreeCodeKind::EquipmentType).caption()
                                ? TreeCodeKind::EquipmentType
                                : TreeCodeKind::Department);
    setText(m_chooser(kind, text()));
}

void EnterCaptionDialog::accept() {
    // A refused name keeps the dialog open with the focus back in the box.
    if (text().trimmed().isEmpty()) {
        m_data.messages().inform(QStringLiteral("部门名称不能为空！"));
        m_edit->setFocus();
        return;
    }
    QDialog::accept();
}
