#pragma once

// What the bus test windows' tests share: a gate that records its calls, a
// scripted sender that can run code at a chosen send (to close a window
// while it waits, as a click during an IP wait would), and the program state
// each test function starts from.

#include "fakesender.h"

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

class GateRecorder
{
public:
    QList<qint16> calls;
    std::function<bool(qint16)> gate()
    {
        return [this](qint16 value) {
            calls.append(value);
            return true;
        };
    }
    int releases() const { return int(calls.count(0)); }
};

class HookedSender : public FakeSender
{
public:
    int hookAt = -1; // 1-based number of the send that runs the hook first
    std::function<void()> hook;

    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int answerLength, int tries) override
    {
        if (hook && int(sent.size()) + 1 == hookAt)
            hook();
        return FakeSender::send(destination, source, payload, answerLength, tries);
    }
};

#include "common/variables.h"
#include "link/receiveparser.h"
#include "scriptedprompter.h"
#include "testenvironment.h"

// One test's program state: scratch folders, scripted dialogs, French
// texts, the Torvik environment and a quiet link.
struct BusTestSession
{
    TestEnvironment env;
    ScriptedPrompter prompter;
    BusTestSession()
    {
        Variables::Langue = 1;
        Variables::GlobalMode = ControllerKind::Torvik;
        TorvikCOMRS485::reset();
    }
};

// The test classes of the bus test windows derive from this: each test
// function runs in a session of its own, made before it and dropped after it.
class BusTestCase : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<BusTestSession> m_session;
    ScriptedPrompter *m_prompter = nullptr;

private slots:
    void init()
    {
        m_session = std::make_unique<BusTestSession>();
        m_prompter = &m_session->prompter;
    }
    void cleanup() { m_session.reset(); }
};
