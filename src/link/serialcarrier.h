#pragma once

#include "link/carrier.h"

#include <QObject>
#include <QSerialPort>

// The serial carrier: a QSerialPort on one of the numbered ports, at
// "19200,N,8,1". What the link needs of a serial line: a port
// number that is changed only while the port is closed, an open state, an
// output, the count and content of waiting input, and a receive event.
class SerialCarrier : public QObject, public Link::Carrier
{
    Q_OBJECT
public:
    // The transport's waits on the serial bus, which tests shorten: the
    // acknowledgement wait, the data-answer wait of every try, and the
    // window in which a polling Torvik must invite the PC to send.
    struct Timing
    {
        int acknowledgementMs = 500;
        int dataMs = 2000;
        int pollWindowMs = 2000;
    };
    static void setTiming(const Timing &timing);
    static Timing timing();

    explicit SerialCarrier(QObject *parent = nullptr);
    ~SerialCarrier() override;

    // Kinds of the receive event (the numbers installers know from logs).
    enum CommEvent { EvReceive = 2, EvOverflow = 1008 };

    int portNumber() const { return m_portNumber; }
    // AppError 8002 for a number outside 1..16, 8005 while the port is open.
    void setPortNumber(int number);
    // Speed, parity, data and stop bits as "19200,N,8,1"; AppError 380 for a
    // text it cannot apply.
    void setSettings(const QString &settings);
    QString settings() const { return m_settings; }
    int inBufferCount() const;
    int inputBufferSize() const { return m_inputBufferSize; }
    QSerialPort &port() { return m_port; }

    // Link::Carrier
    LinkKind kind() const override { return LinkKind::Usb; }
    bool isOpen() const override;
    bool open() override;
    void close() override;
    bool write(const QByteArray &frame) override;
    QByteArray takeReceived() override;
    bool waitForReceived(int msecs) override;
    bool waitRunsEvents() const override { return false; }
    void clearInput() override;
    int acknowledgementWaitMs() const override;
    int dataWaitMs(int) const override;
    int pollWindowMs() const override;
    int forcedTries() const override { return 0; }
    bool torvikPollsBeforeSend() const override { return true; }
    bool warnsWhenClosed() const override { return true; }
    bool tracesRetries() const override { return false; }

signals:
    // The receive event: data waiting, or the input overflowed.
    void commEvent(int kind);

private:
    void onError(QSerialPort::SerialPortError error);
    void onReadyRead();
    void applyLineSettings();
    void closeIfFailed();
    bool waitRunningWindowEvents(int msecs);

    QSerialPort m_port;
    int m_portNumber = 15;
    QString m_settings = QStringLiteral("19200,N,8,1");
    int m_inputBufferSize = 16000;
    bool m_failed = false;
};
