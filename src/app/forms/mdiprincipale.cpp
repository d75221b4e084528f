/*
 * The main window builds a menu tree whose entries are all registered by name, a five-panel status
 * bar with a one-second clock in panels 4 and 5, and the MDI area that other forms open into. At
 * construction it becomes the one current window and installs UI hooks for status text and unload
 * requests; only its destructor, while it is still current, removes them. A close passes through
 * closeEvent, which picks an unload mode, waits out a running transfer, asks MDIForm_QueryUnload,
 * then has MDIForm_Unload unload every form and endAtOnce emit programEnded. Menu clicks open
 * forms or hand the customer-file routines a MainWindowFileHost built on this window.
 */
#include "app/forms/mdiprincipale.h"
#include "link/linkmessages.h"
#include "common/commonmessages.h"

#include "app/customerfile.h"

#include "link/lienprg_ostrel.h"
#include "link/frmudp.h"
#include "link/lienprg_rs485.h"

#include "app/forms/mainwindowfilehost.h"

#include "common/codepage.h"
#include "common/conversions.h"
#include "common/errortrap.h"
#include "link/exchangescope.h"
#include "link/accesrs485.h"
#include "torvik/transfer/forms/frmdevices.h"
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "torvik/transfer/forms/frmtestrelaishelvan.h"
#include "app/forms/loadedforms.h"
#include "link/forms/frmcommunicationcentrale.h"
#include "ostrel/forms/frmipparametrecarte.h"
#include "torvik/structure/forms/frmtorvikstructure.h"
#include "torvik/editing/forms/structurewindowediting.h"
#include "torvik/editors/forms/structureeditorlauncher.h"
#include "torvik/groups/forms/frmnommerbornetorvik.h"
#include "torvik/groups/forms/frmnommerrelais.h"
#include "torvik/groups/forms/groupwindows.h"
#include "torvik/groups/forms/relaygroupwindow.h"
#include "common/forms/frmwindebug.h"
#include "common/forms/transferlock.h"
#include "helvan/forms/frmhelvanconnecte.h"
#include "qelaudio/forms/frmqelaudio.h"
#include "common/prompter.h"
#include "common/qttranslations.h"
#include "common/settings.h"
#include "app/forms/startupsequence.h"
#include "common/forms/traduitform.h"
#include "torvik/transfer/forms/frmtransfertpc_systeme.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/forms/widgetui.h"
#include "common/variables.h"
#include "common/forms/windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSessionManager>
#include <QStatusBar>
#include <QTime>
#include <QTimer>

namespace {

// A reference to one static slot, so the constructor, the destructor and instance() share it; the
// latest window constructed takes it over.
MDIPrincipale *&current()
{
    static MDIPrincipale *window = nullptr;
    return window;
}

} // namespace

MDIPrincipale::MDIPrincipale(QWidget *parent)
    : QMainWindow(parent)
{
    current() = this;
    FrmCommunicationCentrale::setOstrelSettingsOpener([] { return FrmIPParametreCarte::open(); });
    setObjectName(QStringLiteral("MDIPrincipale"));
    setWindowTitle(Prompter::programTitle());
    Translation::setTag(this, 9);
    Conversions::markAsForm(this);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    TransferLock::track(m_mdiArea);

    buildMenus();
    buildStatusBar();

    // Only numbers 1 to 3 reach a panel, e.g. number 2 sets m_panels[1]; any other number is
    // dropped.
    UiHooks::setStatusSink([this](int number, const QString &text) {
        // Panels 4 and 5 belong to the clock.
        if (number >= 1 && number <= 3) {
            m_panels[number - 1]->setText(text);
            m_panels[number - 1]->repaint();
        }
    });
    UiHooks::setUnloadMainWindowSink([this] { unloadFromCode(); });
    // The wait pointer, the window look-up and the search window of the
    // logic code are the screen's from now on.
    WidgetUi::install();
    FrmWinDebug::installSink(m_mdiArea);
    // The structure windows this window opens can be edited.
    TorvikEditing::install();
    StructureEditorLauncher::install();
    GroupWindows::install();

    // The cast fails when the application object is only a QCoreApplication, and then no session
    // hook is installed.
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The desktop session is ending: the window will close for another
        // reason than the user's, and the open customer file stays as it is.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &) {
            // The forced mode is read and cleared by the next closeEvent.
            m_pendingMode = UnloadMode::SessionEnd;
            m_modeForced = true;
        });
    }
}

MDIPrincipale::~MDIPrincipale()
{
    // A window that is no longer the current one leaves the hooks and the lock alone, so they stay
    // with the window that replaced it.
    if (current() == this) {
        current() = nullptr;
        UiHooks::setStatusSink({});
        UiHooks::setUnloadMainWindowSink({});
        UiHooks::setDebugSink({});
        // The running instance is this window's: another may start now.
        StartupSequence::releaseInstanceLock();
    }
}

MDIPrincipale *MDIPrincipale::instance()
{
    return current();
}

// ---------------------------------------------------------------- menus

QMenu *MDIPrincipale::addMenu(const char *name, const QString &caption, int number)
{
    return registerMenu(menuBar()->addMenu(caption), name, number);
}

QMenu *MDIPrincipale::addSubMenu(QMenu *parent, const char *name, const QString &caption, int number)
{
    return registerMenu(parent->addMenu(caption), name, number);
}

// The name goes on both the menu and its menuAction, and the hash keeps the menuAction, so menu()
// finds a whole menu as an action. A number of 0 sets no help context. A repeated name replaces
// the hash entry but is listed again in m_menuOrder.
QMenu *MDIPrincipale::registerMenu(QMenu *m, const char *name, int number)
{
    m->setObjectName(QLatin1String(name));
    m->menuAction()->setObjectName(QLatin1String(name));
    if (number)
        Translation::setHelpContextId(m->menuAction(), number);
    m_menus.insert(QLatin1String(name), m->menuAction());
    m_menuOrder << QLatin1String(name);
    return m;
}

QAction *MDIPrincipale::addEntry(QMenu *parent, const char *name, const QString &caption, int number)
{
    QAction *a = parent->addAction(caption);
    a->setObjectName(QLatin1String(name));
    if (number)
        Translation::setHelpContextId(a, number);
    m_menus.insert(QLatin1String(name), a);
    m_menuOrder << QLatin1String(name);
    return a;
}

// Separators are registered too, so MenuConfig's reset makes them visible again like any other
// entry.
void MDIPrincipale::addSeparator(QMenu *parent, const char *name)
{
    QAction *a = parent->addSeparator();
    a->setObjectName(QLatin1String(name));
    m_menus.insert(QLatin1String(name), a);
    m_menuOrder << QLatin1String(name);
}

void MDIPrincipale::buildMenus()
{
    // The third argument is the help context id given to the entry; 0 gives none.
    QMenu *fichier = addMenu("MnuFichier", QStringLiteral("Fichier"), 10);
    connect(addEntry(fichier, "MnuCreerFichier", QStringLiteral("Créer une fiche client"), 11),
            &QAction::triggered, this, &MDIPrincipale::MnuCreerFichier_Click);
    connect(addEntry(fichier, "MnuOuvrirFichier", QStringLiteral("Ouvrir une fiche client"), 82),
            &QAction::triggered, this, &MDIPrincipale::MnuOuvrirFichier_Click);
    addSeparator(fichier, "Mnusepa3");
    QAction *helvan = addEntry(fichier, "MnuEnvironnementHelvan", QStringLiteral("Environnement Helvan"), 194);
    helvan->setCheckable(true);
    connect(helvan, &QAction::triggered, this, &MDIPrincipale::MnuEnvironnementHelvan_Click);
    QAction *torvik = addEntry(fichier, "MnuEnvironnementTorvik", QStringLiteral("Environnement Torvik"), 195);
    torvik->setCheckable(true);
    connect(torvik, &QAction::triggered, this, &MDIPrincipale::MnuEnvironnementTorvik_Click);
    addSeparator(fichier, "MnuSepa4");
    connect(addEntry(fichier, "MnuQuitter", QStringLiteral("Quitter"), 32), &QAction::triggered, this,
            &MDIPrincipale::MnuQuitter_Click);

    // Both the Helvan and the Torvik edition menus are captioned "Edition"; MenuConfig hides one
    // or both depending on the mode.
    QMenu *editionHelvan = addMenu("MnuEditionHelvan", QStringLiteral("Edition"), 83);
    addEntry(editionHelvan, "MnuHelvanDeconnecte", QStringLiteral("Travailler en mode déconnecté"), 192);
    connect(addEntry(editionHelvan, "MnuHelvanConnecte", QStringLiteral("Travailler en mode connecté"), 193),
            &QAction::triggered, this, &MDIPrincipale::MnuHelvanConnecte_Click);
    connect(addEntry(editionHelvan, "MnUQelAudio", QStringLiteral("QEL Audio"), 0), &QAction::triggered, this,
            &MDIPrincipale::MnUQelAudio_Click);

    QMenu *edition = addMenu("MnuEdition", QStringLiteral("Edition"), 83);
    connect(addEntry(edition, "MnuStructure", QStringLiteral("Elaborer la structure"), 84), &QAction::triggered,
            this, &MDIPrincipale::MnuStructure_Click);
    addSeparator(edition, "Mnusepa1");
    connect(addEntry(edition, "MnuConfigGroupeTelerupteur", QStringLiteral("Configurer les groupes télérupteurs"), 155),
            &QAction::triggered, this, &MDIPrincipale::MnuConfigGroupeTelerupteur_Click);
    connect(addEntry(edition, "MnuConfigGroupe", QStringLiteral("Configurer les groupes d'extinction"), 85),
            &QAction::triggered, this, &MDIPrincipale::MnuConfigGroupe_Click);
    addSeparator(edition, "MnuSepa2");
    connect(addEntry(edition, "MnuNommerBorneTorvik", QStringLiteral("Nommer les bornes de Torvik"), 187),
            &QAction::triggered, this, &MDIPrincipale::MnuNommerBorneTorvik_Click);
    connect(addEntry(edition, "MnuNommerRelais", QStringLiteral("Nommer les relais"), 177), &QAction::triggered,
            this, &MDIPrincipale::MnuNommerRelais_Click);

    QMenu *outils = addMenu("MnuOutils", QStringLiteral("Outils"), 86);
    connect(addEntry(outils, "MnuInterrogeBusRS485", QStringLiteral("Reconnaissance des modules connectés"), 87),
            &QAction::triggered, this, &MDIPrincipale::MnuInterrogeBusRS485_Click);
    connect(addEntry(outils, "MnuTestBorneTorvik", QStringLiteral("Tester les bornes de Torvik"), 128),
            &QAction::triggered, this, &MDIPrincipale::MnuTestBorneTorvik_Click);
    connect(addEntry(outils, "MnuTestRelaisHelvan", QStringLiteral("Tester les relais de Helvan"), 129),
            &QAction::triggered, this, &MDIPrincipale::MnuTestRelaisHelvan_Click);

    QMenu *transfert = addMenu("MnuTransfert", QStringLiteral("Transférer"), 88);
    connect(addEntry(transfert, "MnuEcrireTorvik", QStringLiteral("Programmer Torvik"), 89), &QAction::triggered,
            this, &MDIPrincipale::MnuEcrireTorvik_Click);
    addEntry(transfert, "MnuLireTorvik", QStringLiteral("Lire Torvik"), 0);

    QMenu *config = addMenu("MnuConfig", QStringLiteral("Configuration"), 90);
    connect(addEntry(config, "MnuGestionCom", QStringLiteral("Gestion de la communication"), 91), &QAction::triggered,
            this, &MDIPrincipale::MnuGestionCom_Click);
    QMenu *langue = addSubMenu(config, "MnuLangue", QStringLiteral("Langue"), 14);
    const QList<QPair<const char *, QPair<QString, int>>> languages = {
        {"MnuE", {QStringLiteral("Anglais"), 15}},
        {"MnuF", {QStringLiteral("Français"), 16}},
        {"MnuNl", {QStringLiteral("Neerlandais"), 17}},
        {"MnuD", {QStringLiteral("Allemand"), 18}},
    };
    // Each pair is the entry name and (caption, help id). The entries are only checkable;
    // checkLanguageMenu sets which one is checked.
    for (const auto &[name, caption] : languages)
        addEntry(langue, name, caption.first, caption.second)->setCheckable(true);
    // addEntry in the loop returns only the action, so the slots are connected afterwards by
    // looking the entries up by name.
    connect(menu(QStringLiteral("MnuE")), &QAction::triggered, this, &MDIPrincipale::MnuE_Click);
    connect(menu(QStringLiteral("MnuF")), &QAction::triggered, this, &MDIPrincipale::MnuF_Click);
    connect(menu(QStringLiteral("MnuNl")), &QAction::triggered, this, &MDIPrincipale::MnuNl_Click);
    connect(menu(QStringLiteral("MnuD")), &QAction::triggered, this, &MDIPrincipale::MnuD_Click);

    QMenu *aide = addMenu("MnuAide", QStringLiteral("?"), 0);
    addEntry(aide, "MnuEvolution", QStringLiteral("Evolution"), 0);
}

QAction *MDIPrincipale::menu(const QString &name) const
{
    return m_menus.value(name);
}

void MDIPrincipale::MenuConfig(MenuMode mode)
{
    // Every registered entry is first shown and enabled, then the mode hides some. A mode matching
    // none of the branches, such as None, therefore leaves every menu visible. The lambdas look
    // names up without a null check, so each name passed must have been registered in buildMenus.
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("Routines"), QStringLiteral("MenuConfig")}, [&] {
        for (const QString &name : std::as_const(m_menuOrder)) {
            m_menus.value(name)->setVisible(true);
            m_menus.value(name)->setEnabled(true);
        }
        const auto hide = [this](std::initializer_list<const char *> names) {
            for (const char *name : names)
                m_menus.value(QLatin1String(name))->setVisible(false);
        };
        const auto caption = [this](const char *name, int number) {
            m_menus.value(QLatin1String(name))->setText(TexteTraduction(number));
        };
        // With a Torvik file closed, e.g., only Fichier, Configuration and "?" stay visible.
        if (mode == MenuMode::TorvikFileClosed) {
            hide({"MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert"});
            caption("MnuGestionCom", 247);
        } else if (mode == MenuMode::TorvikFileOpen) {
            // MnuLireTorvik is hidden here, yet its caption is still set, so it reads right if a
            // later change shows it.
            hide({"MnuEditionHelvan", "MnuLireTorvik"});
            caption("MnuLireTorvik", 253);
            caption("MnuEcrireTorvik", 79);
            caption("MnuGestionCom", 247);
        } else if (mode == MenuMode::HelvanFileClosed) {
            hide({"MnuEdition", "MnuEditionHelvan", "MnuOutils", "MnuTransfert"});
            caption("MnuGestionCom", 248);
        } else if (mode == MenuMode::HelvanFileOpen) {
            hide({"MnuEdition", "MnuOutils", "MnuTransfert", "MnuHelvanDeconnecte"});
            caption("MnuLireTorvik", 254);
            caption("MnuEcrireTorvik", 252);
            caption("MnuGestionCom", 248);
        }
    });
}

// Does nothing while no main window exists.
void MenuConfig(MenuMode mode)
{
    if (MDIPrincipale *window = MDIPrincipale::instance())
        window->MenuConfig(mode);
}

void MDIPrincipale::checkEnvironmentMenu()
{
    // The Helvan entry is checked for every mode that is not Torvik, so exactly one of the two is
    // always checked.
    const bool torvik = Variables::GlobalMode == ControllerKind::Torvik;
    menu(QStringLiteral("MnuEnvironnementHelvan"))->setChecked(!torvik);
    menu(QStringLiteral("MnuEnvironnementTorvik"))->setChecked(torvik);
}

// The global mode is set first because checkEnvironmentMenu reads it. TypeCentrale becomes 1 for
// Torvik and 0 otherwise, and the menu mode depends on whether a customer-file path is set.
void MDIPrincipale::setEnvironment(ControllerKind kind)
{
    Variables::GlobalMode = kind;
    checkEnvironmentMenu();
    Settings::write(SettingsKeys::GlobalMode, ControllerKinds::settingsText(kind));
    Variables::TypeCentrale = kind == ControllerKind::Torvik ? 1 : 0;
    MenuConfig(CustomerFile::menuMode(!Variables::CheminFichierClient.isEmpty()));
    // A loaded UDP link reads its parameters again, with the port offset of
    // the new controller kind, at its next reconnection.
    if (FrmUDP *link = FrmUDP::instance())
        link->MiseAJourParametre = true;
}

void MDIPrincipale::checkLanguageMenu()
{
    // Language codes: 1 French, 2 English, 3 German, 4 Dutch, the same codes the language slots
    // pass. When Langue is outside 1 to 4, no entry is checked.
    const QList<QPair<const char *, qint16>> entries = {{"MnuF", 1}, {"MnuE", 2}, {"MnuD", 3}, {"MnuNl", 4}};
    for (const auto &[name, langue] : entries)
        menu(QLatin1String(name))->setChecked(Variables::Langue == langue);
}

void MDIPrincipale::ChangeLangue(qint16 langue)
{
    // The language is stored before the menu check, the setting, the Qt translations and the
    // retranslation of this window, all of which read or follow it.
    Variables::Langue = langue;
    checkLanguageMenu();
    Settings::write(SettingsKeys::Language, QString::number(langue));
    QtTranslations::load(langue);
    TraduitForm(this);
    // The caption of an open file reads as the open gave it, now in the new
    // language.
    if (!Variables::CheminFichierClient.isEmpty())
        setWindowTitle(CustomerFile::openFileCaption(Variables::NomFichierClient));
}

// ---------------------------------------------------------------- status bar

namespace {

// A status panel has a width of its own, wider when its text needs it and
// room allows. When the window is too narrow for every panel at its width,
// the panels give up room and cut their texts, instead of being drawn over
// one another.
class StatusPanel : public QLabel
{
public:
    explicit StatusPanel(QWidget *parent)
        : QLabel(parent)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void setPanelWidth(int width)
    {
        // An unchanged width returns early, so no relayout is asked for.
        if (width == m_width)
            return;
        m_width = width;
        updateGeometry();
    }

    // The panel asks for its own width or its text's, whichever is wider: a width of 133 with text
    // needing 200 asks for 200.
    QSize sizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        return QSize(qMax(m_width, text.width()), text.height());
    }

    // A minimum width of 0 lets the layout shrink the panel below its text, which is then cut.
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

private:
    int m_width = 0;
};

// The cast holds because every entry of m_panels is created as a StatusPanel in buildStatusBar.
void setPanelWidth(QLabel *panel, int width)
{
    static_cast<StatusPanel *>(panel)->setPanelWidth(width);
}

} // namespace

void MDIPrincipale::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(true);
    for (int i = 0; i < 5; ++i) {
        auto *label = new StatusPanel(bar);
        label->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // Panel 3 alone has stretch 1, so it takes any room left over.
        bar->addWidget(label, i == 2 ? 1 : 0);
        m_panels[i] = label;
    }
    // Panels 1 to 3 start with the texts the status hook already holds, which may have been set
    // before this window existed.
    for (int i = 1; i <= 3; ++i)
        m_panels[i - 1]->setText(UiHooks::statusPanel(i));
    setPanelWidth(m_panels[0], twips(2000));
    setPanelWidth(m_panels[1], twips(5000));
    setPanelWidth(m_panels[2], twips(9000));
    const QFontMetrics metrics(m_panels[3]->font());
    // The time and the date are short: they keep their widths, the other
    // panels give up room first.
    m_panels[3]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00:00:00 MM")) + 8);
    m_panels[4]->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00/00/0000 MM")) + 8);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &MDIPrincipale::updateClock);
    // The timer fires each second; the direct call fills panels 4 and 5 without waiting for the
    // first tick.
    m_clock->start(1000);
    updateClock();
}

void MDIPrincipale::updateClock()
{
    // The time and the date are written in the default locale's short formats.
    const QLocale locale;
    m_panels[3]->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    m_panels[4]->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
}

QLabel *MDIPrincipale::panel(int number) const
{
    // A number outside 1 to 5 gives nullptr.
    return number >= 1 && number <= 5 ? m_panels[number - 1] : nullptr;
}

QStatusBar *MDIPrincipale::StatusBar1() const
{
    return statusBar();
}

void MDIPrincipale::MDIForm_Activate()
{
    // The widths are set again at each activation. Panel 1 gets "Versie" when Langue is 4 (Dutch)
    // and "Version" otherwise, followed by the program version.
    setPanelWidth(m_panels[0], twips(2000));
    const QString version = QLatin1String(ErrorTrap::ProgramVersion);
    m_panels[0]->setText((Variables::Langue == 4 ? QStringLiteral("Sebrin Versie ") : QStringLiteral("Sebrin Version "))
                         + version);
    setPanelWidth(m_panels[1], twips(5000));
    setPanelWidth(m_panels[2], twips(9000));
}

void MDIPrincipale::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only a change that leaves the window active runs the activation, not one that takes
    // activation away.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        MDIForm_Activate();
}

// ---------------------------------------------------------------- start-up and shutdown

bool MDIPrincipale::MDIForm_Load()
{
    StartupSequence sequence(*this);
    return sequence.run();
}

bool MDIPrincipale::MDIForm_QueryUnload(UnloadMode mode)
{
    // Only a user's close runs the customer-file exit. A close from code or at session end skips
    // it, and the answer is always false, so no close is cancelled here.
    if (mode == UnloadMode::ControlMenu)
        ProcessDeSortie();
    return false;
}

void MDIPrincipale::MDIForm_Unload()
{
    // Unloading forms can lead back into a close of this window; the flag makes such a nested call
    // return at once. After the program has ended, nothing is unloaded again.
    if (m_unloading || m_ended)
        return;
    m_unloading = true;
    const bool unloaded = ErrorTrap::guard(
        {ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), QStringLiteral("MDIForm_Unload")},
        [this] { Forms::unloadAll({}, this); });
    m_unloading = false;
    // When the guard does not report success, the program does not end, and closeEvent then
    // ignores the close, so the window stays open.
    if (unloaded)
        endAtOnce();
}

void MDIPrincipale::endAtOnce()
{
    // A second call returns at once, so programEnded is emitted once. After this, closeEvent
    // accepts every close at once.
    if (m_ended)
        return;
    m_ended = true;
    m_clock->stop();
    emit programEnded();
}

void MDIPrincipale::unloadFromCode()
{
    if (m_ended)
        return;
    // With FromCode forced, the query-unload skips the customer-file exit, so a file stays as it
    // is unless the caller has closed it.
    m_pendingMode = UnloadMode::FromCode;
    m_modeForced = true;
    close();
}

void MDIPrincipale::closeEvent(QCloseEvent *event)
{
    if (m_ended) {
        event->accept();
        return;
    }
    // During a transfer, the close is refused and remembered; setTransferRunning(false) closes the
    // window again.
    if (m_transferRunning) {
        m_closeAfterTransfer = true;
        event->ignore();
        return;
    }
    // A forced mode serves one close only and is cleared here. Otherwise a close from the window
    // system counts as the user's, and a close() from code counts as FromCode.
    const UnloadMode mode = m_modeForced ? m_pendingMode
                                         : (event->spontaneous() ? UnloadMode::ControlMenu : UnloadMode::FromCode);
    m_modeForced = false;
    if (MDIForm_QueryUnload(mode)) {
        event->ignore();
        return;
    }
    MDIForm_Unload();
    // The event is accepted only when the unload ended the program, so a failed unload leaves the
    // window shown.
    if (m_ended)
        event->accept();
    else
        event->ignore();
}

bool MDIPrincipale::ProcessDeSortie()
{
    // Customer-file exit: archives and closes the open customer file, then
    // unloads the other forms (this window is kept: the caller unloads the
    // main window itself). It always answers true.
    MainWindowFileHost host(*this);
    return ::ProcessDeSortie(host);
}

void MDIPrincipale::MnuQuitter_Click()
{
    // The exit runs first, then unloadFromCode closes with FromCode, so the query-unload does not
    // run the exit a second time.
    ProcessDeSortie();
    unloadFromCode();
}

// ---------------------------------------------------------------- other windows

void MDIPrincipale::showMdiChild(QWidget *form)
{
    Conversions::markAsForm(form);
    // The form is deleted once it is closed, so a pointer kept to it must not be used after a
    // close.
    form->setAttribute(Qt::WA_DeleteOnClose);
    // A form of fixed size has a fixed border, no minimise or maximise box,
    // and opens in the middle of the work area.
    if (form->minimumSize() == form->maximumSize()) {
        addFixedSubWindowCentred(m_mdiArea, form);
        showInFront(form);
        return;
    }
    // Any other form goes into a resizable sub-window of the area, and both the sub-window and the
    // form are shown.
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(form);
    sub->show();
    form->show();
}

void MDIPrincipale::MnuCreerFichier_Click()
{
    // Each click builds a fresh host on the stack that refers to this window; it lives only for
    // the call.
    MainWindowFileHost host(*this);
    ::MnuCreerFichier_Click(host);
}

void MDIPrincipale::MnuOuvrirFichier_Click()
{
    MainWindowFileHost host(*this);
    ::MnuOuvrirFichier_Click(host);
}

void MDIPrincipale::MnuEnvironnementHelvan_Click()
{
    setEnvironment(ControllerKind::Helvan);
}

void MDIPrincipale::MnuEnvironnementTorvik_Click()
{
    setEnvironment(ControllerKind::Torvik);
}

void MDIPrincipale::MnuHelvanConnecte_Click()
{
    // An error here (the UDP link cannot read its settings, say) is reported
    // rather than left to end the program. The question waits over the UDP
    // link: a second click does nothing, and a quit meanwhile ends it
    // without a message.
    const ExchangeScope exchange;
    if (exchange.refused())
        return;
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("MDIPrincipale"), QStringLiteral("MnuHelvanConnecte_Click")},
                     [this] {
                         // With a link that is not IP, the window opens without an identification
                         // check.
                         if (Variables::TypeCom == LinkKind::Ip) {
                             Variables::RetourCom = Codepage::toUnicode(LienPrgOstrel().Lire_IdentificationIP());
                             // The read waits on the link; when, meanwhile, the window is
                             // unloading, has ended or is held from deletion by an exchange, no
                             // message or window follows.
                             if (m_unloading || m_ended || ExchangeScope::deletionHeld(this))
                                 return;
                             if (Variables::RetourCom == LinkResult::OstrelNok) {
                                 Prompter::show(TexteTraduction(LinkMessage::OstrelNotAnswering), QStringLiteral("Sebrin"), Prompter::Ok,
                                                Prompter::Icon::Information);
                                 return;
                             }
                         }
                         FrmHelvanConnecte::openWindow(m_mdiArea);
                     });
}

void MDIPrincipale::MnUQelAudio_Click()
{
    FrmQelAudio::ouvrir(m_mdiArea);
}

void MDIPrincipale::MnuStructure_Click()
{
    // The structure window is 2000 twips shorter than this window, and its top is placed 1000
    // twips below this window's top.
    FrmTorvikStructure::openWindow(m_mdiArea, height() - twips(2000), y() + twips(1000));
}

void MDIPrincipale::MnuConfigGroupeTelerupteur_Click()
{
    RelayGroupWindow::openWindow(RelayGroupKind::RemoteSwitch);
}

void MDIPrincipale::MnuConfigGroupe_Click()
{
    RelayGroupWindow::openWindow(RelayGroupKind::SwitchOff);
}

void MDIPrincipale::MnuNommerBorneTorvik_Click()
{
    FrmNommerBorneTorvik::openWindow();
}

void MDIPrincipale::MnuNommerRelais_Click()
{
    FrmNommerRelais::openWindow();
}

void MDIPrincipale::MnuInterrogeBusRS485_Click()
{
    showMdiChild(new FrmDevices);
}

void MDIPrincipale::MnuTestBorneTorvik_Click()
{
    // The window opens only when AccesRS485(1) returns true.
    if (AccesRS485(1))
        showMdiChild(new FrmEtatZoneSurPCB);
}

void MDIPrincipale::MnuTestRelaisHelvan_Click()
{
    if (AccesRS485(1))
        showMdiChild(new FrmTestRelaisHelvan);
}

void MDIPrincipale::MnuEcrireTorvik_Click()
{
    // showWindow may return null, and then nothing is connected. UniqueConnection stops a second
    // click on a form already shown from connecting the slot twice.
    if (FrmTransfertPC_Systeme *form = FrmTransfertPC_Systeme::showWindow())
        connect(form, &FrmTransfertPC_Systeme::transferRunning, this, &MDIPrincipale::setTransferRunning,
                Qt::UniqueConnection);
}

void MDIPrincipale::setTransferRunning(bool running)
{
    // While the controller is programmed nothing may change or close the
    // customer file: every menu but "?" keeps painting but takes no input
    // (the windows of the area are locked with the transfer's other
    // windows). A close asked meanwhile waits for the end.
    m_transferRunning = running;
    for (const char *name : {"MnuFichier", "MnuEditionHelvan", "MnuEdition", "MnuOutils", "MnuTransfert", "MnuConfig"}) {
        if (QAction *action = menu(QString::fromLatin1(name)))
            action->setEnabled(!running);
    }
    // The close is queued with a zero-length timer, so it runs after the code that reported the
    // end of the transfer has returned. It is forced as the user's close, so the customer-file
    // exit runs as it would have when first asked.
    if (!running && m_closeAfterTransfer) {
        m_closeAfterTransfer = false;
        QTimer::singleShot(0, this, [this] {
            m_pendingMode = UnloadMode::ControlMenu;
            m_modeForced = true;
            close();
        });
    }
}

void MDIPrincipale::MnuGestionCom_Click()
{
    // A window already loaded is shown as it stands: its load does not run
    // again, so Cancel still puts back the values of that load.
    if (FrmCommunicationCentrale *loaded = FrmCommunicationCentrale::instance()) {
        // When the form sits in a sub-window, that sub-window is shown and made active as well.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(loaded->parentWidget())) {
            sub->show();
            m_mdiArea->setActiveSubWindow(sub);
        }
        loaded->show();
        loaded->raise();
        return;
    }
    // When load returns null, nothing is shown.
    if (FrmCommunicationCentrale *form = FrmCommunicationCentrale::load())
        showMdiChild(form);
}

void MDIPrincipale::MnuE_Click()
{
    // Each language slot passes its code to ChangeLangue: English 2, French 1, Dutch 4, German 3.
    ChangeLangue(2);
}

void MDIPrincipale::MnuF_Click()
{
    ChangeLangue(1);
}

void MDIPrincipale::MnuNl_Click()
{
    ChangeLangue(4);
}

void MDIPrincipale::MnuD_Click()
{
    ChangeLangue(3);
}
