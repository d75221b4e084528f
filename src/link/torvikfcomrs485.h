#pragma once

#include "link/serialcarrier.h"

#include <QObject>

// The hidden host of the serial carrier. It is loaded once at start-up by
// ConfigCom and stays loaded until the program ends; while it is loaded
// its carrier is the one the transport uses for the link kind "USB".
class TorvikFComRS485 : public QObject
{
    Q_OBJECT
public:
    // The loaded host, or nullptr.
    static TorvikFComRS485 *instance();
    // Loads the host when it is not loaded (its load steps raise AppError
    // when the stored port is not a number or is refused; the host then
    // stays unloaded).
    static TorvikFComRS485 &load();
    static void unload();

    SerialCarrier &MSComm1() { return m_comm; }

    // The receive event.
    void MSComm1_OnComm(int event);

    // "Send Log Off" to the address in text1; the button is enabled again
    // unless the result is "NOK". Returns whether it is enabled.
    bool Command5_Click(const QString &text1);

private:
    TorvikFComRS485();
    ~TorvikFComRS485() override;
    void loadSteps();

    SerialCarrier m_comm;
};

// Sets the serial link up at start-up and after a port change: refreshes
// PortCom from the settings and loads the host. A stored port the carrier
// refuses makes it ask for another one. Returns false when the user gave
// no port: the program must then end.
bool ConfigCom();

// The device behind the carrier's port number is the one of
// Link::portDeviceName(); this opens the port the way every caller does
// it: close it when open, set the number to PortCom, open it. Returns
// whether it is open.
bool reopenSerialPort();
