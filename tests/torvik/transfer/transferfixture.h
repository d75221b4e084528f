#pragma once

// What the transfer tests share: a customer file made from the shipped
// template and filled as a full installation, a recorder of the progress
// window, and a scripted controller behind the command builders.

#include "common/writeprogress.h"
#include "link/carrier.h"
#include "link/framesender.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TestEnvironment;

namespace TransferFixture {

// The program as a transfer finds it in a Torvik session: French
// interface, controller kind Torvik, clock chip and serial number not read.
void startTorvikSession();

// A working customer database copied from the shipped template.
QString createCustomerFile(const TestEnvironment &env, const QString &name = QStringLiteral("Client"));

// Every table the transfer sends filled with values of their own: 254
// programmed steps, groups and conditions, relay masks touching all 16
// modules, 16 outputs, users 1 to 12, 40 messages per language (a few
// Null), the identity row, the 14 terminals and the step links. Every
// to-write flag is 1.
void fillFullInstallation(const QString &database);
// Every to-write flag of every table to 0 (as after a transfer).
void clearAllFlags(const QString &database);

QVariant scalar(const QString &database, const QString &sql, const QVariantList &values = {});
void exec(const QString &database, const QString &sql, const QVariantList &values = {});
// Rows of a query as column name -> value.
QList<QMap<QString, QVariant>> rows(const QString &database, const QString &sql);
// Keys of the rows of table whose Twr is 1, ascending.
QList<int> flagged(const QString &database, const QString &table, const QString &key);

} // namespace TransferFixture

// Time that moves only by the pauses the link asks for, which it counts.
class PauseClock : public Link::Clock
{
public:
    qint64 nowMs() const override { return m_now; }
    void sleepMs(int ms) override
    {
        pauses << ms;
        m_now += ms;
    }
    QList<int> pauses;

private:
    qint64 m_now = 0;
};

// Records what the transfer asked of its progress window.
class RecordingProgress : public WriteProgress
{
public:
    bool isShown() const override { return shown; }
    void show() override
    {
        shown = true;
        ++shows;
    }
    void setStep(const QString &text) override { steps << text; }
    void setPercent(int percent) override { percents << percent; }
    void close() override
    {
        shown = false;
        ++closes;
    }

    bool shown = false;
    int shows = 0;
    int closes = 0;
    QStringList steps;
    QList<int> percents;
};

// A Torvik and its relay-group unit as scripted answers: every write is
// acknowledged, every read answered, unless a rule says otherwise. Records
// every payload.
class ScriptedController : public FrameSender
{
public:
    struct Sent
    {
        quint8 destination;
        QByteArray payload;
        quint8 command() const { return payload.isEmpty() ? 0 : quint8(payload.at(0)); }
    };

    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength, int tries) override;

    // The n-th frame (from 1) carrying command to destination goes
    // unanswered ("NOK").
    void failAt(quint8 destination, quint8 command, int n);
    // Called with each frame before it is answered (may throw).
    std::function<void(const Sent &)> onSend;

    quint8 jumper = 0;
    quint8 state = 0;
    QByteArray serialNumber = "TVK-TEST-0000000000000001";
    QByteArray identity = QByteArray(1, '\x01') + "REF001" + QByteArray("3.20", 4) + "Torvik test     ";

    QList<Sent> sent;
    QList<quint8> commands(quint8 destination = 1) const;
    QList<Sent> withCommand(quint8 destination, quint8 command) const;

private:
    struct Failure
    {
        quint8 destination, command;
        int n;
    };
    QList<Failure> m_failures;
    QMap<QPair<quint8, quint8>, int> m_counts;
};
