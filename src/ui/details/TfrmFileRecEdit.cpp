/*
 * Edits one document row. The constructor lays the date, type, name, manager, place, content and
 * memo boxes on the detail grid, binds each to a column and then calls finishDetailForm. The
 * browse button fills the place and name boxes from a chosen file. The open button hands the place
 * text to m_open, which by default is openWithPlatform, and reports when nothing opened it. The
 * file chooser and the opener are function members, so both can be replaced.
 */
#include "details/TfrmFileRecEdit.h"

#include "app/DataModule.h"
#include "app/Messages.h"
#include "common/FilledComboBox.h"
#include "common/FormCells.h"

#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {

bool openWithPlatform(const QString& target) {
    if (QFileInfo::exists(target))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(target));
    // Only a text that names its scheme is a web or mail address; a place such as "档案室" is neither.
    const QUrl url(target, QUrl::StrictMode);
    // A one-letter scheme is refused. So a missing path such as "D:/docs/a.xls", whose scheme
    // would read as the drive letter, is not opened as an address.
    return url.isValid() && url.scheme().size() > 1 && QDesktopServices::openUrl(url);
}

QPlainTextEdit* makeMemoBox(QWidget* parent) {
    auto* box = new QPlainTextEdit(parent);
    box->setTabChangesFocus(true);
    return box;
}

} // namespace

TfrmFileRecEdit::TfrmFileRecEdit(DataModule& dataModule, RecordCursor* list, qint64 mainId,
                                 const QString& summary, QWidget* parent)
    : DetailEditForm(dataModule, list, mainId, summary, DetailKind::documents(),
                     {QStringLiteral("设备文档信息编辑"), QStringLiteral("设备文档信息 - 新增"),
                      QStringLiteral("设备文档信息 - 修改")},
                     parent),
      m_chooseFile(&FileDialogs::openFile), m_open(&openWithPlatform) {
    QWidget* area = fieldArea();
    // Each type or manager box gets its own filler lambda, which holds the code kind and asks the
    // store for that kind's choices.
    const auto codeList = [this](const QString& kind) {
        return [this, kind](QStringList& items) { store().fillChoices(kind, items); };
    };

    m_date = new QDateEdit(area);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    addField(0, 0, QStringLiteral("文档日期："), m_date);
    m_type = new FilledComboBox(codeList(QStringLiteral("filetype")), area);
    addField(0, 1, QStringLiteral("文档类型："), m_type);
    m_name = new QLineEdit(area);
    addField(1, 0, QStringLiteral("文档名称："), m_name);
    m_emp = new FilledComboBox(codeList(QStringLiteral("useemp")), area);
    addField(1, 1, QStringLiteral("管理人员："), m_emp);

    m_address = new QLineEdit(area);
    m_browse = FormCells::pickButton(QStringLiteral("请选择excel源文件"), area);
    m_openButton = new QPushButton(QStringLiteral("打开"), area);
    // The open button takes no focus, so Tab moves from the place box past it.
    m_openButton->setFocusPolicy(Qt::NoFocus);
    addField(2, 0, QStringLiteral("存放位置："), FormCells::joined(m_address, {m_browse, m_openButton}, area),
             m_address, 4);

    m_content = makeMemoBox(area);
    addField(3, 0, QStringLiteral("文档内容："), m_content, nullptr, 4);
    m_memo = makeMemoBox(area);
    addField(4, 0, QStringLiteral("备注信息："), m_memo, nullptr, 4);
    // When the form grows, the content row takes three parts of the extra height and the memo row
    // takes two.
    fieldGrid()->setRowStretch(3, 3);
    fieldGrid()->setRowStretch(4, 2);
    m_name->setMinimumWidth(180);

    connect(m_browse, &QToolButton::clicked, this, &TfrmFileRecEdit::browse);
    connect(m_openButton, &QPushButton::clicked, this, &TfrmFileRecEdit::openDocument);
    bind(QStringLiteral("F_FileDate"), m_date);
    bind(QStringLiteral("F_FileType"), m_type);
    bind(QStringLiteral("F_empName"), m_emp);
    bind(QStringLiteral("F_FileName"), m_name);
    bind(QStringLiteral("F_address"), m_address);
    bind(QStringLiteral("F_memo1"), m_content);
    bind(QStringLiteral("F_memo2"), m_memo);
    finishDetailForm();
    resize(780, 400);
}

void TfrmFileRecEdit::browse() {
    const QString file =
        m_chooseFile(this, QStringLiteral("请选择excel源文件"), QStringLiteral("所有文件 (*)"));
    if (file.isEmpty())
        return;
    // Both boxes are overwritten. For example, choosing "C:/docs/plan.xlsx" puts
    // "C:\docs\plan.xlsx" in the place box on Windows and "plan.xlsx", extension kept, in the name
    // box.
    m_address->setText(QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()));
    m_name->setText(QFileInfo(file).fileName());
}

void TfrmFileRecEdit::openDocument() {
    const QString target = m_address->text().trimmed();
    // An empty place does nothing and says nothing; only a failed open shows the message.
    if (!target.isEmpty() && !m_open(target))
        data().messages().inform(noProgramText(target));
}

QString TfrmFileRecEdit::noProgramText(const QString& target) {
    return QStringLiteral("系统中没有可以打开“%1”的程序！").arg(target);
}

QWidget* TfrmFileRecEdit::firstBox() const {
    return m_date;
}

QWidget* TfrmFileRecEdit::requiredBox() const {
    return m_name;
}
