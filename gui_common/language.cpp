/*
 * Decides whether the interface is Russian and loads the translators for it. The program's own
 * translation comes first: if it fails, Qt's is not tried, so standard buttons never turn Russian
 * in an otherwise untranslated program.
 */
#include "gui_common/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorvane::gui {

bool RussianWanted() {
    const QString forced = qEnvironmentVariable("QUORVANE_LANG");
    // A variable set to nothing counts as unset, while "ru", "RU" and "ru_RU" all force Russian.
    if (!forced.isEmpty()) {
        return forced.startsWith(QLatin1String("ru"), Qt::CaseInsensitive);
    }
    return QLocale::system().language() == QLocale::Russian;
}

bool InstallRussianTranslation(QCoreApplication& app, const QString& program) {
    // Installing does not pass ownership; the application as parent keeps the translator alive.
    auto* own = new QTranslator(&app);
    if (!own->load(QStringLiteral(":/i18n/%1_ru.qm").arg(program))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's standard texts (message box buttons), where the system has them.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    return true;
}

}  // namespace quorvane::gui
