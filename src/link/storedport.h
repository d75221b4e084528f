#pragma once

#include <QString>

// The serial port number kept in the settings store (application Sebrin,
// Communication\Port) as decimal text: the port the link opens at start-up
// and the one the port windows fall back on when no single adapter is found.
namespace Link {

// The stored port as a 16-bit number. A missing entry reads as
// defaultText; a text that is no whole number (an empty one included)
// raises the type-mismatch error, and one outside the 16-bit range the
// overflow error, as every number read from the store does.
qint16 readStoredPort(const QString &defaultText = QString());

// Whether the store holds a port at all.
bool hasStoredPort();

// Stores port as the port to use from now on.
void writeStoredPort(qint16 port);

} // namespace Link
