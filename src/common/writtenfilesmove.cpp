/*
 * Moves earlier-run files in three kill-safe steps: copy into a staging folder under the target,
 * write a ready list atomically, then rename the staged files into place and delete the originals.
 * move() works out where a killed run stopped from what the staging folder holds. finish() does
 * the last step, both for a fresh move and for one cut short. Each file operation advances a count
 * passed to the optional hook.
 */
#include "common/writtenfilesmove.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <unistd.h>

namespace WrittenFilesMove {

namespace {

const QString ReadyName = QStringLiteral("ready");
const QString FilesName = QStringLiteral("files");

// Relative paths of the written files an earlier run left in folder.
QStringList earlierFiles(const QString &folder)
{
    QStringList files;
    const QDir root(folder);
    const QString customers = root.filePath(QStringLiteral("ApplicationFiles"));
    // Hidden files count too. Paths are relative to folder, such as ApplicationFiles/x.mdb, and
    // the sorted list is what the ready file records.
    QDirIterator it(customers, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << root.relativeFilePath(it.next());
    if (QFileInfo(root.filePath(QStringLiteral("Sebrin.005"))).isFile())
        files << QStringLiteral("Sebrin.005");
    files.sort();
    return files;
}

// Pushes a copied file's data to the disk before the move is decided; false when the file cannot
// be opened or synced.
bool syncFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return ::fsync(f.handle()) == 0;
}

// Syncs a folder so the names created or renamed in it reach the disk; failures are ignored.
void syncFolder(const QString &path)
{
    QFile d(path);
    if (d.open(QIODevice::ReadOnly))
        ::fsync(d.handle());
}

// Counts file operations for the hook, the first call passing 1. It keeps a reference, so the hook
// must outlive the Mover, as move()'s parameter does.
class Mover
{
public:
    Mover(const StepHook &hook) : m_hook(hook) {}
    void step()
    {
        if (m_hook)
            m_hook(++m_steps);
    }

private:
    const StepHook &m_hook;
    int m_steps = 0;
};

// Step 3: puts the staged files in place, then removes the originals and
// the staging folder. Every part can run again after a kill.
Result finish(const QString &from, const QString &to, const QString &staging, Mover &mover)
{
    // Without a readable ready list nothing has been decided, so nothing is touched.
    QFile readyFile(QDir(staging).filePath(ReadyName));
    Result result;
    if (!readyFile.open(QIODevice::ReadOnly)) {
        result.outcome = Result::Outcome::Refused;
        result.error = readyFile.errorString();
        return result;
    }
    const QStringList files =
        QString::fromUtf8(readyFile.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    readyFile.close();
    const QDir target(to), staged(QDir(staging).filePath(FilesName)), source(from);
    for (const QString &rel : files) {
        const QString stagedPath = staged.filePath(rel);
        if (!QFileInfo::exists(stagedPath))
            continue; // renamed into place before a kill
        QDir().mkpath(QFileInfo(target.filePath(rel)).absolutePath());
        // rename() replaces: a file of that name can only be this one's
        // earlier rename that a kill cut before the staged name went.
        if (::rename(QFile::encodeName(stagedPath).constData(), QFile::encodeName(target.filePath(rel)).constData())
            != 0) {
            result.outcome = Result::Outcome::Refused;
            result.error = QStringLiteral("cannot rename %1 into %2").arg(stagedPath, to);
            return result;
        }
        mover.step();
    }
    // The renames are made durable before any original goes, so a kill from here on leaves every
    // file at least in the target.
    syncFolder(target.filePath(QStringLiteral("ApplicationFiles")));
    syncFolder(to);
    for (const QString &rel : files) {
        // An original that was already removed before a kill is passed over.
        QFile::remove(source.filePath(rel));
        mover.step();
    }
    QDir(staging).removeRecursively();
    result.outcome = Result::Outcome::Moved;
    result.files = files;
    return result;
}

} // namespace

Result move(const QString &fromFolder, const QString &toFolder, const StepHook &hook)
{
    Mover mover(hook);
    const QString from = QDir::cleanPath(QDir(fromFolder).absolutePath());
    const QString to = QDir::cleanPath(QDir(toFolder).absolutePath());
    const QString staging = QDir(to).filePath(QString::fromLatin1(StagingName));
    Result result;
    // Both paths are cleaned and absolute, so "a/../b" and "b" match: nothing to move, outcome
    // Nothing.
    if (from == to)
        return result;

    // A decided move that a kill cut short.
    if (QFileInfo::exists(QDir(staging).filePath(ReadyName)))
        return finish(from, to, staging, mover);
    // A copy that a kill cut short: the originals are all still there.
    if (QFileInfo::exists(staging))
        QDir(staging).removeRecursively();

    const QStringList files = earlierFiles(from);
    if (files.isEmpty())
        return result;
    // Every conflicting name is gathered so the caller can list them all; nothing has been copied
    // yet.
    for (const QString &rel : files) {
        if (QFileInfo::exists(QDir(to).filePath(rel)))
            result.files << rel;
    }
    if (!result.files.isEmpty()) {
        result.outcome = Result::Outcome::Refused;
        result.error = QStringLiteral("files of the same name exist in %1").arg(to);
        return result;
    }

    // Step 1: the copies.
    const QDir staged(QDir(staging).filePath(FilesName));
    for (const QString &rel : files) {
        const QString copy = staged.filePath(rel);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // A copy counts only once it is synced and as large as its original. Any failure throws
        // away the whole staging folder and leaves the originals untouched.
        const bool copied = QFile::copy(QDir(from).filePath(rel), copy) && syncFile(copy)
                            && QFileInfo(copy).size() == QFileInfo(QDir(from).filePath(rel)).size();
        if (!copied) {
            QDir(staging).removeRecursively();
            result.outcome = Result::Outcome::Refused;
            result.error = QStringLiteral("cannot copy %1 into %2").arg(QDir(from).filePath(rel), to);
            return result;
        }
        mover.step();
    }
    // Step 2: the decision.
    QSaveFile ready(QDir(staging).filePath(ReadyName));
    if (!ready.open(QIODevice::WriteOnly)) {
        QDir(staging).removeRecursively();
        result.outcome = Result::Outcome::Refused;
        result.error = ready.errorString();
        return result;
    }
    // One relative path per line, the form finish() splits.
    ready.write(files.join(QLatin1Char('\n')).toUtf8());
    // commit() puts the list under its name in one step, so a kill leaves either no ready file or
    // a complete one.
    if (!ready.commit()) {
        QDir(staging).removeRecursively();
        result.outcome = Result::Outcome::Refused;
        result.error = QStringLiteral("cannot write the list of the move in %1").arg(staging);
        return result;
    }
    // Makes the ready file's name durable before any rename depends on it.
    syncFolder(staging);
    mover.step();
    return finish(from, to, staging, mover);
}

} // namespace WrittenFilesMove
