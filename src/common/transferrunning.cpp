/*
 * Counts live Scope objects on one shared instance, and changed is emitted only when that count
 * moves between zero and one.
 */
#include "common/transferrunning.h"

TransferRunning &TransferRunning::instance()
{
    static TransferRunning state;
    return state;
}

bool TransferRunning::active()
{
    return instance().m_depth > 0;
}

TransferRunning::Scope::Scope()
{
    TransferRunning &state = instance();
    if (state.m_depth++ == 0)
        emit state.changed(true);
}

TransferRunning::Scope::~Scope()
{
    TransferRunning &state = instance();
    if (--state.m_depth == 0)
        emit state.changed(false);
}
