/*
 * Loads libzip once at run time and fills a ZipLibrary table with every function
 * QUARNEL_ZIP_FUNCTIONS names, so callers reach libzip only through ZipLibrary::get. The outcome
 * of the single attempt, the table or the reason it failed, is held in a function-local static, so
 * a failure is never retried.
 */
#include "common/ziplibrary.h"

#include <QLibrary>

namespace {

// The interface version the header describes: libzip.so.4 on Linux.
constexpr int InterfaceVersion = 4;

struct Loaded
{
    ZipLibrary functions;
    bool ok = false;
    QString why;
};

Loaded load()
{
    Loaded loaded;
    // Kept loaded for the program's life: the functions are used at every
    // close and open.
    QLibrary library(QStringLiteral("zip"), InterfaceVersion);
    if (!library.load()) {
        loaded.why = QStringLiteral("The zip library could not be loaded: %1").arg(library.errorString());
        return loaded;
    }
    QStringList missing;
// Each name is resolved as a symbol and cast to the type of libzip's header declaration; a null
// result is only recorded, so one failed load reports every missing name at once.
#define QUARNEL_ZIP_RESOLVE(name)                                                                                      \
    loaded.functions.name = reinterpret_cast<decltype(&::name)>(library.resolve(#name));                               \
    if (!loaded.functions.name)                                                                                        \
        missing << QStringLiteral(#name);
    QUARNEL_ZIP_FUNCTIONS(QUARNEL_ZIP_RESOLVE)
#undef QUARNEL_ZIP_RESOLVE
    if (!missing.isEmpty()) {
        loaded.why = QStringLiteral("The zip library %1 lacks %2").arg(library.fileName(), missing.join(QStringLiteral(", ")));
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const ZipLibrary *ZipLibrary::get(QString *why)
{
    // Initialised on the first call only, thread-safely by C++ rules; later calls just read it.
    static const Loaded loaded = load();
    if (!loaded.ok) {
        if (why)
            *why = loaded.why;
        return nullptr;
    }
    return &loaded.functions;
}
