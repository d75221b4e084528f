/*
 * Builds and drives the Helvan connection window: six menu buttons switch a stacked widget between
 * pages for the module lists, reset, output learning, special-function configuration, recording
 * and data transfer. Every action that talks to the bus goes through runExchange. It refuses to
 * start while m_busy or m_unloaded is set or while another window holds the ExchangeScope, and it
 * carries out a close asked meanwhile once the exchange ends. Form_Load finds the USB adapter when
 * the link is USB, probes the hardware and fills the lists; TmrTestUSB keeps looking for a missing
 * adapter. Leaving page 2 or 4, and unloading, call m_session.useModeToAll.
 */
#include "helvan/forms/frmhelvanconnecte.h"
#include "common/forms/closewithframe.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"
#include "helvan/forms/frmmessageprogress.h"
#include "helvan/timerduration.h"
#include "helvan/helvanmessages.h"
#include "helvan/modulestrouves.h"
#include "helvan/helvantransfer.h"
#include "link/exchangescope.h"
#include "link/gestionusb.h"
#include "link/storedport.h"
#include "link/torvikfcomrs485.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

namespace {

// Holder through which instance and openWindow reach the window.
SingleWindow<FrmHelvanConnecte> s_instance;

// The client size; it goes through twips() for the window's fixed size in buildControls.
constexpr int ClientWidth = 12255;
constexpr int ClientHeight = 7680;


// A small shaded triangle pointing right (the window's arrows).
QPixmap arrowPicture(const QColor &color)
{
    // 15 by 13 pixels on a transparent ground; the triangle runs from the two left corners to a
    // tip at the middle of the right edge, outlined in a darker shade of its fill.
    QPixmap image(15, 13);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(150));
    p.setBrush(color);
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 6), QPoint(1, 12)}));
    return image;
}

// With stretched set, the pixmap is scaled to whatever geometry the label later gets from place().
QLabel *image(QWidget *parent, const QPixmap &pixmap, bool stretched = true)
{
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setScaledContents(stretched);
    return label;
}

// A tag of 0 leaves the label without a translation tag, for captions the code writes later, as
// the two feedback labels do.
QLabel *label(QWidget *parent, const QString &text, int tag, const QFont &font = QFont())
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setFont(font);
    if (tag)
        Translation::setTag(l, tag);
    return l;
}

QFont makeFont(const char *family, double size, bool bold, bool italic = false, bool underline = false)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(size);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// The blinking frame of pages 2 and 4: a 4-pixel cyan border with a transparent inside, laid over
// a feedback label; TmrClignotant toggles it and stopBlinking leaves it shown.
QFrame *cyanFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setStyleSheet(QStringLiteral("QFrame { border: 4px solid rgb(0, 255, 255); background: transparent; }"));
    return frame;
}

// A message box with a critical icon and one Ok button, for a translated message number.
void criticalMessage(int number)
{
    Prompter::show(TexteTraduction(number), QString(), Prompter::Ok, Prompter::Icon::Critical);
}

// Every routine of this window reports to ErrorTrap under the form's name plus the routine's name.
ErrorTrap::Where routine(const char *name)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), QString::fromLatin1(name)};
}

} // namespace

FrmHelvanConnecte *FrmHelvanConnecte::instance()
{
    return s_instance.held();
}

// Form_Load runs before the window is placed or shown; the QPointer check skips both if the window
// was deleted during Form_Load. Without a given progress window the shared FrmMessageProgress is
// used.
FrmHelvanConnecte *FrmHelvanConnecte::openWindow(QMdiArea *area, FrameSender &sender, ProgressWindow *progress)
{
    return s_instance.open(
        [&] { return new FrmHelvanConnecte(sender, progress ? *progress : FrmMessageProgress::instance()); },
        [area](FrmHelvanConnecte *form) {
            QPointer<FrmHelvanConnecte> guard(form);
            form->Form_Load();
            if (!guard)
                return;
            if (area)
                addFixedSubWindowCentred(area, form);
            showInFront(form);
        });
}

// m_session works on the same sender the window passes to its own exchanges.
FrmHelvanConnecte::FrmHelvanConnecte(FrameSender &sender, ProgressWindow &progress)
    : m_sender(sender)
    , m_progress(progress)
    , m_session(sender)
{
    setObjectName(QStringLiteral("FrmHelvanConnecte"));
    // An accepted close deletes the window, which is why the handlers keep QPointers across calls
    // that can end in a close.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    buildControls();
}

FrmHelvanConnecte::~FrmHelvanConnecte()
{
    // Cleared only while it still points here, so the registration of a newer window is kept.
    if (Link::helvanScreen() == this)
        Link::setHelvanScreen(nullptr);
}

// Creates every control at a fixed position through place(), sets translation tags and connects
// signals; nothing here talks to the bus.
void FrmHelvanConnecte::buildControls()
{
    setWindowTitle(QStringLiteral("Form1"));
    Translation::setTag(this, HelvanMessage::WindowTitle);
    setFixedSize(twips(ClientWidth), twips(ClientHeight));
    const QPixmap cyanArrow = arrowPicture(QColor(0, 255, 255));
    const QPixmap blueArrow = arrowPicture(QColor(0, 0, 255));

    // Menu button i and stacked page i share an index: CmdMenu_Click passes its index straight to
    // setCurrentIndex.
    static const int tagsMenu[6] = {198, 199, 200, 201, 202, 261};
    static const char *const menuCaptions[6] = {"Voir la configuration", "Remise à zéro", "Attribuer les sorties",
                                              "Gérer les fonctions spéciales", "Attribuer les fonctions spéciales",
                                              "Tranférer les données"};
    FraMenuStack = new QStackedWidget(this);
    place(FraMenuStack, 3720, 120, 8175, 5655);
    for (int i = 0; i < 6; ++i) {
        CmdMenu[i] = new QPushButton(QString::fromUtf8(menuCaptions[i]), this);
        Translation::setTag(CmdMenu[i], tagsMenu[i]);
        place(CmdMenu[i], 600, 240 + 600 * i, 2655, 375);
        connect(CmdMenu[i], &QPushButton::clicked, this, [this, i] { CmdMenu_Click(i); });
        // Created without a parent; addWidget makes the stack its owner.
        FraMenu[i] = new QWidget;
        FraMenuStack->addWidget(FraMenu[i]);
    }
    ImgFlecheMenu = image(this, cyanArrow);
    place(ImgFlecheMenu, 3360, 240, 300, 195);

    ChkSignalSonore = new QCheckBox(QString::fromUtf8("Emettre un signal sonore à chaque appui."), this);
    Translation::setTag(ChkSignalSonore, 203);
    // Ticked at start; soundSignalTicked reads it.
    ChkSignalSonore->setChecked(true);
    place(ChkSignalSonore, 120, 6000, 6015, 255);
    Label2 = label(this, QStringLiteral("Dernier bouton-poussoir enfoncé:"), 204,
                   makeFont("Times New Roman", 21.75, true, true, true));
    place(Label2, 120, 6360, 6855, 495);
    LblIdIn = label(this, QStringLiteral("Aucun"), HelvanMessage::NoPressYet, makeFont("Times New Roman", 21.75, true, true));
    place(LblIdIn, 240, 6960, 8655, 495);
    // A 100 ms tick toggles the blinking frame, so one on-off cycle takes 200 ms.
    TmrClignotant = new QTimer(this);
    TmrClignotant->setInterval(100);
    connect(TmrClignotant, &QTimer::timeout, this, &FrmHelvanConnecte::TmrClignotant_Timer);
    // A 2 s poll for the USB adapter, which Form_Load starts only when no adapter was found.
    TmrTestUSB = new QTimer(this);
    TmrTestUSB->setInterval(2000);
    connect(TmrTestUSB, &QTimer::timeout, this, &FrmHelvanConnecte::TmrTestUSB_Timer);

    // Screen 0.
    QWidget *f = FraMenu[0];
    const QFont listTitleFont = makeFont("MS Sans Serif", 8.25, true, false, true);
    Label10 = label(f, QStringLiteral("Liste des modules d'entrée détectés"), 205, listTitleFont);
    place(Label10, 360, 840, 3855, 375);
    Label11 = label(f, QStringLiteral("Liste des modules de sortie détectés"), 206, listTitleFont);
    place(Label11, 4560, 840, 3495, 375);
    LstModuleIn = new QListWidget(f);
    place(LstModuleIn, 360, 1200, 3135, 1620);
    LstModuleOut = new QListWidget(f);
    place(LstModuleOut, 4560, 1200, 3135, 1620);
    CmdInterrogeBus = new QPushButton(QStringLiteral("Interroger Helvan pour actualiser la liste des modules"), f);
    Translation::setTag(CmdInterrogeBus, 207);
    place(CmdInterrogeBus, 2520, 3480, 3135, 615);
    connect(CmdInterrogeBus, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdInterrogeBus_Click);
    // The warning and OK icons share one rectangle and start hidden; showVerdict and the USB watch
    // show or hide them.
    ImgAttention = image(f, style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48));
    place(ImgAttention, 600, 4440, 735, 615);
    ImgAttention->hide();
    ImgOk = image(f, style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48));
    place(ImgOk, 600, 4440, 735, 615);
    ImgOk->hide();
    const QFont bold975 = makeFont("MS Sans Serif", 9.75, true);
    // Shared by the address-above-8 and partial-module warnings: showVerdict replaces its text
    // before showing it.
    LblSup8 = label(f,
                    QStringLiteral("ATTENTION: 1 ou plusieurs modules ont une adresse supérieure à 8. Pour éviter "
                                   "cette situation, vous devez mettre le dip-switch 4 de tous les modules sur OFF."),
                    1686, bold975);
    place(LblSup8, 1680, 4320, 6135, 975);
    LblSup8->hide();
    LblDeconnexionUSB = label(f, QStringLiteral("La liaison USB est déconnectée."), 1688, bold975);
    LblDeconnexionUSB->setAlignment(Qt::AlignCenter);
    place(LblDeconnexionUSB, 2280, 4320, 4215, 375);
    LblDeconnexionUSB->hide();
    // Form_Load shows or hides it together with LblDeconnexionUSB.
    LblExplicationUSB = label(f,
                              QStringLiteral("Rétablissez la connection et attendez quelques instants pour que la "
                                             "liaison soit rétablie."),
                              259);
    LblExplicationUSB->setAlignment(Qt::AlignCenter);
    place(LblExplicationUSB, 2280, 4680, 4095, 615);
    LblUSBOK = label(f, QStringLiteral("La liaison USB est rétablie"), 1687, bold975);
    LblUSBOK->setAlignment(Qt::AlignCenter);
    place(LblUSBOK, 2280, 4560, 4095, 375);
    LblUSBOK->hide();

    // Screen 1.
    f = FraMenu[1];
    Label14 = label(f,
                    QStringLiteral("ATTENTION: en réalisant cette procédure, vous perdez toute la programmation "
                                   "réalisée dans Helvan"),
                    209, makeFont("MS Sans Serif", 13.5, true));
    Label14->setAlignment(Qt::AlignCenter);
    place(Label14, 1680, 960, 5415, 2175);
    CmdReset = new QPushButton(QStringLiteral("Remettre le système à zéro"), f);
    CmdReset->setFont(makeFont("MS Sans Serif", 13.5, true));
    Translation::setTag(CmdReset, 210);
    place(CmdReset, 2400, 3600, 4215, 615);
    connect(CmdReset, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdReset_Click);

    // Screen 2.
    f = FraMenu[2];
    Frame1 = new QGroupBox(QStringLiteral("Action"), f);
    Frame1->setFont(makeFont("MS Sans Serif", 8.25, true));
    Translation::setTag(Frame1, 211);
    place(Frame1, 240, 240, 3495, 3975);
    // Option 0 returns to use mode, 1 adds and 2 removes; OptAttribRelais_MouseDown reads whether
    // 1 or 2 is checked, and OptAjoutRetrait_MouseDown shows the output controls only for 1 or 2.
    static const char *const actions[3] = {"Revenir en mode d'utilisation.", "Ajouter", "Retirer"};
    static const int tagsActions[3] = {216, 212, 214};
    // Each pair is {top, width}: the use-mode option sits lowest, below the two explanations.
    static const int actionPlaces[3][2] = {{3360, 2775}, {360, 1575}, {1800, 1575}};
    auto *actionGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptAjoutRetrait[i] = new QRadioButton(QString::fromUtf8(actions[i]), Frame1);
        Translation::setTag(OptAjoutRetrait[i], tagsActions[i]);
        place(OptAjoutRetrait[i], 240, actionPlaces[i][0], actionPlaces[i][1], 255);
        // The filter makes the mouse press, rather than the checked state, start the action (see
        // eventFilter).
        OptAjoutRetrait[i]->installEventFilter(this);
        actionGroup->addButton(OptAjoutRetrait[i]);
    }
    Label8 = label(Frame1,
                   QStringLiteral("Ajouter un ou plusieurs boutons au relais que vous allez sélectionner."), 213);
    place(Label8, 480, 720, 2775, 855);
    Label9 = label(Frame1,
                   QStringLiteral("Retirer un ou plusieurs boutons au relais que vous allez sélectionner."), 215);
    place(Label9, 480, 2160, 2535, 855);
    auto *outputGroup = new QButtonGroup(this);
    // Eight rows of output-module button, indicator and relay option, 480 apart: row k starts at
    // 360 + 480k, so row 7 starts at 3720.
    for (int k = 0; k < 8; ++k) {
        CmdSelectionModule[k] = new QPushButton(f);
        place(CmdSelectionModule[k], 4080, 360 + 480 * k, 1575, 375);
        CmdSelectionModule[k]->hide();
        connect(CmdSelectionModule[k], &QPushButton::clicked, this, [this, k] { CmdSelectionModule_Click(k); });
        ImgIndicSortie[k] = image(f, cyanArrow);
        place(ImgIndicSortie[k], 6480, 450 + 480 * k, 255, 195);
        ImgIndicSortie[k]->hide();
        // Form_Load replaces this caption with a translated one after each probe.
        OptAttribRelais[k] = new QRadioButton(QStringLiteral("Sortie %1").arg(k + 1), f);
        place(OptAttribRelais[k], 6840, 360 + 480 * k, 1200, 375);
        OptAttribRelais[k]->hide();
        OptAttribRelais[k]->installEventFilter(this);
        outputGroup->addButton(OptAttribRelais[k]);
    }
    // Two arrows beside the chosen output-module button; placeArrow moves them only vertically.
    ImgIndiqueModuleOut1 = image(f, blueArrow);
    place(ImgIndiqueModuleOut1, 5760, 480, 255, 195);
    ImgIndiqueModuleOut1->hide();
    ImgIndiqueModuleOut2 = image(f, blueArrow);
    place(ImgIndiqueModuleOut2, 6000, 480, 255, 195);
    ImgIndiqueModuleOut2->hide();
    ShpAttribRelais = cyanFrame(f);
    place(ShpAttribRelais, 240, 4320, 7455, 1215);
    LblRetourAttribRelais = label(f, QString(), 0);
    place(LblRetourAttribRelais, 360, 4440, 7095, 975);

    // Screen 3.
    f = FraMenu[3];
    // The input-module column of screens 3 and 4: a heading, one button per
    // module and the two arrows beside the chosen one.
    auto moduleColumn = [&](QWidget *screen, QLabel *&title, QPushButton **buttons, int count,
                              void (FrmHelvanConnecte::*onClick)(int), QLabel *&arrow1, QLabel *&arrow2) {
        // The same heading tag on pages 3 and 4.
        title = label(screen, QStringLiteral("Sélectionnez un module d'entrée:"), 217);
        place(title, 240, 120, 3000, 255);
        // Button i starts at 480 + 540i; with nine buttons the last starts at 4800.
        for (int i = 0; i < count; ++i) {
            buttons[i] = new QPushButton(QStringLiteral("Command1"), screen);
            place(buttons[i], 240, 480 + 540 * i, 1575, 375);
            // The member-function pointer lets one builder serve the click handlers of both pages.
            connect(buttons[i], &QPushButton::clicked, this, [this, onClick, i] { (this->*onClick)(i); });
        }
        arrow1 = image(screen, blueArrow);
        place(arrow1, 1920, 570, 255, 195);
        arrow2 = image(screen, blueArrow);
        place(arrow2, 2160, 570, 255, 195);
    };
    // Page 3 gets nine buttons and page 4 eight; GestionEcranMenu shows one per listed input
    // module, up to that count.
    moduleColumn(f, Label12, CmdSelectionModuleInBis.data(), 9, &FrmHelvanConnecte::CmdSelectionModuleInBis_Click,
                   ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis);
    static const char *const functionCaptions[5] = {"Coupe-tout 1 actif", "Coupe-tout 2 actif", "Minuterie 1 active",
                                             "Minuterie 2 active", "Minuterie 3 active"};
    // Each pair is {left, top}: the cut-all options on the left, the timers on the right, each 360
    // above its duration box (840 + 1320k).
    static const int functionPlaces[5][2] = {{2760, 480}, {2760, 1320}, {5280, 480}, {5280, 1800}, {5280, 3120}};
    for (int i = 0; i < 5; ++i) {
        ChkFonctionSpeciale[i] = new QCheckBox(QString::fromUtf8(functionCaptions[i]), f);
        // Tags 218 to 222 in checkbox order; checkbox i matches bit i of the flags byte in
        // readChosenModule and in the write.
        Translation::setTag(ChkFonctionSpeciale[i], 218 + i);
        place(ChkFonctionSpeciale[i], functionPlaces[i][0], functionPlaces[i][1], 2400, 255);
    }
    // Pointers to the member pointers, so the loop can store each new widget in its member.
    DurationBox **boxes[3] = {&TxtTempsTM1, &TxtTempsTM2, &TxtTempsTM3};
    QLabel **unitLabels[3] = {&Label4, &Label5, &Label6};
    static const int unitTags[3] = {223, 135, 135};
    for (int k = 0; k < 3; ++k) {
        *boxes[k] = new DurationBox(QStringLiteral("TxtTempsTM%1").arg(k + 1), f);
        place(*boxes[k], 6600, 840 + 1320 * k, 1095, 315);
        *unitLabels[k] = label(f, QStringLiteral("Temps (sec)"), unitTags[k]);
        place(*unitLabels[k], 5280, 840 + 1320 * k, 1215, 255);
    }
    CmdEcrireFctSpecialeEtTimer =
        new QPushButton(QStringLiteral("Envoyer la configuration au module d'entrée sélectionné"), f);
    Translation::setTag(CmdEcrireFctSpecialeEtTimer, 224);
    place(CmdEcrireFctSpecialeEtTimer, 2760, 4560, 4935, 615);
    // Stays disabled until readChosenModule finds the configuration writable.
    CmdEcrireFctSpecialeEtTimer->setEnabled(false);
    connect(CmdEcrireFctSpecialeEtTimer, &QPushButton::clicked, this,
            &FrmHelvanConnecte::CmdEcrireFctSpecialeEtTimer_Click);

    // Screen 4.
    f = FraMenu[4];
    moduleColumn(f, Label7, CmdSelectionModuleIn.data(), 8, &FrmHelvanConnecte::CmdSelectionModuleIn_Click,
                   ImgIndiqueModuleIn1, ImgIndiqueModuleIn2);
    Label13 = label(f, QStringLiteral("Placez Helvan en:"), 225);
    place(Label13, 2760, 120, 3000, 255);
    QRadioButton **options[5] = {&OptRecordCT1, &OptRecordCT2, &OptRecordTM1, &OptRecordTM2, &OptRecordTM3};
    static const char *const recordings[5] = {
        "programmation du coupe tout 1", "programmation du coupe tout 2", "programmation de la minuterie 1",
        "programmation de la minuterie 2", "programmation de la minuterie 3"};
    // Exclusive, which is why untickRecordings has to lift exclusivity to clear it.
    auto *recordingGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        *options[i] = new QRadioButton(QString::fromUtf8(recordings[i]), f);
        // Tags 226 to 230 in option order; eventFilter maps each option to its special function.
        Translation::setTag(*options[i], 226 + i);
        place(*options[i], 3000, 480 + 480 * i, 4455, 255);
        (*options[i])->installEventFilter(this);
        recordingGroup->addButton(*options[i]);
    }
    ShpFonctionSpeciale = cyanFrame(f);
    place(ShpFonctionSpeciale, 2760, 3000, 5175, 1095);
    // The placeholder caption is replaced by the use-mode text when page 4 is entered.
    LblRetourModeHelvan = label(f, QStringLiteral("Label7"), 0);
    place(LblRetourModeHelvan, 2880, 3120, 4935, 855);
    CmdRetourUtilisation = new QPushButton(QStringLiteral("Retour en mode d'utilisation"), f);
    Translation::setTag(CmdRetourUtilisation, 231);
    place(CmdRetourUtilisation, 3480, 4440, 3735, 495);
    connect(CmdRetourUtilisation, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdRetourUtilisation_Click);

    // Screen 5.
    f = FraMenu[5];
    // Icons taken from the current style, each used twice on the transfer page.
    const QPixmap pcPicture = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32);
    const QPixmap controllerPicture = style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32);
    const QPixmap rightArrow = style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32);
    place(image(f, pcPicture), 3120, 840, 480, 480);
    place(image(f, rightArrow), 3840, 960, 300, 195);
    place(image(f, controllerPicture), 4440, 840, 480, 480);
    const QFont bold = makeFont("MS Sans Serif", 9.75, true);
    CmdTransfertPCVesrHelvan = new QPushButton(QStringLiteral("Transférer les données du PC vers Helvan"), f);
    CmdTransfertPCVesrHelvan->setFont(bold);
    Translation::setTag(CmdTransfertPCVesrHelvan, 262);
    place(CmdTransfertPCVesrHelvan, 1440, 1440, 5295, 495);
    connect(CmdTransfertPCVesrHelvan, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdTransfertPCVesrHelvan_Click);
    place(image(f, controllerPicture), 3000, 3360, 480, 480);
    place(image(f, rightArrow), 3840, 3480, 300, 195);
    place(image(f, pcPicture), 4440, 3360, 480, 480);
    CmdTransfertHelvanVersPC = new QPushButton(QStringLiteral("Transférer les données de Helvan vers le PC"), f);
    CmdTransfertHelvanVersPC->setFont(bold);
    Translation::setTag(CmdTransfertHelvanVersPC, 263);
    place(CmdTransfertHelvanVersPC, 1440, 3960, 5295, 495);
    connect(CmdTransfertHelvanVersPC, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdTransfertHelvanVersPC_Click);
}

// Runs f as one bus exchange, or silently not at all while busy, unloaded, or while another
// window's exchange holds the scope. m_busy blocks re-entry while f runs. On an exception it is
// reset only if the window still exists, and the exception goes on to the caller. A close asked
// during f is carried out after the scope is released.
template<typename F>
void FrmHelvanConnecte::runExchange(F &&f)
{
    if (m_busy || m_unloaded)
        return;
    // f may end with the window deleted; from then on no member may be touched.
    QPointer<FrmHelvanConnecte> alive(this);
    {
        // Another window's exchange may be waiting on the bus too.
        const ExchangeScope scope;
        if (scope.refused())
            return;
        m_busy = true;
        try {
            f();
        } catch (...) {
            if (alive)
                m_busy = false;
            throw;
        }
    }
    // The scope is already released here, so the deferred close below runs with no exchange held.
    if (!alive)
        return;
    m_busy = false;
    // Set by closeEvent when a close arrived during the exchange.
    if (m_closeAsked) {
        m_closeAsked = false;
        closeWindow();
    }
}

void FrmHelvanConnecte::closeWindow()
{
    closeWithFrame(this);
}

// Each press is matched against the action, relay and recording options, and only the matching
// handler runs.
bool FrmHelvanConnecte::eventFilter(QObject *watched, QEvent *event)
{
    // The options act on the mouse press (any button), before they become
    // checked; a choice made with the keyboard sends nothing.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 3; ++i)
            if (watched == OptAjoutRetrait[i])
                OptAjoutRetrait_MouseDown(i);
        for (int i = 0; i < 8; ++i)
            if (watched == OptAttribRelais[i])
                OptAttribRelais_MouseDown(i);
        using F = ZefMode::SpecialFunction;
        const std::pair<QRadioButton *, F> recordings[] = {{OptRecordCT1, F::CutAll1},
                                                                 {OptRecordCT2, F::CutAll2},
                                                                 {OptRecordTM1, F::Timer1},
                                                                 {OptRecordTM2, F::Timer2},
                                                                 {OptRecordTM3, F::Timer3}};
        for (const auto &[option, function] : recordings)
            if (watched == option)
                OptRecord_MouseDown(function);
    }
    // The base filter returns false, so the press goes on and the option becomes checked as usual.
    return QWidget::eventFilter(watched, event);
}

void FrmHelvanConnecte::setLastPressCaption(const QString &caption)
{
    LblIdIn->setText(caption);
}

bool FrmHelvanConnecte::soundSignalTicked() const
{
    return ChkSignalSonore->isChecked();
}

// The module numbers fillLists stored in UserRole, in list order; the captions are not used.
QList<int> FrmHelvanConnecte::listedModules() const
{
    QList<int> modules;
    for (int i = 0; i < LstModuleIn->count(); ++i)
        modules.append(LstModuleIn->item(i)->data(Qt::UserRole).toInt());
    return modules;
}

void FrmHelvanConnecte::setMenusEnabled(bool enabled)
{
    for (QPushButton *b : CmdMenu)
        b->setEnabled(enabled);
}

// Centres each image vertically on the button and keeps its x. With the heights given to place,
// 375 for a button and 195 for an arrow, the arrow top is the button top plus 90, as the starting
// positions 480 and 570 show.
void FrmHelvanConnecte::placeArrow(QWidget *button, std::initializer_list<QLabel *> images)
{
    for (QLabel *img : images)
        img->move(img->x(), button->y() + (button->height() - img->height()) / 2);
}

// Leaves the frame shown, since a tick may have hidden it, and stops the one timer both frames
// share.
void FrmHelvanConnecte::stopBlinking(QFrame *frame)
{
    frame->show();
    TmrClignotant->stop();
}

void FrmHelvanConnecte::showOutputs(bool visible)
{
    for (int k = 0; k < 8; ++k) {
        OptAttribRelais[k]->setVisible(visible);
        ImgIndicSortie[k]->setVisible(visible);
    }
    ImgIndiqueModuleOut1->setVisible(visible);
    ImgIndiqueModuleOut2->setVisible(visible);
}

// An exclusive group will not let every button be unchecked, so exclusivity is lifted while
// clearing and restored afterwards.
void FrmHelvanConnecte::untickOutputs()
{
    QButtonGroup *group = OptAttribRelais[0]->group();
    group->setExclusive(false);
    for (QRadioButton *o : OptAttribRelais)
        o->setChecked(false);
    group->setExclusive(true);
}

// As untickOutputs, for the five recording options.
void FrmHelvanConnecte::untickRecordings()
{
    QButtonGroup *group = OptRecordCT1->group();
    group->setExclusive(false);
    for (QRadioButton *o : {OptRecordCT1, OptRecordCT2, OptRecordTM1, OptRecordTM2, OptRecordTM3})
        o->setChecked(false);
    group->setExclusive(true);
}

// Finds the link, probes the hardware and opens page 0. m_busy is held during the probe so no
// exchange or page change overlaps it. It is cleared before GestionEcranMenu, which goes through
// runExchange and would otherwise be refused.
void FrmHelvanConnecte::Form_Load()
{
    TraduitForm(this);
    Link::setHelvanScreen(this);
    bool probed = false;
    PresenceVerdict verdict = PresenceVerdict::NOK;
    m_busy = true;
    try {
        if (Variables::TypeCom == LinkKind::Usb) {
            ConnectedHelvan::PortAdaptateurUSB = TrouvePortAdaptateurUSB();
            // A text with ';' holds several adapters: neither branch runs, and AdaptateurUSBTrouve
            // keeps its value. A text that is no number gives 0 and the no-adapter warning.
            if (!ConnectedHelvan::PortAdaptateurUSB.contains(QLatin1Char(';'))) {
                const int port = ConnectedHelvan::PortAdaptateurUSB.toInt();
                if (port <= 0) {
                    Prompter::show(TexteTraduction(HelvanMessage::NoAdapterOrSeveral), QString(), Prompter::Ok,
                                   Prompter::Icon::Warning);
                    ConnectedHelvan::AdaptateurUSBTrouve = false;
                } else {
                    Variables::PortCom = qint16(port);
                    Link::writeStoredPort(Variables::PortCom);
                    ConnectedHelvan::AdaptateurUSBTrouve = true;
                }
            }
            // Port 1 is stored when none is, so the read below always has a value; after a single
            // adapter was found, the storage holds that adapter's port.
            if (!Link::hasStoredPort())
                Link::writeStoredPort(1);
            Variables::PortCom = Link::readStoredPort();
            // The menus and the bus button stay disabled until a probe succeeds or the adapter
            // appears.
            setMenusEnabled(false);
            CmdInterrogeBus->setEnabled(false);
            // Cleared before any probe, so a window that never probes has no modules marked
            // present.
            ConnectedHelvan::TestPresenceOk = false;
            if (ConnectedHelvan::AdaptateurUSBTrouve) {
                reopenSerialPort();
                LblDeconnexionUSB->hide();
                LblExplicationUSB->hide();
                CmdInterrogeBus->setEnabled(true);
                ImgAttention->hide();
                verdict = TestPresenceHardHelvan(m_sender, m_progress);
                probed = true;
            } else {
                LblDeconnexionUSB->show();
                LblExplicationUSB->show();
                ImgAttention->show();
                // The adapter watch runs only while no adapter has been found.
                TmrTestUSB->start();
            }
        } else {
            LblDeconnexionUSB->hide();
            LblExplicationUSB->hide();
            ImgAttention->hide();
            ConnectedHelvan::TestPresenceOk = false;
            verdict = TestPresenceHardHelvan(m_sender, m_progress);
            probed = true;
        }
        if (probed) {
            showVerdict(verdict);
            setMenusEnabled(ConnectedHelvan::TestPresenceOk);
            CmdInterrogeBus->setEnabled(true);
            fillLists();
            // The listed input modules are passed on as present only after a positive probe.
            if (ConnectedHelvan::TestPresenceOk)
                MAJ_ZefCentPresent(listedModules());
            // The translated word for output followed by its number, 1 to 8.
            for (int k = 0; k < 8; ++k)
                OptAttribRelais[k]->setText(TexteTraduction(HelvanMessage::Output) + QLatin1Char(' ')
                                            + QString::number(k + 1));
        }
        placeArrow(CmdMenu[0], {ImgFlecheMenu});
        MenuPrecedent = 0;
        MenuEnCours = 0;
        // Cleared here because GestionEcranMenu runs through runExchange, which refuses while
        // m_busy is set.
        m_busy = false;
        GestionEcranMenu();
        FraMenuStack->setCurrentIndex(0);
    } catch (const AppError &e) {
        // Cleared in each handler, so that after a failed load later clicks are not refused.
        m_busy = false;
        if (e.number() == 8018 || e.number() == 8002) {
            // The serial port could not be opened or written.
            setMenusEnabled(false);
            CmdInterrogeBus->setEnabled(false);
            Prompter::show(TexteTraduction(HelvanMessage::SerialPortError), QString(), Prompter::Ok,
                           Prompter::Icon::Warning);
        } else {
            ErrorTrap::report(routine("Form_Load"), e);
        }
    } catch (const std::exception &e) {
        m_busy = false;
        ErrorTrap::report(routine("Form_Load"), e);
    }
}

// Sets TestPresenceOk from the verdict and clears both warnings, then shows what the verdict calls
// for: nothing for OK, a prompt for NOK, and the shared label with the warning icon for Sup8 or
// Partiel.
void FrmHelvanConnecte::showVerdict(PresenceVerdict verdict)
{
    ConnectedHelvan::TestPresenceOk = verdict == PresenceVerdict::OK;
    LblSup8->hide();
    ImgAttention->hide();
    switch (verdict) {
    case PresenceVerdict::OK:
        break;
    case PresenceVerdict::NOK:
        Prompter::show(TexteTraduction(HelvanMessage::NoModuleDetected), QString(), Prompter::Ok,
                       Prompter::Icon::Warning);
        break;
    case PresenceVerdict::Sup8:
    case PresenceVerdict::Partiel:
        LblSup8->setText(TexteTraduction(verdict == PresenceVerdict::Sup8 ? HelvanMessage::AddressAbove8
                                                                            : HelvanMessage::PartialModules));
        LblSup8->show();
        ImgAttention->show();
        break;
    }
}

// Rebuilds both lists from HelvanBus, stores each module's number in UserRole for listedModules,
// and selects the first row when there is one.
void FrmHelvanConnecte::fillLists()
{
    auto fill = [](QListWidget *list, const QList<ModuleTrouve> &modules) {
        list->clear();
        for (const ModuleTrouve &m : modules) {
            auto *item = new QListWidgetItem(m.Libelle, list);
            item->setData(Qt::UserRole, int(m.Numero));
        }
        if (list->count() > 0)
            list->setCurrentRow(0);
    };
    fill(LstModuleIn, HelvanBus::ListeModuleIn);
    fill(LstModuleOut, HelvanBus::ListeModuleOut);
}

// Keeps the page being left in MenuPrecedent, because GestionEcranMenu decides from that pair what
// to send.
void FrmHelvanConnecte::CmdMenu_Click(int index)
{
    // While an exchange runs (this window's or another's) the screen stays.
    if (m_busy || ExchangeScope::running())
        return;
    placeArrow(CmdMenu[index], {ImgFlecheMenu});
    MenuPrecedent = MenuEnCours;
    MenuEnCours = index;
    GestionEcranMenu();
    // Skipped once the window has been unloaded during GestionEcranMenu.
    if (!m_unloaded)
        FraMenuStack->setCurrentIndex(index);
}

// Sends what the move from MenuPrecedent to MenuEnCours needs. Leaving page 2 or 4 calls
// useModeToAll (for page 4 after choosing the first module) and stops that page's blinking frame.
// Entering page 2 resets its controls and sends use mode again. Entering page 3 or 4 fills the
// input-module buttons and chooses the first module.
void FrmHelvanConnecte::GestionEcranMenu()
{
    runExchange([&] {
        ErrorTrap::guard(routine("GestionEcranMenu"), [&] {
            const QList<ModuleTrouve> &inputs = HelvanBus::ListeModuleIn;
            // Leaving a learning or recording screen puts every listed input
            // module back in the use mode.
            if (MenuPrecedent == 2 || MenuPrecedent == 4) {
                if (MenuPrecedent == 4 && !inputs.isEmpty())
                    m_session.chooseModule(0);
                // When the modules do not answer, the message is shown and the new page is not
                // prepared.
                if (!m_session.useModeToAll()) {
                    criticalMessage(HelvanMessage::SystemNotAnswering);
                    return;
                }
                stopBlinking(MenuPrecedent == 2 ? ShpAttribRelais : ShpFonctionSpeciale);
            }
            switch (MenuEnCours) {
            case 2:
                for (QPushButton *b : CmdSelectionModule)
                    b->hide();
                showOutputs(false);
                placeArrow(CmdSelectionModule[0], {ImgIndiqueModuleOut1, ImgIndiqueModuleOut2});
                LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::InUseMode));
                {
                    // Exclusivity is lifted so that all three action options can be left
                    // unchecked.
                    QButtonGroup *group = OptAjoutRetrait[0]->group();
                    group->setExclusive(false);
                    for (QRadioButton *o : OptAjoutRetrait)
                        o->setChecked(false);
                    group->setExclusive(true);
                }
                untickOutputs();
                if (!m_session.useModeToAll())
                    criticalMessage(HelvanMessage::SystemNotAnswering);
                break;
            case 3:
            case 4: {
                const bool specialFunctionScreen = MenuEnCours == 3;
                if (specialFunctionScreen)
                    placeArrow(CmdSelectionModuleInBis[0], {ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis});
                else
                    placeArrow(CmdSelectionModuleIn[0], {ImgIndiqueModuleIn1, ImgIndiqueModuleIn2});
                if (!inputs.isEmpty())
                    m_session.chooseModule(0);
                // Only buttons for listed modules are shown: with three modules, buttons 0 to 2
                // get captions and the others hide.
                const int buttonCount = specialFunctionScreen ? 9 : 8;
                for (int i = 0; i < buttonCount; ++i) {
                    QPushButton *b = specialFunctionScreen ? CmdSelectionModuleInBis[i] : CmdSelectionModuleIn[i];
                    b->setVisible(i < inputs.size());
                    if (i < inputs.size())
                        b->setText(inputs.at(i).Libelle);
                }
                // Page 3 reads the first module's configuration at once; page 4 only clears its
                // options and shows the use-mode text.
                if (specialFunctionScreen) {
                    if (!inputs.isEmpty())
                        readChosenModule();
                } else {
                    untickRecordings();
                    LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::InUseMode));
                }
                break;
            }
            default:
                break;
            }
        });
    });
}

// Shows whatever part of the chosen module's configuration came back, and a part that did not come
// back leaves its controls as they were. Bit i of the flags ticks checkbox i: flags 0b00101 ticks
// cut-all 1 and timer 1 and unticks the other three. An incomplete read still shows what was read
// before the message.
void FrmHelvanConnecte::readChosenModule()
{
    const HelvanSession::ConfigRead read = m_session.readConfiguration();
    if (read.flags)
        for (int i = 0; i < 5; ++i)
            ChkFonctionSpeciale[i]->setChecked((*read.flags >> i) & 1);
    DurationBox *boxes[3] = {TxtTempsTM1, TxtTempsTM2, TxtTempsTM3};
    for (int k = 0; k < 3; ++k)
        if (read.timers[size_t(k)])
            boxes[k]->showDuration(*read.timers[size_t(k)]);
    CmdEcrireFctSpecialeEtTimer->setEnabled(m_session.configurationWritable());
    if (!read.complete)
        criticalMessage(HelvanMessage::SystemNotAnswering);
}

// Probes again and refreshes the verdict, lists and menus; the bus button is enabled whatever the
// verdict.
void FrmHelvanConnecte::CmdInterrogeBus_Click()
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdInterrogeBus_Click"), [&] {
            const PresenceVerdict verdict = TestPresenceHardHelvan(m_sender, m_progress);
            showVerdict(verdict);
            fillLists();
            setMenusEnabled(ConnectedHelvan::TestPresenceOk);
            CmdInterrogeBus->setEnabled(true);
        });
    });
}

void FrmHelvanConnecte::CmdReset_Click()
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdReset_Click"), [&] {
            const Prompter::Button answer =
                Prompter::show(TexteTraduction(HelvanMessage::ConfirmReset), QString(),
                               Prompter::Yes | Prompter::No, Prompter::Icon::Warning);
            // The answer is stored as its number, and any answer other than No goes on to the
            // reset.
            Variables::Reponse = QString::number(int(answer));
            if (answer != Prompter::No)
                ResetHelvan(m_sender, m_progress);
        });
    });
}

// Option 1 or 2 shows a captioned button for each listed output module, up to eight, together with
// the relay options; option 0 hides them. Each time, the relay options are cleared, the arrows go
// back to the first button, the first output module is marked selected, use mode is sent to every
// input module and the frame stops blinking.
void FrmHelvanConnecte::OptAjoutRetrait_MouseDown(int index)
{
    runExchange([&] {
        ErrorTrap::guard(routine("OptAjoutRetrait_MouseDown"), [&] {
            const QList<ModuleTrouve> &outputs = HelvanBus::ListeModuleOut;
            const bool shown = index == 1 || index == 2;
            for (int k = 0; k < 8 && k < outputs.size(); ++k) {
                if (shown)
                    CmdSelectionModule[k]->setText(outputs.at(k).Libelle);
                CmdSelectionModule[k]->setVisible(shown);
            }
            showOutputs(shown);
            untickOutputs();
            placeArrow(CmdSelectionModule[0], {ImgIndiqueModuleOut1, ImgIndiqueModuleOut2});
            if (!HelvanBus::ListeModuleOut.isEmpty())
                HelvanBus::ListeModuleOut[0].Selectionne = true;
            m_session.useModeToAll();
            LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::InUseMode));
            stopBlinking(ShpAttribRelais);
        });
    });
}

// Sends nothing: it moves the arrows, clears the relay options and marks output module index as
// the only one selected, for OptAttribRelais_MouseDown to use. It is refused during an exchange so
// that the selection cannot change under one.
void FrmHelvanConnecte::CmdSelectionModule_Click(int index)
{
    if (m_busy)
        return;
    ErrorTrap::guard(routine("CmdSelectionModule_Click"), [&] {
        placeArrow(CmdSelectionModule[index], {ImgIndiqueModuleOut1, ImgIndiqueModuleOut2});
        untickOutputs();
        QList<ModuleTrouve> &outputs = HelvanBus::ListeModuleOut;
        for (int k = 0; k < outputs.size(); ++k)
            outputs[k].Selectionne = k == index;
    });
}

// Sends a learning command for the first output module marked selected and for relay index
// (0-based), as an add when action option 1 is checked or a remove when option 2 is. With neither
// checked nothing is sent; with none marked, module number 0 and an empty caption are used. The
// feedback numbers relays from 1, so index 2 reads as relay 3, and the attribution frame starts
// blinking.
void FrmHelvanConnecte::OptAttribRelais_MouseDown(int index)
{
    runExchange([&] {
        ErrorTrap::guard(routine("OptAttribRelais_MouseDown"), [&] {
            quint8 m = 0;
            QString caption;
            for (const ModuleTrouve &s : HelvanBus::ListeModuleOut) {
                if (s.Selectionne) {
                    m = quint8(s.Numero);
                    caption = s.Libelle;
                    break;
                }
            }
            auto showReturn = [&](int message) {
                LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::LearningOutput) + QLatin1Char(' ')
                                               + caption + QStringLiteral(" - ") + TexteTraduction(HelvanMessage::Relay)
                                               + QLatin1Char(' ') + QString::number(index + 1)
                                               + QStringLiteral("\r\n\r\n") + TexteTraduction(message));
                CibleClignotement = CadreClignotant::AttribRelais;
                TmrClignotant->start();
            };
            if (OptAjoutRetrait[1]->isChecked()) {
                m_session.learningMode(true, m, quint8(index));
                showReturn(HelvanMessage::LearningAdd);
            }
            if (OptAjoutRetrait[2]->isChecked()) {
                m_session.learningMode(false, m, quint8(index));
                showReturn(HelvanMessage::LearningRemove);
            }
        });
    });
}

void FrmHelvanConnecte::CmdSelectionModuleIn_Click(int index)
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdSelectionModuleIn_Click"), [&] {
            placeArrow(CmdSelectionModuleIn[index], {ImgIndiqueModuleIn1, ImgIndiqueModuleIn2});
            untickRecordings();
            // A module still recording is not left so when another is
            // chosen: its next button press would become a function's.
            if (CibleClignotement == CadreClignotant::FonctionSpeciale && TmrClignotant->isActive()
                && index < HelvanBus::ListeModuleIn.size()
                && HelvanBus::ListeModuleIn.at(index).Numero != HelvanBus::ModuleInSelectionne)
                m_session.useModeToChosen();
            // The new module is chosen and put in use mode whether or not the previous one was
            // recording.
            m_session.chooseModule(index);
            m_session.useModeToChosen();
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::InUseMode));
            stopBlinking(ShpFonctionSpeciale);
        });
    });
}

void FrmHelvanConnecte::CmdRetourUtilisation_Click()
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdRetourUtilisation_Click"), [&] {
            untickRecordings();
            m_session.useModeToChosen();
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::InUseMode));
            stopBlinking(ShpFonctionSpeciale);
        });
    });
}

// The function's value indexes the routine names and is added to RecordingCutAll1 for the message,
// so both depend on the enum running 0 to 4 in option order.
void FrmHelvanConnecte::OptRecord_MouseDown(ZefMode::SpecialFunction function)
{
    runExchange([&] {
        static const char *const routines[5] = {"OptRecordCT1_MouseDown", "OptRecordCT2_MouseDown",
                                                "OptRecordTM1_MouseDown", "OptRecordTM2_MouseDown",
                                                "OptRecordTM3_MouseDown"};
        ErrorTrap::guard(routine(routines[int(function)]), [&] {
            m_session.recordingMode(function);
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::RecordingCutAll1 + int(function)));
            // The frame of page 4 blinks until a module choice, the return button or leaving the
            // page stops it.
            CibleClignotement = CadreClignotant::FonctionSpeciale;
            TmrClignotant->start();
        });
    });
}

void FrmHelvanConnecte::CmdSelectionModuleInBis_Click(int index)
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdSelectionModuleInBis_Click"), [&] {
            placeArrow(CmdSelectionModuleInBis[index], {ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis});
            // Page 3 re-reads the configuration each time a module is chosen, which also
            // re-evaluates the write button.
            m_session.chooseModule(index);
            readChosenModule();
        });
    });
}

void FrmHelvanConnecte::CmdEcrireFctSpecialeEtTimer_Click()
{
    runExchange([&] {
        ErrorTrap::guard(routine("CmdEcrireFctSpecialeEtTimer_Click"), [&] {
            // Bit i is set when checkbox i is ticked, the same layout readChosenModule reads.
            quint8 flags = 0;
            for (int i = 0; i < 5; ++i)
                if (ChkFonctionSpeciale[i]->isChecked())
                    flags |= quint8(1u << i);
            // The three durations are checked before anything is sent: a
            // text that is not a whole number is reported as such, a
            // duration above the limit gets the box's own warning.
            std::array<quint16, 3> timers{};
            DurationBox *boxes[3] = {TxtTempsTM1, TxtTempsTM2, TxtTempsTM3};
            for (int k = 0; k < 3; ++k) {
                const std::optional<quint16> d = TimerDuration::toSend(boxes[k]->text());
                // The first box whose text toSend rejects shows the too-long warning and takes the
                // focus, and nothing is sent.
                if (!d) {
                    Prompter::show(TexteTraduction(HelvanMessage::DurationTooLong), QString(), Prompter::Ok,
                                   Prompter::Icon::Warning);
                    boxes[k]->setFocus();
                    return;
                }
                timers[size_t(k)] = *d;
            }
            if (m_session.writeConfiguration(flags, timers))
                Prompter::show(TexteTraduction(HelvanMessage::ConfigurationSent), QString(), Prompter::Ok,
                               Prompter::Icon::Information);
            else
                criticalMessage(HelvanMessage::SystemNotAnswering);
        });
    });
}

void FrmHelvanConnecte::CmdTransfertHelvanVersPC_Click()
{
    // There is no ErrorTrap guard here: an exception from the transfer leaves through runExchange,
    // which clears m_busy first.
    runExchange([&] { transferHelvanToPc(listedModules(), m_sender, m_progress); });
}

void FrmHelvanConnecte::CmdTransfertPCVesrHelvan_Click()
{
    runExchange([&] { transferPcToHelvan(listedModules(), m_sender, m_progress); });
}

void FrmHelvanConnecte::TmrClignotant_Timer()
{
    // CibleClignotement picks which of the two frames toggles; with neither set the tick does
    // nothing.
    ErrorTrap::guard(routine("TmrClignotant_Timer"), [&] {
        // Only the frame shows the wait: the tick sends nothing, so it may
        // run during an exchange.
        if (CibleClignotement == CadreClignotant::AttribRelais)
            ShpAttribRelais->setVisible(!ShpAttribRelais->isVisible());
        else if (CibleClignotement == CadreClignotant::FonctionSpeciale)
            ShpFonctionSpeciale->setVisible(!ShpFonctionSpeciale->isVisible());
    });
}

void FrmHelvanConnecte::TmrTestUSB_Timer()
{
    // The port is never changed under a bus exchange, this window's or
    // another's, nor while an earlier tick still shows a message: the next
    // tick looks again.
    if (m_busy || m_unloaded || m_watchTickRunning || ExchangeScope::running())
        return;
    m_watchTickRunning = true;
    QPointer<FrmHelvanConnecte> alive(this);
    ErrorTrap::guard(routine("TmrTestUSB_Timer"), [&] {
        // Once the adapter is found, the watch stops and hides the restored notice, which
        // therefore stays up for about one 2 s period.
        if (ConnectedHelvan::AdaptateurUSBTrouve) {
            TmrTestUSB->stop();
            LblUSBOK->hide();
            ImgOk->hide();
            return;
        }
        ConnectedHelvan::PortAdaptateurUSB = TrouvePortAdaptateurUSB();
        // The search may end with the window deleted, and nothing after it may run then.
        if (!alive)
            return;
        const int port = ConnectedHelvan::PortAdaptateurUSB.toInt();
        // With several adapters or none, the port is left alone until a later tick.
        if (ConnectedHelvan::PortAdaptateurUSB.contains(QLatin1Char(';')) || port <= 0)
            return;
        // An adapter whose port will not open (held by another program, a
        // device that is not ready) is reported once and the watch goes on;
        // the link keeps its port number until one opens.
        const qint16 previousPort = Variables::PortCom;
        Variables::PortCom = qint16(port);
        try {
            reopenSerialPort();
        } catch (const AppError &) {
            // PortCom gets its previous value back; only the first refusal of a port goes on to
            // ErrorTrap, and repeated refusals of that port stay silent.
            Variables::PortCom = previousPort;
            if (port == m_refusedAdapterPort)
                return;
            m_refusedAdapterPort = port;
            throw;
        }
        // A success clears the remembered refusal, so a later refusal of the same port is reported
        // again.
        m_refusedAdapterPort = 0;
        Link::writeStoredPort(Variables::PortCom);
        ConnectedHelvan::AdaptateurUSBTrouve = true;
        LblDeconnexionUSB->hide();
        LblExplicationUSB->hide();
        ImgAttention->hide();
        LblUSBOK->show();
        ImgOk->show();
        CmdInterrogeBus->setEnabled(true);
    });
    // Left set if the window is gone, since no member may be touched then.
    if (alive)
        m_watchTickRunning = false;
}

void FrmHelvanConnecte::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        // The exchange under way ends first; the window closes after it.
        m_closeAsked = true;
        event->ignore();
        return;
    }
    // A window already unloaded accepts the close without unloading again.
    if (!m_unloaded)
        Form_Unload();
    event->accept();
}

// Stops both timers so no tick runs during the last exchange, and holds m_busy so no exchange or
// deferred close starts meanwhile. It sends use mode when modules were found, closes the serial
// port of a USB link, then marks the window unloaded and clears the link's screen pointer if it is
// this window.
void FrmHelvanConnecte::Form_Unload()
{
    TmrClignotant->stop();
    TmrTestUSB->stop();
    m_busy = true;
    QPointer<FrmHelvanConnecte> alive(this);
    ErrorTrap::guard(routine("Form_Unload"), [&] {
        // Every listed input module goes back to the use mode, whatever
        // screen it was learning or recording on.
        if (ConnectedHelvan::TestPresenceOk)
            m_session.useModeToAll();
    });
    // The use-mode exchange may end with the window deleted, and then the rest is skipped.
    if (!alive)
        return;
    ErrorTrap::guard(routine("Form_Unload"), [&] {
        if (Variables::TypeCom == LinkKind::Usb)
            if (TorvikFComRS485 *host = TorvikFComRS485::instance())
                host->MSComm1().close();
    });
    m_busy = false;
    m_unloaded = true;
    if (Link::helvanScreen() == this)
        Link::setHelvanScreen(nullptr);
    UnloadedForms::markUnloaded(this);
}
