/*
 * Checks that, after ChineseQtTexts::install under an English default locale, Qt's own file
 * dialog, message box buttons, line-edit context menu and calendar show Chinese texts.
 * initTestCase must run first, since it sets the English locale and the install that each check
 * depends on. The helpers gather label and button texts without mnemonic markers, look for a
 * substring among them, and save pictures when TRSETS_GRAB_DIR is set.
 */
#include "common/ChineseQtTexts.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// Qt's own dialogs, menus and calendars speak Chinese on a machine of any language.
class TestChineseQtTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dialogsMenusAndCalendarsAreChinese();
};

namespace {

// The texts of the widget's labels and buttons, mnemonics removed.
QStringList textsIn(const QWidget& widget) {
    QStringList texts;
    for (const QLabel* label : widget.findChildren<QLabel*>())
        texts << label->text().remove(QLatin1Char('&'));
    for (const QAbstractButton* button : widget.findChildren<QAbstractButton*>())
        texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

// Substring match, so a label holding extra text around the expected word still counts.
bool holds(const QStringList& texts, const QString& part) {
    return std::any_of(texts.cbegin(), texts.cend(), [&](const QString& t) { return t.contains(part); });
}

// Does nothing unless TRSETS_GRAB_DIR is set; shows the widget and waits 100 ms so it is painted
// before the grab. A failed QVERIFY here ends only this helper.
void grab(QWidget& widget, const QString& name) {
    const QString out = qEnvironmentVariable("TRSETS_GRAB_DIR");
    if (out.isEmpty())
        return;
    QDir().mkpath(out);
    widget.show();
    QTest::qWait(100);
    QVERIFY(widget.grab().save(QDir(out).filePath(name)));
}

} // namespace

void TestChineseQtTexts::initTestCase() {
    // The test runs under an English locale, as a machine set to English would.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // install must succeed, and must switch the default locale, as the first check of the next
    // test shows.
    QVERIFY(ChineseQtTexts::install());
}

void TestChineseQtTexts::dialogsMenusAndCalendarsAreChinese() {
    // Install replaced the English default set in initTestCase.
    QCOMPARE(QLocale().language(), QLocale::Chinese);

    QFileDialog files(nullptr, QStringLiteral("载入"), QDir::tempPath(),
                      QStringLiteral("图片文件(*.jpg *.jpeg *.png *.bmp *.gif)"));
    // Qt's own dialog widgets are used, so their labels and buttons can be found as children.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList fileTexts = textsIn(files);
    for (const QString& expected : {QStringLiteral("打开"), QStringLiteral("取消"), QStringLiteral("文件名")})
        QVERIFY2(holds(fileTexts, expected),
                 qPrintable(expected + QStringLiteral(" | ") + fileTexts.join(u'|')));
    grab(files, QStringLiteral("file-dialog.png"));

    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("问题"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("确定"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("取消"));

    QLineEdit edit;
    // createStandardContextMenu returns a menu the caller owns, so unique_ptr deletes it.
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList actions;
    for (const QAction* action : menu->actions())
        actions << action->text().remove(QLatin1Char('&'));
    QVERIFY2(holds(actions, QStringLiteral("复制")) && holds(actions, QStringLiteral("粘贴")),
             qPrintable(actions.join(u'|')));

    QCalendarWidget calendar;
    // A fixed selected date fixes the shown month, so the month-name check below has a known
    // value.
    calendar.setSelectedDate(QDate(2026, 1, 15));
    QCOMPARE(calendar.locale().language(), QLocale::Chinese);
    QVERIFY2(holds(textsIn(calendar), QStringLiteral("一月")), qPrintable(textsIn(calendar).join(u'|')));
    grab(calendar, QStringLiteral("calendar.png"));
}

QTEST_MAIN(TestChineseQtTexts)
#include "tst_chineseqttexts.moc"
