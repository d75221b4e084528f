#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// The day's error log in ErrorLog/ beside the program, with a burst limit of
// five records per 0.072 day so that an error repeating in a loop cannot fill
// the disk.
class ErrorLog
{
public:
    using Clock = std::function<QDateTime()>;

    // Appends one record; never fails towards its caller.
    static void write(const QString &text);

    // "YY_MM_DD_SebrinError.log"
    static QString fileNameFor(const QDate &date);

    // Tests drive time through this; an empty clock restores the system clock.
    static void setClock(Clock clock);
    // Forgets the burst state, as a new run would.
    static void resetBurst();

    static constexpr int BurstSize = 5;
    static constexpr double BurstWindowDays = 0.072;
};

// Keeps the log folder below 500 files by deleting the 100 first names.
// A missing folder ends it silently; other errors are reported by its trap.
void NettoyeDisk();

// In-place string sort; the quick sort with insertion sort for short ranges
// that the clean-up relies on.
void TriTableau(QStringList &array, bool ascending, bool caseSensitive);

// The name the program's routines use.
inline void EcrireErrorLog(const QString &text)
{
    ErrorLog::write(text);
}
