// A module that loads but does not make the IP link's socket: the link
// must say so rather than use it.

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int quarnelTestModuleAnswer()
{
    return 42;
}
