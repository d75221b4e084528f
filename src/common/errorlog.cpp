/*
 * Appends time-stamped records to a daily log file under a burst limit, and trims the log folder.
 * write() takes the time from the clock set by setClock, or from the system clock, cut to whole
 * seconds. It checks that time against one burst state kept for the whole process, encodes the
 * record with Codepage and appends it to the file named after the record's date. NettoyeDisk()
 * runs inside an error trap and orders the folder's names with TriTableau, an in-place quick sort
 * that passes ranges of up to 61 names to insertion sort.
 */
#include "common/errorlog.h"

#include "common/apperror.h"
#include "common/codepage.h"
#include "common/errortrap.h"
#include "common/programfolder.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

// lastRecord is the stamp of the last record written and count is how many were written since the
// last reset; a dropped record changes neither.
struct BurstState
{
    std::optional<QDateTime> lastRecord;
    qint16 count = 0;
};

BurstState &burst()
{
    static BurstState state;
    return state;
}

ErrorLog::Clock &logClock()
{
    static ErrorLog::Clock c;
    return c;
}

QDateTime now()
{
    QDateTime t = logClock() ? logClock()() : QDateTime::currentDateTime();
    // One-second resolution, as the record's time stamp.
    const QTime tod = t.time();
    t.setTime(QTime(tod.hour(), tod.minute(), tod.second()));
    return t;
}

bool appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    if (file.write(bytes) != bytes.size())
        return false;
    return file.flush();
}

} // namespace

void ErrorLog::setClock(Clock c)
{
    logClock() = std::move(c);
}

void ErrorLog::resetBurst()
{
    burst() = BurstState{};
}

QString ErrorLog::fileNameFor(const QDate &date)
{
    return date.toString(QStringLiteral("yy_MM_dd")) + QStringLiteral("_SebrinError.log");
}

void ErrorLog::write(const QString &text)
{
    const QDateTime stamp = now();
    BurstState &state = burst();
    if (state.lastRecord) {
        // The window runs from the last written record: 0.072 days is 6220.8 seconds, so records
        // an hour apart (0.042 days) still add to the same burst of five.
        const double elapsedDays = double(state.lastRecord->secsTo(stamp)) / 86400.0;
        if (elapsedDays < BurstWindowDays) {
            if (state.count > BurstSize - 1)
                return; // dropped: time and count stay as they were
        } else {
            // A gap of at least the window starts a new burst at zero.
            state.count = 0;
        }
    }
    state.lastRecord = stamp;
    ++state.count;

    const QString record = stamp.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("\r\n--------\r\n")
        + text + QStringLiteral("\r\n--------------------\r\n") + QStringLiteral("\r\n");
    const QByteArray bytes = Codepage::fromUnicode(record);

    const QString folder = ProgramFolder::errorLogFolder();
    const QString path = folder + fileNameFor(stamp.date());
    // A record whose folder cannot be made is lost, yet it has already been counted in the burst.
    if (!QDir(folder).exists() && !QDir().mkpath(folder))
        return; // never reported
    appendToFile(path, bytes);
}

void TriTableau(QStringList &array, bool ascending, bool caseSensitive)
{
    if (array.size() <= 1)
        return;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // "a sorts before b"
    auto before = [&](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, cs);
        return ascending ? c < 0 : c > 0;
    };

    auto insertion = [&](int lo, int hi) {
        for (int i = lo + 1; i <= hi; ++i) {
            QString held = array[i];
            int j = i - 1;
            // The comparison is strict, so an equal name stops the shift and equal names keep
            // their order.
            while (j >= lo && before(held, array[j])) {
                array[j + 1] = array[j];
                --j;
            }
            array[j + 1] = held;
        }
    };

    auto partition = [&](int lo, int hi) {
        // The middle element is the pivot. Its slot takes array[lo], which leaves lo as the hole
        // that array[j] fills at the end; the pivot then lands at j, its final place.
        const int mid = lo + (hi - lo) / 2;
        const QString pivot = array[mid];
        array[mid] = array[lo];
        int i = lo + 1;
        int j = hi;
        for (;;) {
            while (i < j && before(array[i], pivot))
                ++i;
            while (j >= i && before(pivot, array[j]))
                --j;
            if (i < j) {
                array.swapItemsAt(i, j);
                ++i;
                --j;
            } else {
                break;
            }
        }
        array[lo] = array[j];
        array[j] = pivot;
        return j;
    };

    std::function<void(int, int)> sortRange = [&](int lo, int hi) {
        // Ranges of at most 61 elements go to insertion sort.
        if (hi - lo <= 60) {
            insertion(lo, hi);
            return;
        }
        // Recurse on the smaller side, loop on the larger one: the depth stays logarithmic.
        while (hi > lo) {
            const int split = partition(lo, hi);
            if (split - lo <= hi - split) {
                sortRange(lo, split - 1);
                lo = split + 1;
            } else {
                sortRange(split + 1, hi);
                hi = split - 1;
            }
        }
    };
    sortRange(0, int(array.size()) - 1);
}

void NettoyeDisk()
{
    ErrorTrap::guard({ErrorTrap::Style::PlainProject, QStringLiteral("Routines"), QStringLiteral("NettoyeDisk")}, [] {
    QDir folder(ProgramFolder::file(QStringLiteral("ErrorLog")));
    if (!folder.exists())
        return;
    // Index 0 stays empty and sorts first.
    QStringList names{QString()};
    names += folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Nothing is deleted until the folder holds more than 500 files; the leading empty entry is
    // not counted.
    if (names.size() - 1 <= 500)
        return;
    TriTableau(names, true, false);
    // In ascending case-blind order, yy_MM_dd names put the oldest days' logs first. A throw ends
    // the loop and keeps what was already deleted.
    for (int i = 1; i <= 100 && i < names.size(); ++i) {
        QFile file(folder.filePath(names.at(i)));
        // No forced deletion: a read-only file stops the clean-up.
        if (!(file.permissions() & QFileDevice::WriteOwner) || !file.remove())
            throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    }
    });
}
