/*
 * Finds an exported C function in a module library by trying each folder in turn. folders() gives
 * the order that resolve() searches. The first folder whose module loads and exports the symbol
 * wins. The first failure met is kept to explain a null result.
 */
#include "link/modulelibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace ModuleLibrary {

QStringList folders()
{
    const QDir program(QCoreApplication::applicationDirPath());
    // filePath leaves an absolute module folder as it stands and joins a relative one to the
    // program's folder; cleanPath then folds any "..".
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(QUARNEL_MODULE_FOLDER)))};
}

QFunctionPointer resolve(const QString &name, const char *symbol, const QStringList &folders, QString *whyNot)
{
    QString failure; // the first module found that would not serve
    for (const QString &folder : folders) {
        // Kept loaded: the library object going out of scope leaves it so.
        QLibrary library(QDir(folder).filePath(name));
        if (library.load()) {
            if (const QFunctionPointer function = library.resolve(symbol))
                return function;
            if (failure.isEmpty())
                failure = library.fileName() + QStringLiteral(" has no function ") + QLatin1String(symbol);
            // A module without the symbol is unloaded again; only the one that serves stays
            // loaded.
            library.unload();
        } else if (failure.isEmpty() && !QDir(folder).entryList({name + QStringLiteral(".*")}, QDir::Files).isEmpty()) {
            failure = library.errorString();
        }
    }
    if (whyNot) {
        *whyNot = !failure.isEmpty() ? failure
                                     : name + QStringLiteral(" was not found in ")
                                           + (folders.isEmpty() ? QStringLiteral("any folder")
                                                                : folders.join(QStringLiteral(", ")));
    }
    return nullptr;
}

} // namespace ModuleLibrary
