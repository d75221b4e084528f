/*
 * Swaps Qt's own translation catalogue for one that matches the program's language number. load
 * removes and destroys any translator installed before, maps the number to a locale name, and
 * installs a new translator loaded from Qt's translation folder. A static owner keeps the
 * translator alive while the application uses it.
 */
#include "common/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace QtTranslations {

namespace {

std::unique_ptr<QTranslator> &installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString localeName(qint16 langue)
{
    switch (langue) {
    case 1:
        return QStringLiteral("fr");
    case 2:
        return QStringLiteral("en");
    case 3:
        return QStringLiteral("de");
    case 4:
        return QStringLiteral("nl");
    default:
        return {};
    }
}

bool load(qint16 langue)
{
    // The old translator is removed first, so a failed load leaves Qt's English texts rather than
    // the previous language.
    if (installed()) {
        QCoreApplication::removeTranslator(installed().get());
        installed().reset();
    }
    const QString name = localeName(langue);
    // Without an application object there is nothing to install into.
    if (name.isEmpty() || !QCoreApplication::instance())
        return false;
    auto translator = std::make_unique<QTranslator>();
    // "qt_<lang>" gathers the modules' catalogues (qtbase, ...).
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For example, langue 3 tries qt_de first and falls back to qtbase_de.
    if (!translator->load(QStringLiteral("qt_") + name, folder)
        && !translator->load(QStringLiteral("qtbase_") + name, folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed() = std::move(translator);
    return true;
}

} // namespace QtTranslations
