#include "app/customerfile.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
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
    NameEmpty = 22,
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
};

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

ErrorTrap::Where where(const char *routine)
{
    return {ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), QString::fromLatin1(routine)};
}

void applyMenus(CustomerFileHost &host, bool fileOpen)
{
    const QString mode = menuMode(fileOpen);
    if (!mode.isEmpty())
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
    if (!QFile::remove(working) && QFileInfo::exists(working))
        fail(QStringLiteral("Could not delete %1").arg(QDir::toNativeSeparators(working)));
}

// A working database is only taken once it opens as a customer database
// and tells its data version.
qint16 checkedVersion(const QString &database)
{
    return Database::readVersionReference(database);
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
    return ProgramFolder::file(QStringLiteral("Reference.min"));
}

bool isAcceptableName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString menuMode(bool fileOpen)
{
    if (Variables::GlobalMode == QLatin1String("Torvik"))
        return fileOpen ? QStringLiteral("ModeTorvikFichierOuvert") : QStringLiteral("ModeTorvikFichierFerme");
    if (Variables::GlobalMode == QLatin1String("Helvan"))
        return fileOpen ? QStringLiteral("ModeHelvanFichierOuvert") : QStringLiteral("ModeHelvanFichierFerme");
    return QString();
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
            fail(written.text);
        step("archive.verify");
        const Zip::Result checked = Zip::verify(scratch, working, entryName);
        if (!checked.ok())
            fail(checked.text);
        step("archive.flush");
        if (!SafeFile::flush(scratch))
            fail(QStringLiteral("Could not write %1 to the disk").arg(QDir::toNativeSeparators(scratch)));
        step("archive.replace");
        QString why;
        if (!SafeFile::replace(scratch, archiveFile, &why))
            fail(why);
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
        host.unloadAllForms();
        return;
    }

    host.setCaption(TexteTraduction(kind == CloseKind::BeforeCreate ? CaptionNoFile : CaptionMain));
    host.unloadFileForms();
    // A form may still have written while it unloaded: the working database
    // goes only while the archive holds exactly its content.
    if (!Zip::verify(archiveFile, working, entryName).ok())
        archive(working, archiveFile, entryName, progress);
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
    const bool isArchive = fileTitle.right(4).toLower() == QLatin1String(".min");
    const QString folder = ProgramFolder::customerFolder();
    if (!QDir().mkpath(folder))
        throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found: %1").arg(folder));
    const bool inCustomerFolder = SafeFile::sameFolder(chosenInfo.absolutePath(), folder);
    const QString copyInFolder = folder + fileTitle;
    const QString working = workingPath(name);

    // The template's version first: nothing has changed on disk yet.
    Variables::VersionReference = Database::readVersionReference(templatePath());

    QString why;
    qint16 version = 0;
    if (!isArchive) {
        if (inCustomerFolder) {
            SafeFile::clearReadOnly(working);
            version = checkedVersion(working);
        } else {
            const QString scratch = SafeFile::temporaryPath(folder, fileTitle);
            try {
                step("open.copyWorking");
                if (!SafeFile::copyOver(chosen, scratch, &why))
                    fail(why);
                SafeFile::clearReadOnly(scratch);
                step("open.check");
                version = checkedVersion(scratch);
                Database::releaseFile(scratch);
                step("open.rename");
                if (!SafeFile::replace(scratch, working, &why))
                    fail(why);
            } catch (const std::exception &) {
                Database::releaseFile(scratch);
                QFile::remove(scratch);
                throw;
            }
        }
    } else {
        const QString source = inCustomerFolder ? copyInFolder : chosen;
        if (inCustomerFolder)
            SafeFile::clearReadOnly(source);
        const QString scratch = SafeFile::temporaryPath(folder, name + QStringLiteral(".mmi"));
        const ReadProgress progress = withPercent(host.readProgress(), TexteTraduction(Extracting));
        try {
            step("open.extract");
            QString entryName; // only reported: the file is always named after the archive
            const Zip::Result extracted = Zip::extractFirst(source, scratch, &entryName, zipProgress(progress));
            progress.end();
            if (!extracted.ok())
                fail(extracted.text);
            step("open.check");
            version = checkedVersion(scratch);
            Database::releaseFile(scratch);
            if (!inCustomerFolder) {
                // The chosen archive's copy joins the customer folder only
                // once its content has proved good.
                step("open.copyArchive");
                if (!SafeFile::copyOver(chosen, copyInFolder, &why))
                    fail(why);
                SafeFile::clearReadOnly(copyInFolder);
            }
            step("open.rename");
            if (!SafeFile::replace(scratch, working, &why))
                fail(why);
        } catch (const std::exception &) {
            progress.end();
            Database::releaseFile(scratch);
            QFile::remove(scratch);
            throw;
        }
        if (inCustomerFolder) {
            // Its content is now the checked working database; the next
            // close writes a new archive.
            step("open.deleteArchive");
            QFile::remove(copyInFolder);
        }
    }

    // The working database is in place: from here on the file is open.
    Variables::CheminFichierClient = working;
    Variables::NomFichierClient = name;
    host.setCaption(TexteTraduction(CaptionFile) + QLatin1Char(' ') + name);

    if (version < Variables::VersionReference)
        MiseAJourDb(QStringLiteral("Reference.min"), working, host.readProgress());

    applyMenus(host, true);

    const QString ipEnable = Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("IP-Enable"));
    bool converted = false;
    const bool enabled = ipEnable.trimmed().toDouble(&converted) == 1.0 && converted;
    const bool complete = host.testParametreIP();
    if (enabled && complete)
        host.openIpLink();

    InitialiseNomGroupeCondition();
    InitialiseNomGroupeTelerupteur();
}

} // namespace CustomerFile

using namespace CustomerFile;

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
            const std::optional<QString> answer =
                Prompter::instance().input(TexteTraduction(NewNamePrompt), TexteTraduction(NewNameTitle), QString());
            if (!answer)
                return;
            if (isAcceptableName(*answer)) {
                name = *answer;
                break;
            }
            Prompter::show(TexteTraduction(NameEmpty), TexteTraduction(FileTitle), QMessageBox::Ok);
        }

        const QString working = workingPath(name);
        if (QFileInfo::exists(archivePath(name)) || QFileInfo::exists(working)) {
            if (Prompter::show(TexteTraduction(NameInUse), QString(), QMessageBox::Yes | QMessageBox::No,
                               Prompter::Icon::Warning, QMessageBox::No)
                != QMessageBox::Yes)
                return;
        }

        host.setBusy(true);
        if (!QDir().mkpath(ProgramFolder::customerFolder()))
            throw AppError(ErrorNumber::PathNotFound, QStringLiteral("Path not found"));
        step("create.copy");
        QString why;
        if (!SafeFile::copyOver(templatePath(), working, &why))
            fail(why);
        SafeFile::clearReadOnly(working);

        Variables::NomFichierClient = name;
        Variables::CheminFichierClient = working;
        host.setCaption(TexteTraduction(CaptionFile) + QLatin1Char(' ') + name);
        InitialiseNomGroupeCondition();
        InitialiseNomGroupeTelerupteur();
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
                                              QStringLiteral("ApplicationFiles (*.min *.mmi)"));
        if (chosen.isEmpty())
            return;
        host.unloadFileForms();
        const QString extension = chosen.right(4).toLower();
        if (extension != QLatin1String(".min") && extension != QLatin1String(".mmi")) {
            Prompter::show(TexteTraduction(WrongExtension), TexteTraduction(FileTitle), QMessageBox::Ok,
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
