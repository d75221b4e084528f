/*
 * Checks a customer file reference as a file name. checkExisting refuses only what is unsafe in a
 * path. check runs it first and then adds the stricter rules for new names. messageFor turns the
 * Problem found into a message number for the installer.
 */
#include "app/customerfilename.h"

namespace CustomerFileName {

namespace {

enum Message : int {
    NameEmpty = 22,
    NameBlankAtEnds = 1800,
    NameDotAtEnds = 1801,
    NameCharacter = 1802,
    NameTooLong = 1803,
};

bool controlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool refusedCharacter(QChar c)
{
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    return controlCharacter(c) || refused.contains(c);
}

bool unsafeInPath(QChar c)
{
    return controlCharacter(c) || c == QLatin1Char('/') || c == QLatin1Char('\\');
}

} // namespace

Problem check(const QString &name)
{
    // This runs first, so an empty name returns Empty here, and front() and back() below never see
    // an empty string.
    const Problem unsafe = checkExisting(name);
    if (unsafe != Problem::None)
        return unsafe;
    // Every character is tested before blanks and dots: a tab at the end is a control character
    // and returns Character, not BlankAtEnds.
    for (const QChar c : name) {
        if (refusedCharacter(c))
            return Problem::Character;
    }
    if (name.front().isSpace() || name.back().isSpace())
        return Problem::BlankAtEnds;
    if (name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char('.')))
        return Problem::DotAtEnds;
    if (name.size() > MaxLength)
        return Problem::TooLong;
    return Problem::None;
}

Problem checkExisting(const QString &name)
{
    if (name.isEmpty())
        return Problem::Empty;
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return Problem::Reserved;
    for (const QChar c : name) {
        if (unsafeInPath(c))
            return Problem::Character;
    }
    return Problem::None;
}

int messageFor(Problem problem)
{
    switch (problem) {
    case Problem::None:
    case Problem::Empty:
        return NameEmpty;
    case Problem::BlankAtEnds:
        return NameBlankAtEnds;
    case Problem::DotAtEnds:
    // "." and ".." share the dot message, as both begin with a dot.
    case Problem::Reserved:
        return NameDotAtEnds;
    case Problem::Character:
        return NameCharacter;
    case Problem::TooLong:
        return NameTooLong;
    }
    return NameEmpty;
}

} // namespace CustomerFileName
