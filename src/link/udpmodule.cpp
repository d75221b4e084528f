/*
 * Makes IP sockets through a factory function that is resolved from the quarnel_udp module on
 * first use and then cached. setFolders replaces the search folders and drops the cached function,
 * so the next call resolves it again.
 */
#include "link/udpmodule.h"

#include "link/modulelibrary.h"

namespace UdpModule {

namespace {

QStringList &folderOverride()
{
    static QStringList folders;
    return folders;
}

// Found once, then kept: the module stays loaded.
CreateFunction &found()
{
    static CreateFunction create = nullptr;
    return create;
}

} // namespace

std::unique_ptr<DatagramSocket> createSocket(DatagramSocket::Listener *listener, QString *whyNot)
{
    // A failed lookup caches nothing, so each later call tries again and fills whyNot anew.
    if (!found()) {
        const QStringList folders = folderOverride().isEmpty() ? ModuleLibrary::folders() : folderOverride();
        found() = reinterpret_cast<CreateFunction>(ModuleLibrary::resolve(
            QStringLiteral("quarnel_udp"), "quarnelCreateDatagramSocket", folders, whyNot));
    }
    return std::unique_ptr<DatagramSocket>(found() ? found()(listener) : nullptr);
}

void setFolders(const QStringList &folders)
{
    folderOverride() = folders;
    found() = nullptr;
}

} // namespace UdpModule
