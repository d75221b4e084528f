/*
 * Counts live ProgramClose scopes; current() answers Program while any is open, so scopes may
 * nest.
 */
#include "common/closerequest.h"

namespace CloseRequest {

namespace {
int programCloses = 0;
}

Requester current()
{
    return programCloses > 0 ? Requester::Program : Requester::User;
}

ProgramClose::ProgramClose()
{
    ++programCloses;
}

ProgramClose::~ProgramClose()
{
    --programCloses;
}

} // namespace CloseRequest
