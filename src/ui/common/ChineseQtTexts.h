#pragma once

// Qt's own texts in Chinese whatever the machine's language: the buttons and labels of the file,
// print and colour dialogs, the text boxes' pop-up menus and the calendars read as a Chinese user
// expects (确定 / 取消 / 打开 / 文件名, 一月 ...).
namespace ChineseQtTexts {

// Makes Chinese (China) the default locale and installs Qt's Chinese translations into the running
// application; false when the translations cannot be found (Qt's texts then stay English).
bool install();

} // namespace ChineseQtTexts
