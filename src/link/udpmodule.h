#pragma once

#include "link/datagramsocket.h"

#include <QString>
#include <QStringList>

#include <memory>

// The IP link's socket lives in a module of its own (quarnel_udp, see
// datagramsocket.h), loaded on the first IP use.
namespace UdpModule {

using CreateFunction = DatagramSocket *(*)(DatagramSocket::Listener *listener);

// A new socket that tells listener what happens to it; nullptr when the
// module cannot be loaded, *whyNot then says why.
std::unique_ptr<DatagramSocket> createSocket(DatagramSocket::Listener *listener, QString *whyNot);

// The folders searched for the module in place of ModuleLibrary::folders()
// (tests); an empty list restores those.
void setFolders(const QStringList &folders);

} // namespace UdpModule
