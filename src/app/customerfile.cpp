#include "app/customerfile.h"

#include "app/customerdatabasecheck.h"
#include "app/customerfilename.h"
#include "app/customerfolder.h"
#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/fileremoval.h"
#include "common/filestamp.h"
#include "app/groupnames.h"
#include "common/programfolder.h"
#include "common/prompter.h"
#include "common/safefile.h"
#include "common/settings.h"
#include "common/translation.h"
#include "common/upgrade.h"
#include "common/variables.h"
#include "common/zipfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CustomerFile {

namespace {

// Message numbers of the file routines.
enum Message : int {
    CaptionMain = 9,
    NewNameTitle = 20,
    NewNamePrompt = 21,
    FileTitle = 23,
    NameInUse = 25,
    CaptionFile = 26,
    CloseBeforeOpen = 27,
    OpenDialogTitle = 28,
    WrongExtension = 29,
    CloseAtExit = 30,
    Extracting = 31,
    CaptionNoFile = 506,
    CloseBeforeCreate = 685,
    WorkingKept = 1804,
    NameRefused = 1812,
    NotWritten = 1813,
    TooLargeToArchive = 1815,
};

constexpr qint32 BadFileName = 52;     // "Bad file name or number"
constexpr qint32 FileAccessError = 75; // "Path/File access error"

StepHook &stepHook()
{
    static StepHook hook;
    return hook;
}

void step(const char *name)
{
    if (stepHook())
        stepHook()(name);
}

[[noreturn]] void fail(const QString &text)
{
    throw AppError(FileAccessError, text);
}

// A failure met on a scratch file, told with the file the installer knows
// in its place.
[[noreturn]] void failOn(QString text, const QString &scratch, const QString &known)
{
    text.replace(QDir::toNativeSeparators(scratch), QDir::toNativeSeparators(known));
    text.replace(scratch, QDir::toNativeSeparators(known));
    fail(text);
}

ErrorTrap::Where where(const char *routine)
{
    return {ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), QString::fromLatin1(routine)};
}

void applyMenus(CustomerFileHost &host, bool fileOpen)
{
    const MenuMode mode = menuMode(fileOpen);
    if (mode != MenuMode::None)
        host.menuConfig(mode);
}

ReadProgress withPercent(const ReadProgress &progress, const QString &caption)
{
    progress.begin(caption);
    return progress;
}

Zip::Progress zipProgress(const ReadProgress &progress)
{
    return [progress](int percent) { progress.step(percent, QString::number(percent) + QStringLiteral(" %")); };
}

void removeWorking(const QString &working)
{
    Database::releaseFile(working);
    SafeFile::clearReadOnly(working);
    if (!FileRemoval::remove(working) && QFileInfo::exists(working))
        fail(QStringLiteral("Could not delete %1").arg(QDir::toNativeSeparators(working)));
}

// The extension of a customer file's name, whatever its case.
QString extensionOf(const QString &fileName)
{
    return fileName.right(4).toLower();
}

// A working database that differs from what is about to replace it (the
// day's work left by a crash beside an older archive) is kept under a dated
// name, and the installer is told where, before it is replaced.
void keepDifferentWorking(const QString &working, const QString &replacement)
{
    step("open.keepWorking");
    const QString kept = CustomerFolder::keepDifferentWorking(working, replacement);
    if (!kept.isEmpty())
        Prompter::show(TexteTraduction(WorkingKept) + QLatin1Char('\n') + QDir::toNativeSeparators(kept),
                       TexteTraduction(FileTitle), Prompter::Ok, Prompter::Icon::Information);
    CustomerFolder::removeOrphanSideFiles(working);
}

// The chosen file could not be written into the customer folder (a full
// disk, a folder that refuses it): said with the file the installer chose,
// the system's reason, and that the chosen file is as it was.
[[noreturn]] void refuseUnwritten(const QString &chosen, const QString &reason)
{
    throw AppError(FileAccessError, TexteTraduction(NotWritten) + QLatin1Char('\n') + QDir::toNativeSeparators(chosen)
                                        + QLatin1Char('\n') + reason);
}

// Copies a database with the journal or log SQLite left beside it, so that
// the first read-write open settles its last transaction as SQLite would
// have in place.
void copyWithJournal(const QString &source, const QString &target)
{
    QString why;
    if (!SafeFile::copyOver(source, target, &why))
        refuseUnwritten(source, why);
    const QStringList sides = Database::sideFiles(source);
    const QStringList targetSides = Database::sideFiles(target);
    for (int i = 0; i < sides.size(); ++i) {
        if (!QFileInfo(sides.at(i)).isFile())
            continue;
        if (!SafeFile::copyOver(sides.at(i), targetSides.at(i), &why))
            refuseUnwritten(source, why);
        SafeFile::clearReadOnly(targetSides.at(i));
    }
    SafeFile::clearReadOnly(target);
}

// A working database grown beyond what an open takes in is not archived:
// the archive would be refused at the next open. The pages that dropped
// tables left (the audio windows' backup copies) are given back first.
void refuseArchiveTooLarge(const QString &working)
{
    if (QFileInfo(working).size() <= MaxWorkingSize)
        return;
    {
        DbConnection connection(working);
        const qint64 pageSize = connection.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
        const qint64 used = pageSize
                            * (connection.scalar(QStringLiteral("PRAGMA page_count")).toLongLong()
                               - connection.scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong());
        if (used <= MaxWorkingSize)
            connection.exec(QStringLiteral("VACUUM"));
    }
    Database::releaseFile(working);
    if (QFileInfo(working).size() > MaxWorkingSize)
        throw AppError(FileAccessError, TexteTraduction(TooLargeToArchive) + QLatin1Char('\n')
                                            + QDir::toNativeSeparators(working));
}

// The template's data version. The template ships with the program and
// does not change while it runs, so it is read again only when the file is
// no longer the one read last (replaced, rewritten or made unreadable).
qint16 templateVersion(const QString &path)
{
    struct Read
    {
        QString path;
        FileStamp stamp;
        qint16 version = 0;
    };
    static Read last;
    Read now{path, FileStamp::of(path), 0};
    if (!now.stamp.isFile() || now.path != last.path || now.stamp != last.stamp) {
        now.version = Database::readVersionReference(path);
        last = now;
    }
    return last.version;
}

// Checks the database about to become the working one (shown: the file the
// installer chose). When it needs no upgrade, the group names are read on
// the same connection: the open then connects to the file (and reads its
// schema) once.
qint16 checkReadingNames(const QString &path, const QString &shown, bool *namesRead)
{
    qint16 version = 0;
    {
        const auto connection = CustomerDatabaseCheck::open(path, shown, &version);
        *namesRead = version >= Variables::VersionReference;
        if (*namesRead)
            loadGroupNames(connection.get());
    }
    Database::releaseFile(path);
    return version;
}

// The chosen file's name becomes the customer file's: refused only where it
// is unsafe as a path, since earlier versions of the program took any name.
void checkChosenName(const QString &chosen, const QString &name)
{
    const CustomerFileName::Problem problem = CustomerFileName::checkExisting(name);
    if (problem == CustomerFileName::Problem::None)
        return;
    QString text = TexteTraduction(NameRefused);
    if (problem != CustomerFileName::Problem::Empty)
        text += QLatin1Char('\n') + TexteTraduction(CustomerFileName::messageFor(problem));
    throw AppError(BadFileName, text + QLatin1Char('\n') + QDir::toNativeSeparators(chosen));
}

void removeWithSideFiles(const QString &database)
{
    Database::releaseFile(database);
    QFile::remove(database);
    for (const QString &side : Database::sideFiles(database))
        QFile::remove(side);
}

} // namespace

QString archivePath(const QString &name)
{
    return ProgramFolder::customerFolder() + name + QStringLiteral(".min");
}

QString workingPath(const QString &name)
{
    return ProgramFolder::customerFolder() + name + QStringLiteral(".mmi");
}

QString templatePath()
{
    return ProgramFolder::shippedFile(QStringLiteral("Reference.min"));
}

QString openFileCaption(const QString &name)
{
    return TexteTraduction(CaptionFile) + QLatin1Char(' ') + name;
}

void sweepCustomerFolder()
{
    CustomerFolder::sweepLeftovers(ProgramFolder::customerFolder());
}

MenuMode menuMode(bool fileOpen)
{
    if (Variables::GlobalMode == ControllerKind::Torvik)
        return fileOpen ? MenuMode::TorvikFileOpen : MenuMode::TorvikFileClosed;
    if (Variables::GlobalMode == ControllerKind::Helvan)
        return fileOpen ? MenuMode::HelvanFileOpen : MenuMode::HelvanFileClosed;
    return MenuMode::None;
}

void setStepHook(StepHook hook)
{
    stepHook() = std::move(hook);
}

void archive(const QString &working, const QString &archiveFile, const QString &entryName,
             const ReadProgress &progress)
{
    const QFileInfo target(archiveFile);
    const QString scratch = SafeFile::temporaryPath(target.absolutePath(), target.fileName());
    try {
        step("archive.write");
        const Zip::Result written = Zip::archiveFile(working, scratch, entryName, zipProgress(progress));
        if (!written.ok())
            failOn(written.text, scratch, archiveFile);
        step("archive.verify");
        const Zip::Result checked = Zip::verify(scratch, working, entryName);
        if (!checked.ok())
            failOn(checked.text, scratch, archiveFile);
        step("archive.flush");
        if (!SafeFile::flush(scratch))
            fail(QStringLiteral("Could not write %1 to the disk").arg(QDir::toNativeSeparators(archiveFile)));
        step("archive.replace");
        QString why;
        if (!SafeFile::replace(scratch, archiveFile, &why))
            failOn(why, scratch, archiveFile);
    } catch (const std::exception &) {
        QFile::remove(scratch);
        throw;
    }
}

void close(CustomerFileHost &host, CloseKind kind)
{
    const QString working = Variables::CheminFichierClient;
    const QString name = Variables::NomFichierClient;
    const QString archiveFile = archivePath(name);
    const QString entryName = name + QStringLiteral(".mmi");

    if (kind == CloseKind::BeforeOpen)
        host.closeLinkState();

    // The forms go first: one that writes while it unloads must find the
    // working database, and its last edit belongs in the archive.
    if (kind == CloseKind::AtExit)
        host.unloadAllForms();
    else
        host.unloadFileForms();

    sweepCustomerFolder();
    // A journal beside the working database means a write that another
    // program (or a crash) left unfinished: settle it and check the file
    // before it becomes the archive.
    if (Database::hasJournal(working))
        CustomerDatabaseCheck::check(working);
    refuseArchiveTooLarge(working);

    const int caption = kind == CloseKind::BeforeCreate ? CloseBeforeCreate
                        : kind == CloseKind::BeforeOpen ? CloseBeforeOpen
                                                        : CloseAtExit;
    const ReadProgress progress = withPercent(host.readProgress(), TexteTraduction(caption));
    try {
        archive(working, archiveFile, entryName, progress);
    } catch (const std::exception &) {
        progress.end();
        throw;
    }
    progress.end();

    if (kind == CloseKind::AtExit) {
        step("close.deleteWorking");
        removeWorking(working);
        return;
    }

    host.setCaption(TexteTraduction(kind == CloseKind::BeforeCreate ? CaptionNoFile : CaptionMain));
    step("close.deleteWorking");
    try {
        removeWorking(working);
    } catch (const AppError &) {
        // The archive holds the data; a working database left behind is
        // only taken again when the user opens it.
    }
    Variables::CheminFichierClient.clear();
}

void openChosen(CustomerFileHost &host, const QString &chosen)
{
    const QFileInfo chosenInfo(chosen);
    const QString fileTitle = chosenInfo.fileName();
    const QString name = fileTitle.left(fileTitle.size() - 4);
    // Extensions are case-blind; the customer folder holds them in lower case.
    const bool isArchive = extensionOf(fileTitle) == QLatin1String(".min");
    checkChosenName(chosen, name);
    const QString folder = ProgramFolder::customerFolder();
    if (!QDir().mkpath(folder))
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found: %1").arg(folder));
    sweepCustomerFolder();
    const bool inCustomerFolder = SafeFile::sameFolder(chosenInfo.absolutePath(), folder);
    const QString working = workingPath(name);
    const QString archiveInFolder = archivePath(name);

    // The template's version first: nothing has changed on disk yet.
    Variables::VersionReference = templateVersion(templatePath());

    QString why;
    qint16 version = 0;
    bool namesRead = false;
    if (!isArchive && inCustomerFolder && fileTitle == QFileInfo(working).fileName()) {
        // The working database itself, left by a session that did not
        // close it: the read-write check settles an interrupted write.
        SafeFile::clearReadOnly(working);
        step("open.check");
        version = checkReadingNames(working, working, &namesRead);
    } else if (!isArchive) {
        // A working database from elsewhere (or under an upper-case
        // extension): it is copied with its journal and checked as a copy.
        const QString scratch = SafeFile::temporaryPath(folder, name + QStringLiteral(".mmi"));
        try {
            // Too large a file is refused before anything is copied.
            if (QFileInfo(chosen).size() > MaxWorkingSize)
                CustomerDatabaseCheck::refuseTooLarge(chosen);
            step("open.copyWorking");
            copyWithJournal(chosen, scratch);
            step("open.check");
            version = checkReadingNames(scratch, chosen, &namesRead);
            keepDifferentWorking(working, scratch);
            step("open.rename");
            if (!SafeFile::replace(scratch, working, &why))
                refuseUnwritten(chosen, why);
            for (const QString &side : Database::sideFiles(scratch))
                QFile::remove(side);
        } catch (const std::exception &) {
            removeWithSideFiles(scratch);
            throw;
        }
        if (inCustomerFolder) {
            // DURAND.MMI is now DURAND.mmi.
            step("open.deleteChosen");
            removeWithSideFiles(chosen);
        }
    } else {
        const QString scratch = SafeFile::temporaryPath(folder, name + QStringLiteral(".mmi"));
        const ReadProgress progress = withPercent(host.readProgress(), TexteTraduction(Extracting));
        try {
            step("open.extract");
            QString entryName; // only reported: the file is always named after the archive
            if (inCustomerFolder)
                SafeFile::clearReadOnly(chosen);
            const Zip::Result extracted =
                Zip::extractFirst(chosen, scratch, &entryName, zipProgress(progress), MaxWorkingSize);
            progress.end();
            if (extracted.status == Zip::TooLarge)
                CustomerDatabaseCheck::refuseTooLarge(chosen);
            if (extracted.status == Zip::WriteFailed)
                refuseUnwritten(chosen, extracted.text);
            if (!extracted.ok())
                fail(extracted.text);
            step("open.check");
            version = checkReadingNames(scratch, chosen, &namesRead);
            if (!inCustomerFolder) {
                // The chosen archive's copy joins the customer folder only
                // once its content has proved good.
                step("open.copyArchive");
                if (!SafeFile::copyOver(chosen, archiveInFolder, &why))
                    refuseUnwritten(chosen, why);
                SafeFile::clearReadOnly(archiveInFolder);
            }
            keepDifferentWorking(working, scratch);
            step("open.rename");
            if (!SafeFile::replace(scratch, working, &why))
                refuseUnwritten(chosen, why);
        } catch (const std::exception &) {
            progress.end();
            removeWithSideFiles(scratch);
            throw;
        }
        if (inCustomerFolder) {
            // Its content is now the checked working database; the next
            // close writes a new archive.
            step("open.deleteArchive");
            FileRemoval::remove(chosen);
        }
    }

    // The working database is in place: from here on the file is open.
    Variables::CheminFichierClient = working;
    Variables::NomFichierClient = name;
    host.setCaption(openFileCaption(name));

    if (version < Variables::VersionReference)
        MiseAJourDb(QStringLiteral("Reference.min"), working, host.readProgress());

    applyMenus(host, true);

    const QString ipEnable = Settings::read(SettingsKeys::IpEnable);
    bool converted = false;
    const bool enabled = ipEnable.trimmed().toDouble(&converted) == 1.0 && converted;
    const bool complete = host.testParametreIP();
    if (enabled && complete)
        host.openIpLink();

    if (!namesRead)
        loadGroupNames();
}

} // namespace CustomerFile

using namespace CustomerFile;

std::optional<QString> CustomerFileHost::askNewName()
{
    return Prompter::instance().input(TexteTraduction(NewNamePrompt), TexteTraduction(NewNameTitle), QString());
}

void MnuCreerFichier_Click(CustomerFileHost &host)
{
    bool closed = Variables::CheminFichierClient.isEmpty();
    ErrorTrap::guard(where("MnuNouveau_Click"), [&] {
        if (!closed) {
            close(host, CloseKind::BeforeCreate);
            closed = true;
        }

        QString name;
        for (;;) {
            const std::optional<QString> answer = host.askNewName();
            if (!answer)
                return;
            const CustomerFileName::Problem problem = CustomerFileName::check(*answer);
            if (problem == CustomerFileName::Problem::None) {
                name = *answer;
                break;
            }
            Prompter::show(TexteTraduction(CustomerFileName::messageFor(problem)), TexteTraduction(FileTitle),
                           Prompter::Ok);
        }

        const QString working = workingPath(name);
        if (QFileInfo::exists(archivePath(name)) || QFileInfo::exists(working)) {
            if (Prompter::show(TexteTraduction(NameInUse), QString(), Prompter::Yes | Prompter::No,
                               Prompter::Icon::Warning, Prompter::No)
                != Prompter::Yes)
                return;
        }

        host.setBusy(true);
        if (!QDir().mkpath(ProgramFolder::customerFolder()))
            throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
        sweepCustomerFolder();
        step("create.copy");
        QString why;
        // The user agreed to replace a working database of that name; its
        // journal must not be played into the new file.
        if (QFileInfo::exists(working)) {
            Database::releaseFile(working);
            SafeFile::clearReadOnly(working);
        }
        for (const QString &side : Database::sideFiles(working))
            QFile::remove(side);
        if (!SafeFile::copyOver(templatePath(), working, &why))
            fail(why);
        SafeFile::clearReadOnly(working);

        Variables::NomFichierClient = name;
        Variables::CheminFichierClient = working;
        host.setCaption(openFileCaption(name));
        loadGroupNames();
        applyMenus(host, true);
    });
    // A create that fails after the switch leaves no file open.
    if (closed && Variables::CheminFichierClient.isEmpty())
        applyMenus(host, false);
    host.setBusy(false);
}

void MnuOuvrirFichier_Click(CustomerFileHost &host)
{
    bool closed = Variables::CheminFichierClient.isEmpty();
    ErrorTrap::guard(where("MnuFichOuvrir_Click"), [&] {
        if (!closed) {
            close(host, CloseKind::BeforeOpen);
            closed = true;
        }
        const QString chosen =
            Prompter::instance().openFileName(TexteTraduction(OpenDialogTitle), ProgramFolder::customerFolder(),
                                              QStringLiteral("ApplicationFiles (*.min *.mmi *.MIN *.MMI)"));
        if (chosen.isEmpty())
            return;
        host.unloadFileForms();
        const QString extension = extensionOf(chosen);
        if (extension != QLatin1String(".min") && extension != QLatin1String(".mmi")) {
            Prompter::show(TexteTraduction(WrongExtension), TexteTraduction(FileTitle), Prompter::Ok,
                           Prompter::Icon::Warning);
            return;
        }
        host.setBusy(true);
        openChosen(host, chosen);
    });
    // A failed open leaves no file open; a failed close leaves the old one open.
    if (closed && Variables::CheminFichierClient.isEmpty())
        applyMenus(host, false);
    host.setBusy(false);
}

bool ProcessDeSortie(CustomerFileHost &host)
{
    if (Variables::CheminFichierClient.isEmpty()) {
        host.unloadAllForms();
        return true;
    }
    ErrorTrap::guard(where("ProcessDeSortie"), [&] { close(host, CloseKind::AtExit); });
    return true;
}
