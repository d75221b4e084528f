#pragma once

#include <QObject>

// Whether an exchange runs that reads rows of the customer file, sends them
// and then clears their to-write flags (the programming transfer). While it
// runs, nothing else may write the customer file or drive the bus: the
// windows that could are locked (see common/forms/transferlock.h) and get
// their state back when it ends.
//
// The exchange holds a Scope for its whole length; scopes nest, and the
// state changes only when the first begins and the last ends.
class TransferRunning : public QObject
{
    Q_OBJECT

public:
    static TransferRunning &instance();
    static bool active();

    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };

signals:
    // True when the first scope begins, false when the last one ends.
    void changed(bool running);

private:
    TransferRunning() = default;
    int m_depth = 0;
};
