#include "app/forms/programgui.h"
#include "app/forms/mdiprincipale.h"
#include "app/forms/quarnelapplication.h"
#include "app/forms/startupdefaultanswers.h"
#include "app/forms/startupsequence.h"
#include "app/startupheap.h"
#include "common/forms/widgetprompter.h"
#include "common/programfolder.h"

#include <QApplication>
#include <QTimer>

namespace {

// Starts, then quits through the quit menu as soon as start-up is over:
// a smoke run of the whole program (tests, installers' checks).
bool quitAfterStart(const QStringList &arguments)
{
    return arguments.contains(QStringLiteral("--quit-after-start"))
        || qEnvironmentVariable("QUARNEL_QUIT_AFTER_START") == QLatin1String("1");
}

} // namespace

int main(int argc, char *argv[])
{
    // What the start-up allocates, the main window's image included, comes
    // to about 4 MiB.
    StartupHeap::prepare(std::size_t(4) << 20);
    QuarnelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quarnel"));
    // The program ends when the main window's unload says so, not when the
    // last window happens to close.
    QApplication::setQuitOnLastWindowClosed(false);
    ProgramFolder::applyCommandLine(QApplication::arguments());
    ProgramGui::setUp();
    // The questions of every area are asked with Qt's dialogs.
    WidgetPrompter prompter;
    Prompter::setInstance(&prompter);

    const bool smokeRun = quitAfterStart(QApplication::arguments());
    // Nobody answers a smoke run's first-start questions.
    if (smokeRun)
        StartupSequence::setDialogRunner(StartupDefaultAnswers::answer);

    auto *window = new MDIPrincipale;
    window->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(window, &MDIPrincipale::programEnded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!window->MDIForm_Load()) {
        delete window;
        return 0;
    }
    // A start-up step that failed leaves the window as the completed steps
    // made it, but still shown.
    if (!window->isVisible())
        window->showMaximized();
    if (smokeRun)
        QTimer::singleShot(0, window, &MDIPrincipale::MnuQuitter_Click);
    return app.exec();
}
