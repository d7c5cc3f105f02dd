/*
 * Builds the 自定义设置 dialog from the current session. One tab holds three decimal-place spinners and
 * an editable input-method combo; the other holds eleven caption boxes. save() copies them into
 * the session's settings list and writes it through SettingsStore. Only when that write succeeds
 * does it store the input method in the session and the config file, emit settingsChanged and
 * close with accept().
 */
#include "equipment/TfrmZDYset.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "app/SettingsStore.h"
#include "common/FormPlacement.h"
#include "common/ImeName.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmZDYset::TfrmZDYset(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_ime(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("自定义设置"));
    const Session& session = m_data.session();

    auto* explanation =
        new QLabel(QStringLiteral("客服信息中的自定义项目，根据你的需要，可以自定义字段名称 \n"
                                  "字符项1--字符项5为文本型;  数值项1--数值项3为数值型;  \n"
                                  "日期项1--日期项3为日期型"),
                   this);
    auto* tabs = new QTabWidget(this);

    auto* numbers = new QWidget(tabs);
    auto* numberForm = new QFormLayout(numbers);
    const QStringList decimalCaptions{QStringLiteral("数    量："), QStringLiteral("单    价："),
                                      QStringLiteral("金    额：")};
    for (int i = 0; i < decimalCaptions.size(); ++i) {
        auto* spin = new QSpinBox(numbers);
        spin->setRange(0, 8);
        // Stored text that is blank or not a number reads as 0, and anything above 8 is cut to 8,
        // so a stored "12" shows as 8. The constructor reads setting(12) to setting(14), while
        // save() writes list indexes 11 to 13.
        spin->setValue(std::clamp(session.setting(12 + i).trimmed().toInt(), 0, 8));
        m_decimals << spin;
        numberForm->addRow(decimalCaptions.at(i), spin);
    }
    m_ime->setEditable(true);
    // The combo starts with at most one item, the session's current name; an empty name leaves
    // both the list and the edit text blank.
    if (!session.imeName.isEmpty())
        m_ime->addItem(session.imeName);
    m_ime->setEditText(session.imeName);
    numberForm->addRow(QStringLiteral("默认中文输入法"), m_ime);
    tabs->addTab(numbers, QStringLiteral("小数位数"));

    auto* captions = new QWidget(tabs);
    auto* captionGrid = new QFormLayout(captions);
    const QStringList ordinals{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                               QStringLiteral("四"), QStringLiteral("五")};
    const QList<QPair<QString, int>> kinds{
        {QStringLiteral("字符项"), 5}, {QStringLiteral("数值项"), 3}, {QStringLiteral("日期项"), 3}};
    for (const auto& [kind, count] : kinds) {
        for (int i = 0; i < count; ++i) {
            // m_captions.size() counts the boxes already made, so the boxes read setting(1) to
            // setting(11) in the order 字符项, 数值项, 日期项. save() writes that same order back to list
            // indexes 0 to 10.
            auto* box = new QLineEdit(session.setting(int(m_captions.size()) + 1), captions);
            box->setMaxLength(255);
            m_captions << box;
            captionGrid->addRow(kind + ordinals.at(i) + QStringLiteral("："), box);
        }
    }
    tabs->addTab(captions, QStringLiteral("自定义项目"));

    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &TfrmZDYset::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    ImeName::apply(this, session.imeName);
    FormPlacement::place(this, FormPlacement::OverParent);
}

bool TfrmZDYset::save() {
    QStringList settings = m_data.session().settings();
    // Padding to SettingsStore::Count keeps the index writes below in range when the session holds
    // a shorter list.
    while (settings.size() < SettingsStore::Count)
        settings << QString();
    for (int i = 0; i < m_captions.size(); ++i)
        settings[i] = m_captions.at(i)->text();
    for (int i = 0; i < m_decimals.size(); ++i)
        settings[11 + i] = QString::number(m_decimals.at(i)->value());
    // A failed write returns before the session, the config file or any listener is touched, and
    // the dialog stays open.
    if (!SettingsStore(m_data.services()).save(settings))
        return false;
    m_data.session().imeName = m_ime->currentText().trimmed();
    // A failed config write only warns: the settings already saved stand, the signal is still
    // emitted and the dialog still accepts.
    if (!m_data.config().setValue(QStringLiteral("Config"), QStringLiteral("CurImeName"),
                                  m_data.session().imeName))
        m_data.messages().warn(QStringLiteral("无法保存设置文件：") + m_data.folder().configFile());
    Q_EMIT settingsChanged();
    m_data.messages().inform(QStringLiteral("当前软件设置更改成功！"));
    accept();
    return true;
}
