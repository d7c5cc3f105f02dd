#pragma once

#include "app/CompanyInfo.h"

#include <QDialog>

#include <functional>

class DataModule;
class QLineEdit;
class QPlainTextEdit;
class QUrl;

// "公司信息": the organisation's details on two pages ("主要资料", "其他资料"); "重填" empties the boxes,
// "修改" reads the stored details again, "保存" writes them. A double click on the homepage opens it in
// the browser, one on the e-mail address starts a mail to it, each only when it is such an address.
class TFrmUserInfo : public QDialog {
    Q_OBJECT

public:
    explicit TFrmUserInfo(DataModule& dataModule, QWidget* parent = nullptr);

    // The boxes by their caption without the colon ("公司名称", "主页", ...).
    QLineEdit* box(const QString& caption) const;
    QPlainTextEdit* profileBox() const { return m_profile; }
    CompanyInfo shown() const;

    // The window's commands, as its buttons and double clicks run them.
    void reload();
    void refill();
    bool save();
    bool openHomepage();
    bool openEmail();

    // Opens an address with the system's handler; replaceable for tests.
    std::function<bool(const QUrl&)> openUrl;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showInfo(const CompanyInfo& info);

    DataModule& m_data;
    QList<QPair<QString, QLineEdit*>> m_boxes;
    QPlainTextEdit* m_profile;
    QString m_backupFolder;
};
