#pragma once

#include "common/apperror.h"

#include <QString>
#include <exception>
#include <type_traits>

// The one way failures that are not link results reach the user: the
// procedure's trap builds the ten-line report, logs it with the program
// version and shows it in a message box.
namespace ErrorTrap {

enum class Style {
    Plain = 1,          // "Project Name : Quarnel", bare names
    Bracketed = 2,      // "(Quarnel)", names in parentheses
    BracketedNoCursor = 3, // as 2, the mouse pointer is left as it is
    Sebrin = 4,         // "(Sebrin)", names in parentheses
    PlainProject = 5,   // "Quarnel", names in parentheses
};

struct Where
{
    Style style;
    QString module;
    QString routine;
    int line = 0; // statement number when known
    // A few traps of the structure window spell their third line
    // "Applicati'On Error message : "; installers' logs show it that way.
    bool applicatiOnWording = false;
};

constexpr const char *ProgramVersion = "3.0-07";

// The report text (ten lines joined by CR LF, none after the last).
QString buildReport(const Where &where, qint32 number, const QString &description, const QString &source);

// Builds, stores in MessageErreur, logs, restores the cursor (not in style 3)
// and shows the report.
void report(const Where &where, const AppError &error);
// Anything else that escaped a procedure is reported as an application error.
void report(const Where &where, const std::exception &error);

// Runs body; on an error reports it through the trap, at the place that
// makeWhere returns (made only then), and returns false.
template<typename MakeWhere, typename Body>
    requires std::is_invocable_r_v<Where, MakeWhere>
bool guardLazily(MakeWhere &&makeWhere, Body &&body)
{
    try {
        body();
        return true;
    } catch (const AppError &e) {
        report(makeWhere(), e);
    } catch (const std::exception &e) {
        report(makeWhere(), e);
    }
    return false;
}

// Runs body; on an error reports it through the trap and returns false.
template<typename Body>
bool guard(const Where &where, Body &&body)
{
    return guardLazily([&where] { return where; }, std::forward<Body>(body));
}

} // namespace ErrorTrap
