/*
 * Runs the QEL Audio window: buttons on the left switch a stacked area between the module page,
 * the audio command page and the transfer frame. The current module address (0 when there is none)
 * and the current command number drive every read and write. Text boxes and name grids store their
 * value when they lose focus. ClicSouris and the loading flags keep programmatic selections from
 * acting as user choices. Backups made at load are kept on OK or close and undone on Cancel, once
 * and only in the same customer file. A half-second timer compares the received push-button
 * identifier with the command's linked one.
 */
#include "qelaudio/forms/frmqelaudio.h"
#include "common/forms/closewithframe.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/traduitform.h"
#include "common/forms/transferlock.h"
#include "common/forms/windowplacement.h"
#include "link/receiveparser.h"
#include "qelaudio/audiocommandlist.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/qelaudiomessages.h"
#include "qelaudio/qelaudiotables.h"
#include "qelaudio/qelmodule.h"
#include "qelaudio/qelnames.h"
#include "qelaudio/forms/audioparameterframes.h"
#include "qelaudio/forms/audiotransferframe.h"
#include "qelaudio/forms/frmqelaudiotestha.h"
#include "qelaudio/forms/namegrid.h"
#include "torvik/editing/forms/frmidentificationbouton.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

namespace {

SingleWindow<FrmQelAudio> s_instance;

// Every trap of the window shares the Bracketed style and the form name; only the routine differs.
// For example, trap("Form_Load") reports under FrmQelAudio and Form_Load.
ErrorTrap::Where trap(const char *routine)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmQelAudio"), QString::fromLatin1(routine)};
}

template<typename W>
W *make(QWidget *parent, const char *name, int message = 0)
{
    auto *w = new W(parent);
    w->setObjectName(QLatin1String(name));
    if (message)
        Translation::setTag(w, message);
    return w;
}


QLabel *label(QWidget *parent, int message, int left, int top, int width, int height)
{
    auto *l = new QLabel(parent);
    Translation::setTag(l, message);
    place(l, left, top, width, height);
    return l;
}

// Selects the entry of a list whose item data is value, without running
// the list's click handler.
void selectByData(QListWidget *list, int value)
{
    // Blocking signals keeps currentRowChanged from reaching LstQel_Click or
    // LstCommandeAudio_Click. When no entry matches, the selection stays where it was.
    const QSignalBlocker quiet(list);
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == value) {
            list->setCurrentRow(row);
            return;
        }
    }
}

// Selects the entries of a combo one after the other from the first and
// stops at the one whose item data is value; when none is, the last entry
// stays selected.
void searchCombo(QComboBox *combo, int value)
{
    // Each step is a real selection and emits the combo's change signals unless the caller blocks
    // them. With data 1, 2, 3 and value 2, index 0 is selected, then index 1, and the loop stops
    // there. With value 9 the combo ends on index 2.
    for (int i = 0; i < combo->count(); ++i) {
        combo->setCurrentIndex(i);
        if (combo->itemData(i).toInt() == value)
            return;
    }
}

// The window fills the command frame's controls: the function combo's
// selections change no row meanwhile. Cleared however the loading ends.
class LoadingScope
{
public:
    // Both the window's ChargementEnCours and the frames' flag go true here and false in the
    // destructor, so every way out of the scope clears them. An earlier value is not restored, so
    // nesting two scopes clears the flags when the inner one ends.
    LoadingScope(bool &flag, AudioParameterFrames *frames)
        : m_flag(flag)
        , m_frames(frames)
    {
        m_flag = true;
        m_frames->setChargementEnCours(true);
    }
    ~LoadingScope()
    {
        m_flag = false;
        m_frames->setChargementEnCours(false);
    }
    LoadingScope(const LoadingScope &) = delete;
    LoadingScope &operator=(const LoadingScope &) = delete;

private:
    bool &m_flag;
    AudioParameterFrames *m_frames;
};

// Stacked-area geometry, in the units every place() call uses. The window's fixed size adds a
// margin of 120 to the right and bottom: 2160+9600+120 = 11880 wide by 120+7560+120 = 7800 high,
// before conversion by twips().
constexpr int FrameLeft = 2160;
constexpr int FrameTop = 120;
constexpr int FrameWidth = 9600;
constexpr int FrameHeight = 7560;

} // namespace

// ---------------------------------------------------------------- opening

FrmQelAudio *FrmQelAudio::instance()
{
    return s_instance.held();
}

FrmQelAudio *FrmQelAudio::ouvrir(QMdiArea *area)
{
    // The first lambda creates the window and the second loads and shows it, so Form_Load runs
    // before the window appears. In an MDI area the window becomes a fixed, centred sub-window;
    // without an area it stays a top-level window that is deleted when closed.
    return s_instance.open([] { return new FrmQelAudio; },
                           [area](FrmQelAudio *form) {
                               form->Form_Load();
                               if (area)
                                   addFixedSubWindowCentred(area, form);
                               else
                                   form->setAttribute(Qt::WA_DeleteOnClose);
                               showInFront(form);
                           });
}

FrmQelAudio::FrmQelAudio(QWidget *parent)
    : QWidget(parent)
    , CmdGererQel(make<QPushButton>(this, "CmdGererQel", QelAudioMessage::ManageModules))
    , CmdCommandeAudio(make<QPushButton>(this, "CmdCommandeAudio", QelAudioMessage::AudioCommands))
    , CmdTransfertData(make<QPushButton>(this, "CmdTransfertData", QelAudioMessage::DataTransfer))
    , CmdOk(make<QPushButton>(this, "CmdOk", QelAudioMessage::Ok))
    , CmdAnnuler(make<QPushButton>(this, "CmdAnnuler", QelAudioMessage::Cancel))
    , TmrLitTouch(new QTimer(this))
    , Frames(make<QStackedWidget>(this, "Frames"))
{
    setObjectName(QStringLiteral("FrmQelAudio"));
    Translation::setTag(this, QelAudioMessage::WindowTitle);
    Conversions::markAsForm(this);
    setFixedSize(twips(FrameLeft + FrameWidth + 120), twips(FrameTop + FrameHeight + 120));

    place(CmdGererQel, 120, 240, 1980, 615);
    place(CmdCommandeAudio, 120, 960, 1980, 615);
    place(CmdTransfertData, 120, 1680, 1980, 615);
    place(CmdOk, 120, 6240, 1980, 495);
    place(CmdAnnuler, 120, 6840, 1980, 495);
    place(Frames, FrameLeft, FrameTop, FrameWidth, FrameHeight);

    buildManagementFrame();
    buildCommandFrame();
    // The frame is created without a parent. QStackedWidget::addWidget reparents it, like the
    // other two pages.
    FraTransfertData = make<AudioTransferFrame>(nullptr, "FraTransfertData");
    Frames->addWidget(FraGestionQel);
    Frames->addWidget(FraCommandeAudio);
    Frames->addWidget(FraTransfertData);

    // Every half second TmrLitTouch_Timer compares the pressed push-button with the linked one.
    // The timer is started only by CmdCommandeAudio_Click.
    TmrLitTouch->setInterval(500);
    TmrLitTouch->setSingleShot(false);

    connect(CmdGererQel, &QPushButton::clicked, this, &FrmQelAudio::CmdGererQel_Click);
    connect(CmdCommandeAudio, &QPushButton::clicked, this, &FrmQelAudio::CmdCommandeAudio_Click);
    connect(CmdTransfertData, &QPushButton::clicked, this, &FrmQelAudio::CmdTransfertData_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmQelAudio::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmQelAudio::CmdAnnuler_Click);
    connect(CmdAjouterQelAudio, &QPushButton::clicked, this, &FrmQelAudio::CmdAjouterQelAudio_Click);
    connect(CmdRecIdTouch, &QPushButton::clicked, this, &FrmQelAudio::CmdRecIdTouch_Click);
    connect(CmdDelTouch, &QPushButton::clicked, this, &FrmQelAudio::CmdDelTouch_Click);
    connect(TmrLitTouch, &QTimer::timeout, this, &FrmQelAudio::TmrLitTouch_Timer);
    // currentRowChanged fires on every selection change. The handlers act only when a mouse press
    // on the list has set ClicSouris first.
    connect(LstQel, &QListWidget::currentRowChanged, this, &FrmQelAudio::LstQel_Click);
    connect(LstCommandeAudio, &QListWidget::currentRowChanged, this, &FrmQelAudio::LstCommandeAudio_Click);
    // Each grid stores its names when it loses focus. storeNames tells input from output by
    // comparing the grid pointer with MSFInput.
    connect(MSFInput, &NameGrid::focusLost, this, [this] { storeNames(MSFInput, "MSFInput_LostFocus"); });
    connect(MSFOutput, &NameGrid::focusLost, this, [this] { storeNames(MSFOutput, "MSFOutput_LostFocus"); });
    connect(ParametresFonction, &AudioParameterFrames::functionSelected, this, &FrmQelAudio::QelModifie);
    connect(CmdTestHA, &QPushButton::clicked, this, &FrmQelAudio::CmdTestHA_Click);
    connect(FraTransfertData, &AudioTransferFrame::transferRunning, this, &FrmQelAudio::setTransferRunning);

    // Mouse presses on the lists and the configuration options, focus
    // losses of the text boxes.
    for (QObject *watched : {static_cast<QObject *>(LstQel->viewport()),
                             static_cast<QObject *>(LstCommandeAudio->viewport()), static_cast<QObject *>(TxtNomQel),
                             static_cast<QObject *>(CmbAdresseQel), static_cast<QObject *>(TxtNomCommandeAudio),
                             static_cast<QObject *>(OptStereo), static_cast<QObject *>(OptMono)})
        watched->installEventFilter(this);
}

FrmQelAudio::~FrmQelAudio() = default;

void FrmQelAudio::buildManagementFrame()
{
    FraGestionQel = make<QGroupBox>(nullptr, "FraGestionQel", QelAudioMessage::ModuleListLabel);
    QWidget *f = FraGestionQel;
    label(f, QelAudioMessage::ModuleListLabel, 240, 360, 4200, 255);
    LstQel = make<QListWidget>(f, "LstQel");
    place(LstQel, 240, 640, 4200, 2535);
    label(f, QelAudioMessage::NameLabel, 4800, 640, 1200, 255);
    TxtNomQel = make<QLineEdit>(f, "TxtNomQel");
    place(TxtNomQel, 4800, 920, 4200, 375);
    label(f, QelAudioMessage::AddressLabel, 4800, 1440, 1200, 255);
    CmbAdresseQel = make<QComboBox>(f, "CmbAdresseQel");
    place(CmbAdresseQel, 4800, 1720, 1500, 375);
    CmdAjouterQelAudio = make<QPushButton>(f, "CmdAjouterQelAudio", QelAudioMessage::AddModule);
    place(CmdAjouterQelAudio, 4800, 2640, 4200, 495);

    // The configuration of the module shown, for the parameter frames; the
    // window offers no way to change it.
    Label5 = label(f, QelAudioMessage::ConfigurationLabel, 240, 3360, 2000, 255);
    // The options and their labels are hidden right after creation. MAJ_Affichage still checks the
    // option that matches the module, and changeConfiguration reads it.
    OptStereo = make<QRadioButton>(f, "OptStereo");
    OptStereo->setText(QStringLiteral("4 entrées et 4 sorties stéréo"));
    OptMono = make<QRadioButton>(f, "OptMono");
    OptMono->setText(QStringLiteral("8 entrées et 8 sorties mono"));
    Label16 = label(f, QelAudioMessage::ConfigurationWarning, 4800, 3360, 4200, 495);
    Label16->setWordWrap(true); // a warning on two lines
    for (QWidget *hidden : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(OptStereo),
                            static_cast<QWidget *>(OptMono), static_cast<QWidget *>(Label16)})
        hidden->hide();

    label(f, QelAudioMessage::InputNamesLabel, 240, 4560, 3015, 255);
    MSFInput = make<NameGrid>(f, "MSFInput");
    place(MSFInput, 240, 4840, 3015, 2175);
    label(f, QelAudioMessage::OutputNamesLabel, 3600, 4560, 3015, 255);
    MSFOutput = make<NameGrid>(f, "MSFOutput");
    place(MSFOutput, 3600, 4840, 3015, 2175);
}

void FrmQelAudio::buildCommandFrame()
{
    FraCommandeAudio = make<QGroupBox>(nullptr, "FraCommandeAudio", QelAudioMessage::AudioCommandsFrame);
    QWidget *f = FraCommandeAudio;
    LblQelCoAu = make<QLabel>(f, "LblQelCoAu");
    QFont heading = LblQelCoAu->font();
    heading.setBold(true);
    heading.setPointSize(14);
    LblQelCoAu->setFont(heading);
    place(LblQelCoAu, 240, 300, 9000, 420);
    label(f, QelAudioMessage::CommandListLabel, 240, 840, 2900, 255);
    LstCommandeAudio = make<QListWidget>(f, "LstCommandeAudio");
    place(LstCommandeAudio, 240, 1120, 2900, 6200);
    label(f, QelAudioMessage::CommandNameLabel, 3360, 840, 3000, 255);
    TxtNomCommandeAudio = make<QLineEdit>(f, "TxtNomCommandeAudio");
    place(TxtNomCommandeAudio, 3360, 1120, 3000, 375);
    ParametresFonction = make<AudioParameterFrames>(f, "ParametresFonction");
    place(ParametresFonction, 3360, 1560, 6000, 4080);

    CmdRecIdTouch = make<QPushButton>(f, "CmdRecIdTouch", QelAudioMessage::LinkPushButton);
    place(CmdRecIdTouch, 3360, 5760, 2900, 495);
    CmdDelTouch = make<QPushButton>(f, "CmdDelTouch", QelAudioMessage::RemovePushButton);
    place(CmdDelTouch, 6420, 5760, 2900, 495);
    label(f, QelAudioMessage::PressedButtonQuestion, 3360, 6420, 6000, 255)->setWordWrap(true);
    ImgYesBoutonCommande = make<QLabel>(f, "ImgYesBoutonCommande");
    ImgYesBoutonCommande->setText(QStringLiteral("\u2714"));
    ImgYesBoutonCommande->setStyleSheet(QStringLiteral("color: #00a000; font-size: 20pt;"));
    ImgNoBoutonCommande = make<QLabel>(f, "ImgNoBoutonCommande");
    ImgNoBoutonCommande->setText(QStringLiteral("\u2718"));
    ImgNoBoutonCommande->setStyleSheet(QStringLiteral("color: #d00000; font-size: 20pt;"));
    // Both marks share one place, and Form_Load and the timer always show exactly one of them, so
    // they never overlap on screen.
    place(ImgYesBoutonCommande, 3360, 6720, 600, 600);
    place(ImgNoBoutonCommande, 3360, 6720, 600, 600);
    LblReponseBoutonCommande = make<QLabel>(f, "LblReponseBoutonCommande");
    QFont bold = LblReponseBoutonCommande->font();
    bold.setBold(true);
    LblReponseBoutonCommande->setFont(bold);
    place(LblReponseBoutonCommande, 4080, 6840, 3000, 375);
    // Hidden from the start, but still connected: its handler opens a separate test window.
    CmdTestHA = make<QPushButton>(f, "CmdTestHA");
    CmdTestHA->setText(QStringLiteral("Test"));
    place(CmdTestHA, 7800, 6840, 1200, 375);
    CmdTestHA->hide();
}

// ---------------------------------------------------------------- load

void FrmQelAudio::Form_Load()
{
    // The customer file at load is remembered, because resolveBackups acts only if that same file
    // is still open when the window closes.
    m_customerFile = Variables::CheminFichierClient;
    ErrorTrap::guard(trap("Form_Load"), [&] {
        TraduitForm(this);
        Frames->setCurrentWidget(FraGestionQel);
        ImgNoBoutonCommande->show();
        ImgYesBoutonCommande->hide();
        ClicSouris = false;
        ChargementEnCours = true;
        CadreCommandeActif = false;
        LblReponseBoutonCommande->setText(TexteTraduction(QelAudioMessage::No));
        MAJ_ListeQel();
        // The first module in the list becomes current, or 0 when the file has none. Every handler
        // treats 0 as no module.
        AdresseQelEnCours = LstQel->count() ? LstQel->item(0)->data(Qt::UserRole).toInt() : 0;
        {
            // The combo lists each address from FirstAddress to LastAddress with the number as
            // item data, so searchCombo can find a module's address. Signals are blocked while it
            // is filled.
            const QSignalBlocker quiet(CmbAdresseQel);
            CmbAdresseQel->clear();
            for (int a = QelModules::FirstAddress; a <= QelModules::LastAddress; ++a)
                CmbAdresseQel->addItem(QString::number(a), a);
        }
        // A file without module shows an empty page until the first add.
        if (AdresseQelEnCours) {
            MonoStereoEnCours = QelModules::read(AdresseQelEnCours).MonoStereo;
            InitListeNomInOut(MonoStereoEnCours);
            ParametresFonction->InitParametreFonction(AdresseQelEnCours, MonoStereoEnCours);
            MAJ_Affichage();
        }
        enableModuleControls();
        // The backups are made once the first module is shown. OK, Cancel or close later keep or
        // undo every change made since then.
        QelAudioTables::makeBackups();
        ChargementEnCours = false;
    });
}

void FrmQelAudio::enableModuleControls()
{
    // Module controls need both a current module and no transfer running. During a transfer all
    // five stay disabled even when a module is current.
    const bool module = AdresseQelEnCours != 0;
    for (QWidget *w : {static_cast<QWidget *>(TxtNomQel), static_cast<QWidget *>(CmbAdresseQel),
                       static_cast<QWidget *>(MSFInput), static_cast<QWidget *>(MSFOutput),
                       static_cast<QWidget *>(CmdCommandeAudio)})
        w->setEnabled(module && !m_transferRunning);
}

// ---------------------------------------------------------------- modules

void FrmQelAudio::MAJ_ListeQel()
{
    ErrorTrap::guard(trap("MAJ_ListeQel"), [&] {
        const QList<QelModule> modules = QelModules::list();
        // With signals blocked, refilling and selecting row 0 load no module. AdresseQelEnCours
        // keeps its value, so callers select its entry again afterwards.
        const QSignalBlocker quiet(LstQel);
        LstQel->clear();
        for (const QelModule &m : modules) {
            auto *entry = new QListWidgetItem(QelModules::listEntry(m), LstQel);
            entry->setData(Qt::UserRole, m.AdresseQel);
        }
        if (LstQel->count())
            LstQel->setCurrentRow(0);
        // The transfer frame's list is refilled too, so added or renamed modules appear there at
        // once.
        FraTransfertData->refreshModules();
    });
}

void FrmQelAudio::prepareModule()
{
    // The configuration is read first because InitListeNomInOut sizes the grids from it before
    // MAJ_Affichage fills them. Errors are reported under LstQel_Click whichever handler made the
    // call.
    ErrorTrap::guard(trap("LstQel_Click"), [&] {
        MonoStereoEnCours = QelModules::read(AdresseQelEnCours).MonoStereo;
        InitListeNomInOut(MonoStereoEnCours);
        MAJ_Affichage();
    });
}

void FrmQelAudio::MAJ_Affichage()
{
    ErrorTrap::guard(trap("MAJ_Affichage"), [&] {
        const QelModule m = QelModules::read(AdresseQelEnCours);
        TxtNomQel->setText(m.NomQel);
        showModuleAddress();
        // Any configuration other than stereo checks OptMono.
        if (QelModules::configurationOf(m.MonoStereo) == QelConfiguration::Stereo)
            OptStereo->setChecked(true);
        else
            OptMono->setChecked(true);
        MAJ_ListeInOut();
    });
}

void FrmQelAudio::showModuleAddress()
{
    // Blocked, so showing the address triggers nothing. For an address missing from the combo,
    // searchCombo leaves the last address selected.
    const QSignalBlocker quiet(CmbAdresseQel);
    searchCombo(CmbAdresseQel, AdresseQelEnCours);
}

void FrmQelAudio::selectModuleEntry()
{
    selectByData(LstQel, AdresseQelEnCours);
}

void FrmQelAudio::LstQel_Click()
{
    // Only a selection that follows a mouse press on the list loads a module. The flag is cleared
    // at once so that a later programmatic selection does nothing.
    if (!ClicSouris)
        return;
    ClicSouris = false;
    ErrorTrap::guard(trap("LstQel_Click"), [&] {
        const QListWidgetItem *entry = LstQel->currentItem();
        // With an empty list there is no current item, and nothing changes.
        if (!entry)
            return;
        AdresseQelEnCours = entry->data(Qt::UserRole).toInt();
        prepareModule();
    });
}

void FrmQelAudio::TxtNomQel_LostFocus()
{
    // Without a module there is no row to rename.
    if (!AdresseQelEnCours)
        return;
    ErrorTrap::guard(trap("TxtNomQel_LostFocus"), [&] {
        QelModules::rename(AdresseQelEnCours, TxtNomQel->text());
        // The refill silently selects row 0, so selectModuleEntry puts the selection back on the
        // renamed module.
        MAJ_ListeQel();
        selectModuleEntry();
    });
}

void FrmQelAudio::CmbAdresseQel_LostFocus()
{
    if (!AdresseQelEnCours)
        return;
    ErrorTrap::guard(trap("CmbAdresseQel_LostFocus"), [&] {
        // The lists are refreshed and the module's entry selected again, as after a rename.
        MAJ_ListeQel();
        selectModuleEntry();
        // A module keeps its address: the combo shows it again.
        showModuleAddress();
    });
}

void FrmQelAudio::CmdAjouterQelAudio_Click()
{
    ErrorTrap::guard(trap("CmdAjouterQelAudio_Click"), [&] {
        const std::optional<int> added = QelModules::add();
        // An empty optional means no free address is left. The warning is shown and nothing else
        // changes.
        if (!added) {
            Prompter::show(TexteTraduction(QelAudioMessage::NoMoreModule), QStringLiteral("Sebrin"), Prompter::Ok,
                           Prompter::Icon::Warning);
            return;
        }
        // The new module becomes current before the refill so selectModuleEntry can find its
        // entry. enableModuleControls then turns on the controls of a file that had no module.
        AdresseQelEnCours = *added;
        MAJ_ListeQel();
        selectModuleEntry();
        enableModuleControls();
        prepareModule();
    });
}

void FrmQelAudio::QelModifie()
{
    // Called on each function choice. The mark later decides whether a configuration change asks
    // for confirmation first.
    ErrorTrap::guard(trap("QelModifie"), [&] { QelModules::markModified(AdresseQelEnCours); });
}

// ---------------------------------------------------------------- names

void FrmQelAudio::InitListeNomInOut(const QString &configuration)
{
    ErrorTrap::guard(trap("InitListeNomInOut"), [&] {
        // Default names are ensured before the grids are sized: 4 rows for a stereo configuration,
        // 8 for any other.
        QelNames::ensureDefaults(AdresseQelEnCours);
        const int rows = QelModules::configurationOf(configuration) == QelConfiguration::Stereo ? 4 : 8;
        MSFInput->resetRows(rows);
        MSFOutput->resetRows(rows);
        MAJ_ListeInOut();
    });
}

void FrmQelAudio::ChangeListeNomInOut(qint16 stereo)
{
    ErrorTrap::guard(trap("ChangeListeNomInOut"), [&] {
        // Unlike InitListeNomInOut, this replaces the stored names with defaults instead of
        // keeping them. The row counts come from QelNames' constants.
        const QelConfiguration configuration = stereo ? QelConfiguration::Stereo : QelConfiguration::Mono;
        QelNames::replaceWithDefaults(AdresseQelEnCours, configuration);
        const int rows = configuration == QelConfiguration::Stereo ? QelNames::StereoCount : QelNames::MonoCount;
        MSFInput->resetRows(rows);
        MSFOutput->resetRows(rows);
        MAJ_ListeInOut();
    });
}

void FrmQelAudio::OptStereo_MouseDown()
{
    changeConfiguration(QelConfiguration::Stereo);
}

void FrmQelAudio::OptMono_MouseDown()
{
    changeConfiguration(QelConfiguration::Mono);
}

void FrmQelAudio::changeConfiguration(QelConfiguration wanted)
{
    QRadioButton *chosen = wanted == QelConfiguration::Stereo ? OptStereo : OptMono;
    QRadioButton *other = wanted == QelConfiguration::Stereo ? OptMono : OptStereo;
    // Nothing happens without a module, or when the other option isn't checked. For a stereo
    // module, a press on OptStereo returns here, while a press on OptMono goes on, because
    // OptStereo is checked.
    if (!AdresseQelEnCours || !other->isChecked())
        return;
    const char *routine = wanted == QelConfiguration::Stereo ? "OptStereo_MouseDown" : "OptMono_MouseDown";
    ErrorTrap::guard(trap(routine), [&] {
        // Names typed or commands set for the module are lost with the
        // change: the installer confirms it first.
        if (QelModules::read(AdresseQelEnCours).QelModifie != 0
            && Prompter::show(TexteTraduction(QelAudioMessage::ChangeConfigurationQuestion), QStringLiteral("Sebrin"),
                              Prompter::Yes | Prompter::No, Prompter::Icon::Warning, Prompter::No)
                   != Prompter::Yes) {
            other->setChecked(true);
            return;
        }
        chosen->setChecked(true);
        // The new configuration is stored first. The names are then replaced by its defaults, and
        // the parameter frames are refilled from those names.
        MonoStereoEnCours = wanted == QelConfiguration::Stereo ? QelModules::Stereo : QelModules::Mono;
        QelModules::setConfiguration(AdresseQelEnCours, MonoStereoEnCours);
        ChangeListeNomInOut(wanted == QelConfiguration::Stereo ? 1 : 0);
        ParametresFonction->InitParametreFonction(AdresseQelEnCours, MonoStereoEnCours);
    });
}

void FrmQelAudio::MAJ_ListeInOut()
{
    ErrorTrap::guard(trap("MAJ_ListeInOut"), [&] {
        MSFInput->fill(QelNames::read(AdresseQelEnCours, QelNameType::Input));
        MSFOutput->fill(QelNames::read(AdresseQelEnCours, QelNameType::Output));
    });
}

void FrmQelAudio::storeNames(NameGrid *grid, const char *routine)
{
    // Without a module nothing is written.
    if (!AdresseQelEnCours)
        return;
    ErrorTrap::guard(trap(routine), [&] {
        // The grid's whole list replaces the stored names of its type. The module is then marked
        // modified, so a later configuration change asks first.
        QelNames::replace(AdresseQelEnCours, grid == MSFInput ? QelNameType::Input : QelNameType::Output,
                          grid->names());
        QelModules::markModified(AdresseQelEnCours);
    });
}

// ---------------------------------------------------------------- frames, OK and Cancel

void FrmQelAudio::CmdGererQel_Click()
{
    // Clearing the flag stops the timer at its next tick, since the timer restarts only while
    // CadreCommandeActif is set.
    Frames->setCurrentWidget(FraGestionQel);
    CadreCommandeActif = false;
}

void FrmQelAudio::CmdTransfertData_Click()
{
    // CadreCommandeActif is left set, so the push-button check keeps running on the transfer page.
    Frames->setCurrentWidget(FraTransfertData);
}

void FrmQelAudio::resolveBackups(bool keep)
{
    // Only the first call acts: after OK or Cancel, the close that follows finds the backups
    // already resolved.
    if (m_backupsResolved)
        return;
    m_backupsResolved = true;
    // The backups live in the customer file the window opened on.
    if (Variables::CheminFichierClient.isEmpty() || Variables::CheminFichierClient != m_customerFile)
        return;
    if (keep)
        QelAudioTables::keepChanges();
    else
        QelAudioTables::undoChanges();
}

void FrmQelAudio::CmdOk_Click()
{
    // The focused control's focus-loss handler runs first, so an edit in progress is stored before
    // the backups are kept.
    endPendingEdit();
    ErrorTrap::guard(trap("CmdOk_Click"), [&] { resolveBackups(true); });
    closeWindow();
}

void FrmQelAudio::CmdAnnuler_Click()
{
    // The pending edit is stored first, so its row is written before the undo runs.
    endPendingEdit();
    ErrorTrap::guard(trap("CmdAnnuler_Click"), [&] { resolveBackups(false); });
    closeWindow();
}

void FrmQelAudio::endPendingEdit()
{
    QWidget *editing = focusWidget();
    // Only a control inside this window counts; focus held elsewhere is left alone.
    if (!editing || (editing != this && !isAncestorOf(editing)))
        return;
    if (editing->hasFocus()) {
        editing->clearFocus();
    } else {
        // The window is not the active one: its control still holds the edit.
        QFocusEvent lost(QEvent::FocusOut, Qt::OtherFocusReason);
        // Sending FocusOut directly runs the event filter's handlers even though the window is
        // inactive, and the control keeps its focus.
        QCoreApplication::sendEvent(editing, &lost);
    }
}

void FrmQelAudio::setTransferRunning(bool running)
{
    m_transferRunning = running;
    // All six buttons follow the transfer, and enableModuleControls then disables the module
    // controls as well.
    for (QPushButton *b : {CmdGererQel, CmdCommandeAudio, CmdTransfertData, CmdOk, CmdAnnuler, CmdAjouterQelAudio})
        b->setEnabled(!running);
    enableModuleControls();
    if (!running && m_closeAfterTransfer) {
        m_closeAfterTransfer = false;
        // A close asked for during the transfer runs later from the event loop, after transfer()
        // has returned, not inside this signal.
        QTimer::singleShot(0, this, &FrmQelAudio::closeWindow);
    }
}

void FrmQelAudio::closeWindow()
{
    closeWithFrame(this);
}

void FrmQelAudio::closeEvent(QCloseEvent *event)
{
    if (m_transferRunning) {
        // The transfer under way ends first; the window closes after it.
        m_closeAfterTransfer = true;
        event->ignore();
        return;
    }
    // The unload steps run once only. A close without OK or Cancel keeps the changes, because
    // resolveBackups gets true.
    if (!m_unloaded) {
        endPendingEdit();
        TmrLitTouch->stop();
        CadreCommandeActif = false;
        ErrorTrap::guard(trap("Form_Unload"), [&] { resolveBackups(true); });
        m_unloaded = true;
        UnloadedForms::markUnloaded(this);
    }
    event->accept();
}

bool FrmQelAudio::eventFilter(QObject *watched, QEvent *event)
{
    // The options change only through their handlers, which set the option
    // themselves (or keep the old one when the installer says No).
    if (event->type() == QEvent::MouseButtonPress && (watched == OptStereo || watched == OptMono)) {
        watched == OptStereo ? OptStereo_MouseDown() : OptMono_MouseDown();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress
        && (watched == LstQel->viewport() || watched == LstCommandeAudio->viewport())) {
        // The press only arms ClicSouris. The selection change that follows runs the handler,
        // which clears the flag again.
        ClicSouris = true;
    } else if (event->type() == QEvent::MouseButtonRelease && ClicSouris) {
        // A click on the entry already selected changed no selection: it
        // loads that entry all the same, and no later selection acts on it.
        if (watched == LstQel->viewport())
            LstQel_Click();
        else if (watched == LstCommandeAudio->viewport())
            LstCommandeAudio_Click();
    } else if (event->type() == QEvent::FocusOut && !m_unloaded) {
        if (watched == TxtNomQel)
            TxtNomQel_LostFocus();
        else if (watched == CmbAdresseQel)
            CmbAdresseQel_LostFocus();
        else if (watched == TxtNomCommandeAudio)
            TxtNomCommandeAudio_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- audio commands

void FrmQelAudio::CmdCommandeAudio_Click()
{
    // Without a module the command page doesn't open.
    if (!AdresseQelEnCours)
        return;
    Frames->setCurrentWidget(FraCommandeAudio);
    // Until this method returns, selections in the function combo, including those made by
    // MAJ_ListeFonction, change no row.
    LoadingScope loading(ChargementEnCours, ParametresFonction);
    ErrorTrap::guard(trap("CmdCommandeAudio_Click"), [&] {
        LblQelCoAu->setText(QStringLiteral("QEL Audio: %1 (%2)").arg(TxtNomQel->text()).arg(AdresseQelEnCours));
        MAJ_ListeCommande();
        if (LstCommandeAudio->count()) {
            const QSignalBlocker quiet(LstCommandeAudio);
            // Selected silently: the first command is loaded below from its row, not through
            // LstCommandeAudio_Click.
            LstCommandeAudio->setCurrentRow(0);
        }
        {
            // Refilled, the combo has no selection: choosing the command's
            // function below is a selection.
            QComboBox *functions = ParametresFonction->CmbFonctionAudio;
            const QSignalBlocker quiet(functions);
            functions->clear();
            for (const AudioCommandList::FunctionEntry &e :
                 AudioCommandList::functionEntries(QelModules::configurationOf(MonoStereoEnCours)))
                functions->addItem(TexteTraduction(e.message), e.code);
            functions->setCurrentIndex(-1);
        }
        const QList<AudioCommandRecord> commands = AudioCommands::readAll(AdresseQelEnCours);
        // A module without any command row throws here, so CadreCommandeActif stays false and the
        // timer doesn't start.
        if (commands.isEmpty())
            throw AppError::noCurrentRecord();
        TxtNomCommandeAudio->setText(commands.first().NomCommande);
        // The command's function is selected before the frames are initialised and shown, matching
        // the order the frames expect.
        MAJ_ListeFonction(commands.first().Function);
        NumCommandeEnCours = commands.first().NumCommande;
        ParametresFonction->InitParametreFonction(AdresseQelEnCours, MonoStereoEnCours);
        ParametresFonction->MAJ_ParametreFonction(AdresseQelEnCours, NumCommandeEnCours);
        // While this flag is set the timer keeps restarting itself. CmdGererQel_Click or the close
        // clears it.
        CadreCommandeActif = true;
        TmrLitTouch->start();
    });
}

void FrmQelAudio::MAJ_ListeCommande()
{
    ErrorTrap::guard(trap("MAJ_ListeCommande"), [&] {
        const QList<AudioCommandRecord> commands = AudioCommands::readAll(AdresseQelEnCours);
        const QSignalBlocker quiet(LstCommandeAudio);
        LstCommandeAudio->clear();
        for (const AudioCommandRecord &c : commands) {
            auto *entry = new QListWidgetItem(AudioCommandList::entryText(c.NomCommande, c.NumCommande));
            entry->setData(Qt::UserRole, c.NumCommande);
            LstCommandeAudio->addItem(entry);
        }
        // No entry stays selected after the refill, so callers select the right one again.
        LstCommandeAudio->setCurrentRow(-1);
    });
}

void FrmQelAudio::MAJ_ListeFonction(int code)
{
    // The combo's signals aren't blocked, so each entry stepped through is a selection. The
    // callers' LoadingScope keeps those selections from changing the command's row.
    ErrorTrap::guard(trap("MAJ_ListeFonction"), [&] { searchCombo(ParametresFonction->CmbFonctionAudio, code); });
}

void FrmQelAudio::selectCommandEntry()
{
    selectByData(LstCommandeAudio, NumCommandeEnCours);
}

void FrmQelAudio::LstCommandeAudio_Click()
{
    if (!ClicSouris)
        return;
    ClicSouris = false;
    // The entry is read before the loading scope starts. When there is no current entry, nothing
    // is loaded.
    const QListWidgetItem *entry = LstCommandeAudio->currentItem();
    if (!entry)
        return;
    LoadingScope loading(ChargementEnCours, ParametresFonction);
    ErrorTrap::guard(trap("LstCommandeAudio_Click"), [&] {
        // The command number comes from the entry's item data, not from its row.
        NumCommandeEnCours = entry->data(Qt::UserRole).toInt();
        const AudioCommandRecord command = AudioCommands::read(AdresseQelEnCours, NumCommandeEnCours);
        TxtNomCommandeAudio->setText(command.NomCommande);
        MAJ_ListeFonction(command.Function);
        ParametresFonction->MAJ_ParametreFonction(AdresseQelEnCours, NumCommandeEnCours);
    });
}

void FrmQelAudio::TxtNomCommandeAudio_LostFocus()
{
    // Zero means no command has been loaded yet, so there is no row to rename.
    if (!NumCommandeEnCours)
        return;
    ErrorTrap::guard(trap("TxtNomCommandeAudio_LostFocus"), [&] {
        AudioCommands::storeName(AdresseQelEnCours, NumCommandeEnCours, TxtNomCommandeAudio->text());
        // The refill clears the selection, so selectCommandEntry silently puts it back on the
        // renamed command.
        MAJ_ListeCommande();
        selectCommandEntry();
    });
}

// ---------------------------------------------------------------- push-button link

QString FrmQelAudio::IdTouchCommande() const
{
    return ParametresFonction->IdTouchCommande();
}

void FrmQelAudio::showLinkedPushButton()
{
    // What the row holds is what the window shows and compares.
    ParametresFonction->setIdTouchCommande(
        AudioCommands::read(AdresseQelEnCours, NumCommandeEnCours).ByteSerialNumber);
}

void FrmQelAudio::CmdTestHA_Click()
{
    // Each click opens a new test window, which is deleted when it closes. TransferLock tracks it.
    auto *test = new FrmQelAudioTestHA;
    TransferLock::track(test);
    test->setAttribute(Qt::WA_DeleteOnClose);
    test->show();
}

void FrmQelAudio::CmdRecIdTouch_Click()
{
    const QListWidgetItem *entry = LstCommandeAudio->currentItem();
    // The linked command is the list's current entry, read from its item data.
    if (!entry || !AdresseQelEnCours)
        return;
    // On the heap: a close of the program while the dialog waits deletes
    // it with this window, and its wait then simply ends.
    QPointer<FrmQelAudio> guard(this);
    // After exec() returns, the window or the dialog may already be gone. The QPointers show that,
    // and deleting a null pointer does nothing.
    QPointer<FrmIdentificationBouton> dialog = new FrmIdentificationBouton(this);
    dialog->setSource(FrmIdentificationBouton::Source::AudioCommand);
    dialog->QelAudio = qint16(AdresseQelEnCours);
    dialog->AudioCommand = qint16(entry->data(Qt::UserRole).toInt());
    bool identified = false;
    // The flag is captured by reference. The connection ends when the dialog is deleted just after
    // exec(), before the flag goes out of scope.
    connect(dialog, &FrmIdentificationBouton::identifiedForAudioCommand, this, [&identified] { identified = true; });
    dialog->exec();
    delete dialog.data();
    // Nothing is shown when the window died during the dialog or no push-button was identified.
    if (!guard || !identified)
        return;
    // The identifier is read again from the row, so the window shows whatever the dialog stored.
    ErrorTrap::guard(trap("CmdRecIdTouch_Click"), [&] { showLinkedPushButton(); });
}

void FrmQelAudio::CmdDelTouch_Click()
{
    if (!NumCommandeEnCours)
        return;
    ErrorTrap::guard(trap("CmdDelTouch_Click"), [&] {
        const AudioCommandRecord command = AudioCommands::read(AdresseQelEnCours, NumCommandeEnCours);
        const QString question = QStringLiteral("%1 %2 (%3)")
                                     .arg(TexteTraduction(QelAudioMessage::RemoveLinkQuestion), command.NomCommande)
                                     .arg(command.NumCommande);
        // No is the default answer; any answer but Yes leaves the link in place.
        if (Prompter::show(question, QStringLiteral("Sebrin"), Prompter::Yes | Prompter::No,
                           Prompter::Icon::Question, Prompter::No)
            != Prompter::Yes)
            return;
        AudioCommands::unlinkPushButton(AdresseQelEnCours, NumCommandeEnCours);
        // The identifier is read again from the row, so the text box and the timer's comparison
        // follow what the unlink left.
        showLinkedPushButton();
    });
}

void FrmQelAudio::TmrLitTouch_Timer()
{
    // The timer is stopped during the check. It restarts only when the guard reports success and
    // the command page is active, so a failing check stops it until the page is opened again.
    TmrLitTouch->stop();
    const bool ok = ErrorTrap::guard(trap("TmrLitTouch_Timer"), [&] {
        // The received identifier is turned into hex text so it can be compared with the stored
        // text. An empty linked identifier always answers No, even when the pressed one also
        // converts to empty text.
        const QString pressed = Conversions::FncTxtHex(IDBoutonRecu.ID);
        const QString linkedId = IdTouchCommande();
        const bool linked = !linkedId.isEmpty() && linkedId == pressed;
        LblReponseBoutonCommande->setText(TexteTraduction(linked ? QelAudioMessage::Yes : QelAudioMessage::No));
        ImgYesBoutonCommande->setVisible(linked);
        ImgNoBoutonCommande->setVisible(!linked);
    });
    if (ok && CadreCommandeActif)
        TmrLitTouch->start();
}
