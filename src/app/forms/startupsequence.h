#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class MDIPrincipale;
class QDialog;

// The start-up of the program, run by the main window's load: one function
// per step, in the order of steps(). A step answers false when the program
// has ended there; an error in a step is reported (module "MDIPrincipale",
// routine "MDIForm_Load") and the remaining steps are skipped, leaving the
// main window as the completed steps made it.
class StartupSequence
{
public:
    explicit StartupSequence(MDIPrincipale &window);

    struct Step
    {
        const char *name;
        bool (StartupSequence::*run)();
    };
    static const QList<Step> &steps();

    // Runs every step in order. False when the program ended during start-up.
    bool run();

    // The modal dialogs of start-up (language, technician name) run through
    // this; tests answer them by driving the dialog's widgets. The default
    // runs the dialog's own event loop.
    using DialogRunner = std::function<void(QDialog &)>;
    static void setDialogRunner(DialogRunner runner); // empty restores the default

    // The lock of the one running instance, in the settings folder. A lock
    // left by an instance that crashed is taken over.
    static QString instanceLockPath();
    // Gives the lock up (tests; the end of the process does it otherwise).
    static void releaseInstanceLock();

    // The computer's name.
    static QString LitNomPC();

    // The steps.
    bool showHourglass();
    bool readAccesBD();
    bool readGlobalMode();
    bool checkEnvironmentMenu();
    bool readLanguage();
    bool askLanguageWhenNone();
    bool loadQtTranslations();
    bool checkLanguageMenu();
    bool translateMainWindow();
    bool refuseSecondInstance();
    bool moveEarlierWrittenFiles();
    bool configureMenus();
    bool requireTemplate();
    bool copyTranslationDatabase();
    bool loadLinkStateTexts();
    bool writePortDefault();
    bool readTypeCom();
    bool showSerialLinkState();
    bool readIpEnable();
    bool readShowRS485Buffer();
    bool readTechName();
    bool readKeyNode();
    bool readDebug();
    bool reportRepairedSettings();
    bool setUpSerialPort();
    bool showMainWindow();
    bool checkTemplateVersion();
    bool clearTemplateAttributes();
    bool pruneErrorLog();
    bool noCustomerFile();
    bool restorePointer();
    bool askTechnicianWhenNone();
    bool endWithoutTechnician();
    bool readComputerName();
    bool showReleaseNotes();

private:
    void runDialog(QDialog &dialog);

    MDIPrincipale &m_window;
};
