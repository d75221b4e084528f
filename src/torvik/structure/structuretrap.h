#pragma once

#include "common/errortrap.h"

// The traps of the structure window's routines: module FrmTorvikStructure,
// bare names. Some of them spell the application-error line the old way.
namespace StructureTrap {

enum class Wording { Standard, ApplicatiOn };

inline ErrorTrap::Where where(const char *routine, Wording wording = Wording::Standard)
{
    ErrorTrap::Where w{ErrorTrap::Style::Plain, QStringLiteral("FrmTorvikStructure"), QString::fromLatin1(routine)};
    w.applicatiOnWording = wording == Wording::ApplicatiOn;
    return w;
}

// The place is spelled out only for a report: the construction runs a
// guard for each node it makes.
template<typename Body>
bool guard(const char *routine, Wording wording, Body &&body)
{
    return ErrorTrap::guardLazily([routine, wording] { return where(routine, wording); }, std::forward<Body>(body));
}

} // namespace StructureTrap
