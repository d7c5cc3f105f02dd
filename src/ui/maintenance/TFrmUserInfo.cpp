/*
 * Shows the stored company details in line edits spread over two tabs, plus a multi-line profile
 * box, and writes them back through CompanyInfoStore. Each line edit is recorded in m_boxes
 * together with its caption, in creation order; showInfo() fills the boxes by that order, while
 * shown() and the double-click handlers look them up by caption. The backup folder never appears
 * on a page but is carried in m_backupFolder from load to save, and save() makes sure that folder
 * exists before writing.
 */
#include "maintenance/TFrmUserInfo.h"

#include "app/CompanyInfoStore.h"
#include "app/ContactLinks.h"
#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/EditDialogKeys.h"
#include "common/FormPlacement.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

TFrmUserInfo::TFrmUserInfo(DataModule& dataModule, QWidget* parent)
    : QDialog(parent), m_data(dataModule), m_profile(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("公司信息"));
    // This default opens the address with the desktop handler; tests can replace openUrl.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    auto* tabs = new QTabWidget(this);
    const auto page = [&](const QString& title, const QStringList& captions) {
        auto* widget = new QWidget(tabs);
        auto* form = new QFormLayout(widget);
        for (const QString& caption : captions) {
            auto* edit = new QLineEdit(widget);
            // The order of appends is the order showInfo() relies on: seven boxes on the first
            // page, then 注册法人 as the eighth.
            m_boxes.append({caption, edit});
            form->addRow(caption + QStringLiteral("："), edit);
        }
        tabs->addTab(widget, title);
        return form;
    };
    page(QStringLiteral("主要资料"),
         {QStringLiteral("公司名称"), QStringLiteral("联系地址"), QStringLiteral("负责人"),
          QStringLiteral("联系电话"), QStringLiteral("手机"), QStringLiteral("主页"),
          QStringLiteral("电子邮箱")});
    QFormLayout* other = page(QStringLiteral("其他资料"), {QStringLiteral("注册法人")});
    // The profile box was created with the dialog as parent and is moved onto the second page
    // before being added to its form.
    m_profile->setParent(other->parentWidget());
    other->addRow(QStringLiteral("公司简介："), m_profile);
    // The dialog filters these two boxes' events in order to catch double clicks on them.
    box(QStringLiteral("主页"))->installEventFilter(this);
    box(QStringLiteral("电子邮箱"))->installEventFilter(this);
    box(QStringLiteral("主页"))->setToolTip(QStringLiteral("双击打开主页"));
    box(QStringLiteral("电子邮箱"))->setToolTip(QStringLiteral("双击发送电子邮件"));

    auto* refillButton = new QPushButton(QStringLiteral("重填"), this);
    auto* modifyButton = new QPushButton(QStringLiteral("修改"), this);
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    auto* closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(refillButton);
    buttons->addWidget(modifyButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addLayout(buttons);
    connect(refillButton, &QPushButton::clicked, this, &TFrmUserInfo::refill);
    connect(modifyButton, &QPushButton::clicked, this, &TFrmUserInfo::reload);
    connect(saveButton, &QPushButton::clicked, this, &TFrmUserInfo::save);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    new EditDialogKeys(
        this, [this] { save(); }, [this] { reject(); });

    // If nothing is stored, load() gives no value, and the boxes and m_backupFolder stay empty.
    reload();
    resize(480, 360);
    FormPlacement::place(this, FormPlacement::OverParent);
}

QLineEdit* TFrmUserInfo::box(const QString& caption) const {
    for (const auto& [name, edit] : m_boxes) {
        if (name == caption)
            return edit;
    }
    // Returns null for a caption that was never created; every caller in this window passes one of
    // the constructor's captions.
    return nullptr;
}

void TFrmUserInfo::showInfo(const CompanyInfo& info) {
    const QStringList values{info.name,   info.address,  info.manager, info.phone,
                             info.mobile, info.homepage, info.email,   info.legalPerson};
    // values.value(i) gives an empty text for any index beyond the eight listed, so an extra box
    // would simply be cleared.
    for (int i = 0; i < m_boxes.size(); ++i)
        m_boxes.at(i).second->setText(values.value(i));
    m_profile->setPlainText(info.profile);
    // This keeps the hidden backup folder so that shown() can hand it on to save().
    m_backupFolder = info.backupFolder;
}

CompanyInfo TFrmUserInfo::shown() const {
    // The boxes are read by caption, so changing the order of the pages does not change which
    // field gets which text.
    const auto text = [this](const QString& caption) { return box(caption)->text(); };
    return {text(QStringLiteral("公司名称")), text(QStringLiteral("联系地址")),
            text(QStringLiteral("负责人")),   text(QStringLiteral("联系电话")),
            text(QStringLiteral("手机")),     text(QStringLiteral("主页")),
            text(QStringLiteral("电子邮箱")), m_backupFolder,
            text(QStringLiteral("注册法人")), m_profile->toPlainText()};
}

void TFrmUserInfo::reload() {
    // Typed changes are discarded only when a stored record exists; otherwise the boxes keep what
    // they show.
    if (const std::optional<CompanyInfo> info = CompanyInfoStore(m_data.services()).load())
        showInfo(*info);
}

void TFrmUserInfo::refill() {
    // The backup folder is not on the pages: emptying the boxes leaves it as it is.
    CompanyInfo empty;
    empty.backupFolder = m_backupFolder;
    showInfo(empty);
}

bool TFrmUserInfo::save() {
    // An empty resolved path skips the folder check entirely and saves straight away.
    const QString folder = QDir::toNativeSeparators(m_data.folder().backupFolder(m_backupFolder.trimmed()));
    if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
        if (!m_data.messages().ask(QStringLiteral("当前目录") + folder +
                                   QStringLiteral(" 不存在，是否创建！")))
            return false;
        if (!QDir().mkpath(folder)) {
            m_data.messages().error(QStringLiteral("目录") + folder +
                                    QStringLiteral("创建失败,请检测路径是否合法!"));
            return false;
        }
    }
    // The dialog stays open whatever the result; the store's result is returned as it comes.
    return CompanyInfoStore(m_data.services()).save(shown());
}

bool TFrmUserInfo::openHomepage() {
    const QUrl url = ContactLinks::homepage(box(QStringLiteral("主页"))->text());
    // An invalid address returns false without calling openUrl, thanks to the short-circuit.
    return url.isValid() && openUrl(url);
}

bool TFrmUserInfo::openEmail() {
    const QUrl url = ContactLinks::mail(box(QStringLiteral("电子邮箱"))->text());
    return url.isValid() && openUrl(url);
}

bool TFrmUserInfo::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == box(QStringLiteral("主页")))
            openHomepage();
        else if (watched == box(QStringLiteral("电子邮箱")))
            openEmail();
    }
    // Returning the base result lets the box still receive the double click itself, for example to
    // select a word.
    return QDialog::eventFilter(watched, event);
}
