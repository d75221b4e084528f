#pragma once

// Who asked a window to close: the user (its close box or system menu) or
// the program (a close button, the end of a scan, closing the customer
// file, quitting, another window that needs it gone). A window that may
// refuse the user's close asks this in its close event; the program's
// closes run inside a ProgramClose scope and are never refused.
namespace CloseRequest {

enum class Requester { User, Program };

Requester current();

// While one exists, every close is the program's.
class ProgramClose
{
public:
    ProgramClose();
    ~ProgramClose();
    ProgramClose(const ProgramClose &) = delete;
    ProgramClose &operator=(const ProgramClose &) = delete;
};

} // namespace CloseRequest
