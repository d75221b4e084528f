#include "app/forms/startupsequence.h"
#include "common/commonmessages.h"
#include "app/appmessages.h"

#include "common/database.h"
#include "common/errorlog.h"
#include "common/errortrap.h"
#include "link/etatliaison.h"
#include "releasenotes/forms/frmevolutionbis.h"
#include "common/forms/frmlangue.h"
#include "common/forms/frmnomtech.h"
#include "link/ipcarrier.h"
#include "app/forms/mdiprincipale.h"
#include "common/programfolder.h"
#include "common/prompter.h"
#include "common/qttranslations.h"
#include "releasenotes/releasenotes.h"
#include "common/settings.h"
#include "link/torvikfcomrs485.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/writtenfilesmove.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StartupSequence::DialogRunner &dialogRunner()
{
    static StartupSequence::DialogRunner runner;
    return runner;
}

// The instance lock: a lock the system holds on the open lock file for as
// long as this process keeps it open, so that the lock of a process that
// crashed is gone with it. The file holds the process number, the program
// and the computer, as Qt's lock files do. Nothing is flushed to the disk:
// the lock lives in the system, not in the file, and a flush of a freshly
// written file could hold the start for a long time on a busy disk.
class InstanceLock
{
public:
    enum class Outcome { Taken, HeldByAnother, Unavailable };

    Outcome take(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            return Outcome::Unavailable;
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            release();
            return held ? Outcome::HeldByAnother : Outcome::Unavailable;
        }
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                                 + QCoreApplication::applicationName().toUtf8() + '\n'
                                 + QSysInfo::machineHostName().toUtf8() + '\n';
        // Written over the old text, then cut to its length: emptying the
        // file first would free its block and take a new one at each start.
        if (::pwrite(m_fd, owner.constData(), size_t(owner.size()), 0) == owner.size()) {
            struct stat st;
            if (::fstat(m_fd, &st) == 0 && st.st_size != owner.size() && ::ftruncate(m_fd, owner.size()) != 0) {
                // The lock holds all the same: the text only informs.
            }
        }
        return Outcome::Taken;
    }

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    ~InstanceLock() { release(); }

private:
    int m_fd = -1;
};

std::unique_ptr<InstanceLock> &instanceLock()
{
    static std::unique_ptr<InstanceLock> lock;
    return lock;
}

constexpr qint16 TemplateVersion = 301;

// Texts of the move of files left in an earlier build folder.
constexpr int WrittenFilesMovedText = 9001;
constexpr int WrittenFilesNotMovedText = 9002;
// "Some settings held values the program cannot use ..."
constexpr int MsgSettingsRepaired = 1782;

} // namespace

StartupSequence::StartupSequence(MDIPrincipale &window)
    : m_window(window)
{
}

const QList<StartupSequence::Step> &StartupSequence::steps()
{
    static const QList<Step> list = {
        {"showHourglass", &StartupSequence::showHourglass},
        {"readAccesBD", &StartupSequence::readAccesBD},
        {"readGlobalMode", &StartupSequence::readGlobalMode},
        {"checkEnvironmentMenu", &StartupSequence::checkEnvironmentMenu},
        {"readLanguage", &StartupSequence::readLanguage},
        {"askLanguageWhenNone", &StartupSequence::askLanguageWhenNone},
        {"loadQtTranslations", &StartupSequence::loadQtTranslations},
        {"checkLanguageMenu", &StartupSequence::checkLanguageMenu},
        {"translateMainWindow", &StartupSequence::translateMainWindow},
        {"refuseSecondInstance", &StartupSequence::refuseSecondInstance},
        {"moveEarlierWrittenFiles", &StartupSequence::moveEarlierWrittenFiles},
        {"configureMenus", &StartupSequence::configureMenus},
        {"requireTemplate", &StartupSequence::requireTemplate},
        {"copyTranslationDatabase", &StartupSequence::copyTranslationDatabase},
        {"loadLinkStateTexts", &StartupSequence::loadLinkStateTexts},
        {"writePortDefault", &StartupSequence::writePortDefault},
        {"readTypeCom", &StartupSequence::readTypeCom},
        {"showSerialLinkState", &StartupSequence::showSerialLinkState},
        {"readIpEnable", &StartupSequence::readIpEnable},
        {"readShowRS485Buffer", &StartupSequence::readShowRS485Buffer},
        {"readTechName", &StartupSequence::readTechName},
        {"readKeyNode", &StartupSequence::readKeyNode},
        {"readDebug", &StartupSequence::readDebug},
        {"reportRepairedSettings", &StartupSequence::reportRepairedSettings},
        {"setUpSerialPort", &StartupSequence::setUpSerialPort},
        {"showMainWindow", &StartupSequence::showMainWindow},
        {"checkTemplateVersion", &StartupSequence::checkTemplateVersion},
        {"clearTemplateAttributes", &StartupSequence::clearTemplateAttributes},
        {"pruneErrorLog", &StartupSequence::pruneErrorLog},
        {"noCustomerFile", &StartupSequence::noCustomerFile},
        {"restorePointer", &StartupSequence::restorePointer},
        {"askTechnicianWhenNone", &StartupSequence::askTechnicianWhenNone},
        {"endWithoutTechnician", &StartupSequence::endWithoutTechnician},
        {"readComputerName", &StartupSequence::readComputerName},
        {"showReleaseNotes", &StartupSequence::showReleaseNotes},
    };
    return list;
}

bool StartupSequence::run()
{
    bool running = true;
    const bool completed = ErrorTrap::guard(
        {ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), QStringLiteral("MDIForm_Load")}, [&] {
            for (const Step &step : steps()) {
                if (!(this->*step.run)()) {
                    running = false;
                    m_window.endAtOnce(); // nothing when the step unloaded the window
                    return;
                }
            }
        });
    if (!completed)
        m_window.unsetCursor(); // the trap restored the screen's pointer, not the window's
    return running && !m_window.ended();
}

void StartupSequence::setDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

void StartupSequence::runDialog(QDialog &dialog)
{
    if (dialogRunner())
        dialogRunner()(dialog);
    else
        dialog.exec();
}

QString StartupSequence::instanceLockPath()
{
    return Settings::storeFolder() + QStringLiteral("/Sebrin.lock");
}

void StartupSequence::releaseInstanceLock()
{
    instanceLock().reset();
}

QString StartupSequence::LitNomPC()
{
    return QSysInfo::machineHostName();
}

// ---------------------------------------------------------------- the steps

bool StartupSequence::showHourglass()
{
    m_window.setCursor(Qt::WaitCursor);
    return true;
}

bool StartupSequence::readAccesBD()
{
    Settings::Startup::readAccesBD();
    return true;
}

bool StartupSequence::readGlobalMode()
{
    Settings::Startup::readGlobalMode();
    return true;
}

bool StartupSequence::checkEnvironmentMenu()
{
    m_window.checkEnvironmentMenu();
    Variables::TypeCentrale = Variables::GlobalMode == ControllerKind::Torvik ? 1 : 0;
    return true;
}

bool StartupSequence::readLanguage()
{
    Settings::Startup::readLanguage();
    return true;
}

bool StartupSequence::askLanguageWhenNone()
{
    if (Variables::Langue == 0) {
        FrmLangue dialog(&m_window);
        runDialog(dialog);
    }
    return true;
}

bool StartupSequence::loadQtTranslations()
{
    QtTranslations::load(Variables::Langue);
    return true;
}

bool StartupSequence::checkLanguageMenu()
{
    m_window.checkLanguageMenu();
    return true;
}

bool StartupSequence::translateMainWindow()
{
    TraduitForm(&m_window);
    return true;
}

bool StartupSequence::refuseSecondInstance()
{
    if (!instanceLock()) {
        QDir().mkpath(Settings::storeFolder());
        auto lock = std::make_unique<InstanceLock>();
        // Held for the whole run: only a lock whose process is gone is stale.
        const InstanceLock::Outcome outcome = lock->take(instanceLockPath());
        if (outcome == InstanceLock::Outcome::Taken) {
            instanceLock() = std::move(lock);
            return true;
        }
        // Only another running instance refuses the start: a settings
        // folder that cannot hold the lock does not.
        if (outcome == InstanceLock::Outcome::Unavailable)
            return true;
        Prompter::show(TexteTraduction(AppMessage::AlreadyRunning), TexteTraduction(CommonMessage::Information), Prompter::Ok, Prompter::Icon::Information);
        return false;
    }
    return true;
}

// Customer files that earlier runs wrote into the build folder (when it was
// still the program folder) join the user's data folder, once; the user is
// told where they went, or why they stayed.
bool StartupSequence::moveEarlierWrittenFiles()
{
    const QString earlier = ProgramFolder::earlierBuildProgramFolder();
    if (earlier.isEmpty())
        return true;
    const QString target = ProgramFolder::writablePath();
    const WrittenFilesMove::Result result = WrittenFilesMove::move(earlier, target);
    if (result.outcome == WrittenFilesMove::Result::Outcome::Moved) {
        Prompter::show(TexteTraduction(WrittenFilesMovedText) + QLatin1Char('\r') + earlier + QStringLiteral(" -> ")
                           + target,
                       QString(), Prompter::Ok, Prompter::Icon::Information);
    } else if (result.outcome == WrittenFilesMove::Result::Outcome::Refused) {
        QString detail = result.error;
        if (!result.files.isEmpty())
            detail += QLatin1Char('\r') + result.files.join(QStringLiteral(", "));
        Prompter::show(TexteTraduction(WrittenFilesNotMovedText) + QLatin1Char('\r') + earlier + QLatin1Char('\r')
                           + detail,
                       QString(), Prompter::Ok, Prompter::Icon::Warning);
    }
    return true;
}

bool StartupSequence::configureMenus()
{
    m_window.MenuConfig(Variables::GlobalMode == ControllerKind::Torvik ? MenuMode::TorvikFileClosed
                                                                        : MenuMode::HelvanFileClosed);
    return true;
}

bool StartupSequence::requireTemplate()
{
    if (QFile::exists(ProgramFolder::shippedFile(QStringLiteral("Reference.min"))))
        return true;
    Prompter::show(TexteTraduction(AppMessage::ReferenceNotFound), QString(), Prompter::Ok, Prompter::Icon::Information);
    return false;
}

bool StartupSequence::copyTranslationDatabase()
{
    const QString copy = ProgramFolder::writableFile(QStringLiteral("Sebrin(2).001"));
    if (QFile::exists(copy))
        return true;
    const QString source = ProgramFolder::shippedFile(QStringLiteral("Sebrin.001"));
    QDir().mkpath(ProgramFolder::writablePath());
    if (!QFile::exists(source))
        throw AppError::fileNotFound(source);
    if (!QFile::copy(source, copy))
        throw AppError(ErrorNumber::PermissionDenied, QStringLiteral("Permission denied"));
    return true;
}

bool StartupSequence::loadLinkStateTexts()
{
    ChargeTexteEtatLiaison();
    return true;
}

bool StartupSequence::writePortDefault()
{
    Settings::Startup::writePortDefault();
    return true;
}

bool StartupSequence::readTypeCom()
{
    Settings::Startup::readTypeCom();
    return true;
}

bool StartupSequence::showSerialLinkState()
{
    // The serial link, whatever TypeCom holds.
    AfficheEtatLiaison(LinkKind::Usb);
    return true;
}

bool StartupSequence::readIpEnable()
{
    Settings::Startup::readIpEnable();
    return true;
}

bool StartupSequence::readShowRS485Buffer()
{
    Settings::Startup::readShowRS485Buffer();
    return true;
}

bool StartupSequence::readTechName()
{
    Settings::Startup::readTechName();
    return true;
}

bool StartupSequence::readKeyNode()
{
    Settings::Startup::readKeyNode();
    return true;
}

bool StartupSequence::readDebug()
{
    Settings::Startup::readDebug();
    return true;
}

bool StartupSequence::reportRepairedSettings()
{
    // The bad values were replaced in the store as they were read: this
    // start says so, the next one finds the defaults.
    const QList<Settings::Startup::Repair> repairs = Settings::Startup::takeRepairs();
    if (repairs.isEmpty())
        return true;
    QString text = TexteTraduction(MsgSettingsRepaired);
    for (const Settings::Startup::Repair &r : repairs) {
        text += QStringLiteral("\r\n%1\\%2\\%3: \"%4\" -> \"%5\"")
                    .arg(r.application, r.section, r.key, r.stored, r.replacement);
    }
    EcrireErrorLog(text);
    Prompter::show(text, QString(), Prompter::Ok, Prompter::Icon::Warning);
    return true;
}

bool StartupSequence::setUpSerialPort()
{
    // No port number given for a refused one: the main window is unloaded,
    // which ends the program.
    if (!ConfigCom()) {
        m_window.unloadFromCode();
        return false;
    }
    // Both carriers are known from the start: a link kind "IP" stored by
    // hand must find its carrier before the UDP link was ever loaded.
    IpCarrier::install();
    return !m_window.ended();
}

bool StartupSequence::showMainWindow()
{
    // Sizes settled before the window exists on screen, so that maximising
    // it does not change its size constraints afterwards.
    if (QLayout *layout = m_window.layout())
        layout->activate();
    m_window.showMaximized();
    QCoreApplication::processEvents();
    return !m_window.ended();
}

bool StartupSequence::checkTemplateVersion()
{
    Variables::VersionReference = Database::readVersionReference(ProgramFolder::shippedFile(QStringLiteral("Reference.min")));
    if (Variables::VersionReference != TemplateVersion)
        Prompter::show(TexteTraduction(AppMessage::ReferenceVersionDiffers), QString(), Prompter::Ok, Prompter::Icon::Warning);
    return true;
}

bool StartupSequence::clearTemplateAttributes()
{
    // An installed template belongs to the system: left as installed.
    if (ProgramFolder::shippedPath() != ProgramFolder::writablePath())
        return true;
    const QString path = ProgramFolder::shippedFile(QStringLiteral("Reference.min"));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                    | QFileDevice::ReadUser | QFileDevice::WriteUser);
    return true;
}

bool StartupSequence::pruneErrorLog()
{
    NettoyeDisk();
    return true;
}

bool StartupSequence::noCustomerFile()
{
    Variables::CheminFichierClient.clear();
    return true;
}

bool StartupSequence::restorePointer()
{
    m_window.unsetCursor();
    return true;
}

bool StartupSequence::askTechnicianWhenNone()
{
    if (Variables::TechName.isEmpty()) {
        FrmNomTech dialog(&m_window);
        runDialog(dialog);
    }
    return true;
}

bool StartupSequence::endWithoutTechnician()
{
    if (!Variables::TechName.isEmpty())
        return true;
    m_window.unloadFromCode();
    return false;
}

bool StartupSequence::readComputerName()
{
    Variables::NomPC = LitNomPC();
    return true;
}

bool StartupSequence::showReleaseNotes()
{
    // Merges the notes of a new version; the window is shown, not modal,
    // when unseen ones remain, and deletes itself when closed. Both use one
    // connection to the local file.
    ReleaseNotes::LocalFile local;
    if (ReleaseNotes::ShowNews(&local))
        (new FrmEvolutionBis(&m_window, &local))->show();
    return true;
}
