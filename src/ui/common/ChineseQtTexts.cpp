/*
 * Makes Chinese (China) the default locale, then tries each translation folder in turn and keeps
 * the first qtbase translator that both loads and installs.
 */
#include "common/ChineseQtTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool ChineseQtTexts::install() {
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's installed translations, else a "translations" folder beside the executable (a copied
    // installation).
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
    for (const QString& folder : folders) {
        // Parented to the application object, so an installed translator lives as long as the
        // application does.
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
        // Discarded when this folder has no usable file, before the next folder is tried.
        delete translator;
    }
    return false;
}
