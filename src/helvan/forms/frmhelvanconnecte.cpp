#include "helvan/forms/frmhelvanconnecte.h"
#include "common/forms/closewithframe.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"
#include "helvan/forms/frmmessageattente.h"
#include "helvan/timerduration.h"
#include "helvan/helvanmessages.h"
#include "helvan/modulestrouves.h"
#include "helvan/transferthelvan.h"
#include "link/exchangescope.h"
#include "link/gestionusb.h"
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

SingleWindow<FrmHelvanConnecte> s_instance;

constexpr int LargeurClient = 12255;
constexpr int HauteurClient = 7680;


// A small shaded triangle pointing right (the window's arrows).
QPixmap fleche(const QColor &couleur)
{
    QPixmap image(15, 13);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(couleur.darker(150));
    p.setBrush(couleur);
    p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(14, 6), QPoint(1, 12)}));
    return image;
}

QLabel *image(QWidget *parent, const QPixmap &pixmap, bool stretched = true)
{
    auto *label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setScaledContents(stretched);
    return label;
}

QLabel *label(QWidget *parent, const QString &texte, int tag, const QFont &font = QFont())
{
    auto *l = new QLabel(texte, parent);
    l->setWordWrap(true);
    l->setFont(font);
    if (tag)
        Translation::setTag(l, tag);
    return l;
}

QFont police(const char *famille, double taille, bool gras, bool italique = false, bool souligne = false)
{
    QFont f(QString::fromLatin1(famille));
    f.setPointSizeF(taille);
    f.setBold(gras);
    f.setItalic(italique);
    f.setUnderline(souligne);
    return f;
}

QFrame *cadreCyan(QWidget *parent)
{
    auto *cadre = new QFrame(parent);
    cadre->setStyleSheet(QStringLiteral("QFrame { border: 4px solid rgb(0, 255, 255); background: transparent; }"));
    return cadre;
}

void messageCritique(int numero)
{
    Prompter::show(TexteTraduction(numero), QString(), Prompter::Ok, Prompter::Icon::Critical);
}

ErrorTrap::Where routine(const char *nom)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), QString::fromLatin1(nom)};
}

} // namespace

FrmHelvanConnecte *FrmHelvanConnecte::instance()
{
    return s_instance.held();
}

FrmHelvanConnecte *FrmHelvanConnecte::openWindow(QMdiArea *area, FrameSender &sender, FenetreAttente *attente)
{
    return s_instance.open(
        [&] { return new FrmHelvanConnecte(sender, attente ? *attente : FrmMessageAttente::instance()); },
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

FrmHelvanConnecte::FrmHelvanConnecte(FrameSender &sender, FenetreAttente &attente)
    : m_sender(sender)
    , m_attente(attente)
    , m_session(sender)
{
    setObjectName(QStringLiteral("FrmHelvanConnecte"));
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    buildControls();
}

FrmHelvanConnecte::~FrmHelvanConnecte()
{
    if (Link::helvanScreen() == this)
        Link::setHelvanScreen(nullptr);
}

void FrmHelvanConnecte::buildControls()
{
    setWindowTitle(QStringLiteral("Form1"));
    Translation::setTag(this, HelvanMessage::TitreFenetre);
    setFixedSize(twips(LargeurClient), twips(HauteurClient));
    const QPixmap flecheCyan = fleche(QColor(0, 255, 255));
    const QPixmap flecheBleue = fleche(QColor(0, 0, 255));

    static const int tagsMenu[6] = {198, 199, 200, 201, 202, 261};
    static const char *const titresMenu[6] = {"Voir la configuration", "Remise à zéro", "Attribuer les sorties",
                                              "Gérer les fonctions spéciales", "Attribuer les fonctions spéciales",
                                              "Tranférer les données"};
    FraMenuPile = new QStackedWidget(this);
    place(FraMenuPile, 3720, 120, 8175, 5655);
    for (int i = 0; i < 6; ++i) {
        CmdMenu[i] = new QPushButton(QString::fromUtf8(titresMenu[i]), this);
        Translation::setTag(CmdMenu[i], tagsMenu[i]);
        place(CmdMenu[i], 600, 240 + 600 * i, 2655, 375);
        connect(CmdMenu[i], &QPushButton::clicked, this, [this, i] { CmdMenu_Click(i); });
        FraMenu[i] = new QWidget;
        FraMenuPile->addWidget(FraMenu[i]);
    }
    ImgFlecheMenu = image(this, flecheCyan);
    place(ImgFlecheMenu, 3360, 240, 300, 195);

    ChkSignalSonore = new QCheckBox(QString::fromUtf8("Emettre un signal sonore à chaque appui."), this);
    Translation::setTag(ChkSignalSonore, 203);
    ChkSignalSonore->setChecked(true);
    place(ChkSignalSonore, 120, 6000, 6015, 255);
    Label2 = label(this, QStringLiteral("Dernier bouton-poussoir enfoncé:"), 204,
                   police("Times New Roman", 21.75, true, true, true));
    place(Label2, 120, 6360, 6855, 495);
    LblIdIn = label(this, QStringLiteral("Aucun"), HelvanMessage::Aucun, police("Times New Roman", 21.75, true, true));
    place(LblIdIn, 240, 6960, 8655, 495);
    TmrClignotant = new QTimer(this);
    TmrClignotant->setInterval(100);
    connect(TmrClignotant, &QTimer::timeout, this, &FrmHelvanConnecte::TmrClignotant_Timer);
    TmrTestUSB = new QTimer(this);
    TmrTestUSB->setInterval(2000);
    connect(TmrTestUSB, &QTimer::timeout, this, &FrmHelvanConnecte::TmrTestUSB_Timer);

    // Screen 0.
    QWidget *f = FraMenu[0];
    const QFont titreListe = police("MS Sans Serif", 8.25, true, false, true);
    Label10 = label(f, QStringLiteral("Liste des modules d'entrée détectés"), 205, titreListe);
    place(Label10, 360, 840, 3855, 375);
    Label11 = label(f, QStringLiteral("Liste des modules de sortie détectés"), 206, titreListe);
    place(Label11, 4560, 840, 3495, 375);
    LstModuleIn = new QListWidget(f);
    place(LstModuleIn, 360, 1200, 3135, 1620);
    LstModuleOut = new QListWidget(f);
    place(LstModuleOut, 4560, 1200, 3135, 1620);
    CmdInterrogeBus = new QPushButton(QStringLiteral("Interroger Helvan pour actualiser la liste des modules"), f);
    Translation::setTag(CmdInterrogeBus, 207);
    place(CmdInterrogeBus, 2520, 3480, 3135, 615);
    connect(CmdInterrogeBus, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdInterrogeBus_Click);
    ImgAttention = image(f, style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48));
    place(ImgAttention, 600, 4440, 735, 615);
    ImgAttention->hide();
    ImgOk = image(f, style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48));
    place(ImgOk, 600, 4440, 735, 615);
    ImgOk->hide();
    const QFont gras975 = police("MS Sans Serif", 9.75, true);
    LblSup8 = label(f,
                    QStringLiteral("ATTENTION: 1 ou plusieurs modules ont une adresse supérieure à 8. Pour éviter "
                                   "cette situation, vous devez mettre le dip-switch 4 de tous les modules sur OFF."),
                    1686, gras975);
    place(LblSup8, 1680, 4320, 6135, 975);
    LblSup8->hide();
    LblDeconnexionUSB = label(f, QStringLiteral("La liaison USB est déconnectée."), 1688, gras975);
    LblDeconnexionUSB->setAlignment(Qt::AlignCenter);
    place(LblDeconnexionUSB, 2280, 4320, 4215, 375);
    LblDeconnexionUSB->hide();
    LblExplicationUSB = label(f,
                              QStringLiteral("Rétablissez la connection et attendez quelques instants pour que la "
                                             "liaison soit rétablie."),
                              259);
    LblExplicationUSB->setAlignment(Qt::AlignCenter);
    place(LblExplicationUSB, 2280, 4680, 4095, 615);
    LblUSBOK = label(f, QStringLiteral("La liaison USB est rétablie"), 1687, gras975);
    LblUSBOK->setAlignment(Qt::AlignCenter);
    place(LblUSBOK, 2280, 4560, 4095, 375);
    LblUSBOK->hide();

    // Screen 1.
    f = FraMenu[1];
    Label14 = label(f,
                    QStringLiteral("ATTENTION: en réalisant cette procédure, vous perdez toute la programmation "
                                   "réalisée dans Helvan"),
                    209, police("MS Sans Serif", 13.5, true));
    Label14->setAlignment(Qt::AlignCenter);
    place(Label14, 1680, 960, 5415, 2175);
    CmdReset = new QPushButton(QStringLiteral("Remettre le système à zéro"), f);
    CmdReset->setFont(police("MS Sans Serif", 13.5, true));
    Translation::setTag(CmdReset, 210);
    place(CmdReset, 2400, 3600, 4215, 615);
    connect(CmdReset, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdReset_Click);

    // Screen 2.
    f = FraMenu[2];
    Frame1 = new QGroupBox(QStringLiteral("Action"), f);
    Frame1->setFont(police("MS Sans Serif", 8.25, true));
    Translation::setTag(Frame1, 211);
    place(Frame1, 240, 240, 3495, 3975);
    static const char *const actions[3] = {"Revenir en mode d'utilisation.", "Ajouter", "Retirer"};
    static const int tagsActions[3] = {216, 212, 214};
    static const int placeActions[3][2] = {{3360, 2775}, {360, 1575}, {1800, 1575}};
    auto *groupeActions = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        OptAjoutRetrait[i] = new QRadioButton(QString::fromUtf8(actions[i]), Frame1);
        Translation::setTag(OptAjoutRetrait[i], tagsActions[i]);
        place(OptAjoutRetrait[i], 240, placeActions[i][0], placeActions[i][1], 255);
        OptAjoutRetrait[i]->installEventFilter(this);
        groupeActions->addButton(OptAjoutRetrait[i]);
    }
    Label8 = label(Frame1,
                   QStringLiteral("Ajouter un ou plusieurs boutons au relais que vous allez sélectionner."), 213);
    place(Label8, 480, 720, 2775, 855);
    Label9 = label(Frame1,
                   QStringLiteral("Retirer un ou plusieurs boutons au relais que vous allez sélectionner."), 215);
    place(Label9, 480, 2160, 2535, 855);
    auto *groupeSorties = new QButtonGroup(this);
    for (int k = 0; k < 8; ++k) {
        CmdSelectionModule[k] = new QPushButton(f);
        place(CmdSelectionModule[k], 4080, 360 + 480 * k, 1575, 375);
        CmdSelectionModule[k]->hide();
        connect(CmdSelectionModule[k], &QPushButton::clicked, this, [this, k] { CmdSelectionModule_Click(k); });
        ImgIndicSortie[k] = image(f, flecheCyan);
        place(ImgIndicSortie[k], 6480, 450 + 480 * k, 255, 195);
        ImgIndicSortie[k]->hide();
        OptAttribRelais[k] = new QRadioButton(QStringLiteral("Sortie %1").arg(k + 1), f);
        place(OptAttribRelais[k], 6840, 360 + 480 * k, 1200, 375);
        OptAttribRelais[k]->hide();
        OptAttribRelais[k]->installEventFilter(this);
        groupeSorties->addButton(OptAttribRelais[k]);
    }
    ImgIndiqueModuleOut1 = image(f, flecheBleue);
    place(ImgIndiqueModuleOut1, 5760, 480, 255, 195);
    ImgIndiqueModuleOut1->hide();
    ImgIndiqueModuleOut2 = image(f, flecheBleue);
    place(ImgIndiqueModuleOut2, 6000, 480, 255, 195);
    ImgIndiqueModuleOut2->hide();
    ShpAttribRelais = cadreCyan(f);
    place(ShpAttribRelais, 240, 4320, 7455, 1215);
    LblRetourAttribRelais = label(f, QString(), 0);
    place(LblRetourAttribRelais, 360, 4440, 7095, 975);

    // Screen 3.
    f = FraMenu[3];
    // The input-module column of screens 3 and 4: a heading, one button per
    // module and the two arrows beside the chosen one.
    auto colonneModules = [&](QWidget *ecran, QLabel *&titre, QPushButton **boutons, int nombre,
                              void (FrmHelvanConnecte::*clic)(int), QLabel *&fleche1, QLabel *&fleche2) {
        titre = label(ecran, QStringLiteral("Sélectionnez un module d'entrée:"), 217);
        place(titre, 240, 120, 3000, 255);
        for (int i = 0; i < nombre; ++i) {
            boutons[i] = new QPushButton(QStringLiteral("Command1"), ecran);
            place(boutons[i], 240, 480 + 540 * i, 1575, 375);
            connect(boutons[i], &QPushButton::clicked, this, [this, clic, i] { (this->*clic)(i); });
        }
        fleche1 = image(ecran, flecheBleue);
        place(fleche1, 1920, 570, 255, 195);
        fleche2 = image(ecran, flecheBleue);
        place(fleche2, 2160, 570, 255, 195);
    };
    colonneModules(f, Label12, CmdSelectionModuleInBis.data(), 9, &FrmHelvanConnecte::CmdSelectionModuleInBis_Click,
                   ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis);
    static const char *const fonctions[5] = {"Coupe-tout 1 actif", "Coupe-tout 2 actif", "Minuterie 1 active",
                                             "Minuterie 2 active", "Minuterie 3 active"};
    static const int placeFonctions[5][2] = {{2760, 480}, {2760, 1320}, {5280, 480}, {5280, 1800}, {5280, 3120}};
    for (int i = 0; i < 5; ++i) {
        ChkFonctionSpeciale[i] = new QCheckBox(QString::fromUtf8(fonctions[i]), f);
        Translation::setTag(ChkFonctionSpeciale[i], 218 + i);
        place(ChkFonctionSpeciale[i], placeFonctions[i][0], placeFonctions[i][1], 2400, 255);
    }
    DurationBox **boites[3] = {&TxtTempsTM1, &TxtTempsTM2, &TxtTempsTM3};
    QLabel **unites[3] = {&Label4, &Label5, &Label6};
    static const int tagsUnites[3] = {223, 135, 135};
    for (int k = 0; k < 3; ++k) {
        *boites[k] = new DurationBox(QStringLiteral("TxtTempsTM%1").arg(k + 1), f);
        place(*boites[k], 6600, 840 + 1320 * k, 1095, 315);
        *unites[k] = label(f, QStringLiteral("Temps (sec)"), tagsUnites[k]);
        place(*unites[k], 5280, 840 + 1320 * k, 1215, 255);
    }
    CmdEcrireFctSpecialeEtTimer =
        new QPushButton(QStringLiteral("Envoyer la configuration au module d'entrée sélectionné"), f);
    Translation::setTag(CmdEcrireFctSpecialeEtTimer, 224);
    place(CmdEcrireFctSpecialeEtTimer, 2760, 4560, 4935, 615);
    CmdEcrireFctSpecialeEtTimer->setEnabled(false);
    connect(CmdEcrireFctSpecialeEtTimer, &QPushButton::clicked, this,
            &FrmHelvanConnecte::CmdEcrireFctSpecialeEtTimer_Click);

    // Screen 4.
    f = FraMenu[4];
    colonneModules(f, Label7, CmdSelectionModuleIn.data(), 8, &FrmHelvanConnecte::CmdSelectionModuleIn_Click,
                   ImgIndiqueModuleIn1, ImgIndiqueModuleIn2);
    Label13 = label(f, QStringLiteral("Placez Helvan en:"), 225);
    place(Label13, 2760, 120, 3000, 255);
    QRadioButton **options[5] = {&OptRecordCT1, &OptRecordCT2, &OptRecordTM1, &OptRecordTM2, &OptRecordTM3};
    static const char *const enregistrements[5] = {
        "programmation du coupe tout 1", "programmation du coupe tout 2", "programmation de la minuterie 1",
        "programmation de la minuterie 2", "programmation de la minuterie 3"};
    auto *groupeEnregistrements = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        *options[i] = new QRadioButton(QString::fromUtf8(enregistrements[i]), f);
        Translation::setTag(*options[i], 226 + i);
        place(*options[i], 3000, 480 + 480 * i, 4455, 255);
        (*options[i])->installEventFilter(this);
        groupeEnregistrements->addButton(*options[i]);
    }
    ShpFonctionSpeciale = cadreCyan(f);
    place(ShpFonctionSpeciale, 2760, 3000, 5175, 1095);
    LblRetourModeHelvan = label(f, QStringLiteral("Label7"), 0);
    place(LblRetourModeHelvan, 2880, 3120, 4935, 855);
    CmdRetourUtilisation = new QPushButton(QStringLiteral("Retour en mode d'utilisation"), f);
    Translation::setTag(CmdRetourUtilisation, 231);
    place(CmdRetourUtilisation, 3480, 4440, 3735, 495);
    connect(CmdRetourUtilisation, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdRetourUtilisation_Click);

    // Screen 5.
    f = FraMenu[5];
    const QPixmap pc = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32);
    const QPixmap boitier = style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(32);
    const QPixmap versDroite = style()->standardIcon(QStyle::SP_ArrowRight).pixmap(32);
    place(image(f, pc), 3120, 840, 480, 480);
    place(image(f, versDroite), 3840, 960, 300, 195);
    place(image(f, boitier), 4440, 840, 480, 480);
    const QFont gras = police("MS Sans Serif", 9.75, true);
    CmdTransfertPCVesrHelvan = new QPushButton(QStringLiteral("Transférer les données du PC vers Helvan"), f);
    CmdTransfertPCVesrHelvan->setFont(gras);
    Translation::setTag(CmdTransfertPCVesrHelvan, 262);
    place(CmdTransfertPCVesrHelvan, 1440, 1440, 5295, 495);
    connect(CmdTransfertPCVesrHelvan, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdTransfertPCVesrHelvan_Click);
    place(image(f, boitier), 3000, 3360, 480, 480);
    place(image(f, versDroite), 3840, 3480, 300, 195);
    place(image(f, pc), 4440, 3360, 480, 480);
    CmdTransfertHelvanVersPC = new QPushButton(QStringLiteral("Transférer les données de Helvan vers le PC"), f);
    CmdTransfertHelvanVersPC->setFont(gras);
    Translation::setTag(CmdTransfertHelvanVersPC, 263);
    place(CmdTransfertHelvanVersPC, 1440, 3960, 5295, 495);
    connect(CmdTransfertHelvanVersPC, &QPushButton::clicked, this, &FrmHelvanConnecte::CmdTransfertHelvanVersPC_Click);
}

template<typename F>
void FrmHelvanConnecte::echange(F &&f)
{
    if (m_occupe || m_dechargee)
        return;
    QPointer<FrmHelvanConnecte> garde(this);
    {
        // Another window's exchange may be waiting on the bus too.
        const ExchangeScope scope;
        if (scope.refused())
            return;
        m_occupe = true;
        try {
            f();
        } catch (...) {
            if (garde)
                m_occupe = false;
            throw;
        }
    }
    if (!garde)
        return;
    m_occupe = false;
    if (m_fermetureDemandee) {
        m_fermetureDemandee = false;
        closeWindow();
    }
}

void FrmHelvanConnecte::closeWindow()
{
    closeWithFrame(this);
}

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
        using F = ModeZef::FonctionSpeciale;
        const std::pair<QRadioButton *, F> enregistrements[] = {{OptRecordCT1, F::CoupeTout1},
                                                                 {OptRecordCT2, F::CoupeTout2},
                                                                 {OptRecordTM1, F::Minuterie1},
                                                                 {OptRecordTM2, F::Minuterie2},
                                                                 {OptRecordTM3, F::Minuterie3}};
        for (const auto &[option, fonction] : enregistrements)
            if (watched == option)
                OptRecord_MouseDown(fonction);
    }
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

QList<int> FrmHelvanConnecte::modulesListes() const
{
    QList<int> modules;
    for (int i = 0; i < LstModuleIn->count(); ++i)
        modules.append(LstModuleIn->item(i)->data(Qt::UserRole).toInt());
    return modules;
}

void FrmHelvanConnecte::setMenusEnabled(bool actifs)
{
    for (QPushButton *b : CmdMenu)
        b->setEnabled(actifs);
}

void FrmHelvanConnecte::placeArrow(QWidget *bouton, std::initializer_list<QLabel *> images)
{
    for (QLabel *img : images)
        img->move(img->x(), bouton->y() + (bouton->height() - img->height()) / 2);
}

void FrmHelvanConnecte::stopBlinking(QFrame *cadre)
{
    cadre->show();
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

void FrmHelvanConnecte::untickOutputs()
{
    QButtonGroup *groupe = OptAttribRelais[0]->group();
    groupe->setExclusive(false);
    for (QRadioButton *o : OptAttribRelais)
        o->setChecked(false);
    groupe->setExclusive(true);
}

void FrmHelvanConnecte::untickRecordings()
{
    QButtonGroup *groupe = OptRecordCT1->group();
    groupe->setExclusive(false);
    for (QRadioButton *o : {OptRecordCT1, OptRecordCT2, OptRecordTM1, OptRecordTM2, OptRecordTM3})
        o->setChecked(false);
    groupe->setExclusive(true);
}

void FrmHelvanConnecte::Form_Load()
{
    TraduitForm(this);
    Link::setHelvanScreen(this);
    bool testLance = false;
    VerdictPresence verdict = VerdictPresence::NOK;
    m_occupe = true;
    try {
        if (Variables::TypeCom == LinkKind::Usb) {
            HelvanConnecte::PortAdaptateurUSB = TrouvePortAdaptateurUSB();
            if (!HelvanConnecte::PortAdaptateurUSB.contains(QLatin1Char(';'))) {
                const int port = HelvanConnecte::PortAdaptateurUSB.toInt();
                if (port <= 0) {
                    Prompter::show(TexteTraduction(HelvanMessage::AucunAdaptateur), QString(), Prompter::Ok,
                                   Prompter::Icon::Warning);
                    HelvanConnecte::AdaptateurUSBTrouve = false;
                } else {
                    Variables::PortCom = qint16(port);
                    Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"),
                                    QString::number(port));
                    HelvanConnecte::AdaptateurUSBTrouve = true;
                }
            }
            if (!Settings::contains(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port")))
                Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"),
                                QStringLiteral("1"));
            Variables::PortCom = qint16(
                Settings::read(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port")).toInt());
            setMenusEnabled(false);
            CmdInterrogeBus->setEnabled(false);
            HelvanConnecte::TestPresenceOk = false;
            if (HelvanConnecte::AdaptateurUSBTrouve) {
                OuvrePortCom();
                LblDeconnexionUSB->hide();
                LblExplicationUSB->hide();
                CmdInterrogeBus->setEnabled(true);
                ImgAttention->hide();
                verdict = TestPresenceHardHelvan(m_sender, m_attente);
                testLance = true;
            } else {
                LblDeconnexionUSB->show();
                LblExplicationUSB->show();
                ImgAttention->show();
                TmrTestUSB->start();
            }
        } else {
            LblDeconnexionUSB->hide();
            LblExplicationUSB->hide();
            ImgAttention->hide();
            HelvanConnecte::TestPresenceOk = false;
            verdict = TestPresenceHardHelvan(m_sender, m_attente);
            testLance = true;
        }
        if (testLance) {
            showVerdict(verdict);
            setMenusEnabled(HelvanConnecte::TestPresenceOk);
            CmdInterrogeBus->setEnabled(true);
            fillLists();
            if (HelvanConnecte::TestPresenceOk)
                MAJ_ZefCentPresent(modulesListes());
            for (int k = 0; k < 8; ++k)
                OptAttribRelais[k]->setText(TexteTraduction(HelvanMessage::SortieOption) + QLatin1Char(' ')
                                            + QString::number(k + 1));
        }
        placeArrow(CmdMenu[0], {ImgFlecheMenu});
        MenuPrecedent = 0;
        MenuEnCours = 0;
        m_occupe = false;
        GestionEcranMenu();
        FraMenuPile->setCurrentIndex(0);
    } catch (const AppError &e) {
        m_occupe = false;
        if (e.number() == 8018 || e.number() == 8002) {
            // The serial port could not be opened or written.
            setMenusEnabled(false);
            CmdInterrogeBus->setEnabled(false);
            Prompter::show(TexteTraduction(HelvanMessage::ErreurPortSerie), QString(), Prompter::Ok,
                           Prompter::Icon::Warning);
        } else {
            ErrorTrap::report(routine("Form_Load"), e);
        }
    } catch (const std::exception &e) {
        m_occupe = false;
        ErrorTrap::report(routine("Form_Load"), e);
    }
}

void FrmHelvanConnecte::showVerdict(VerdictPresence verdict)
{
    HelvanConnecte::TestPresenceOk = verdict == VerdictPresence::OK;
    LblSup8->hide();
    ImgAttention->hide();
    switch (verdict) {
    case VerdictPresence::OK:
        break;
    case VerdictPresence::NOK:
        Prompter::show(TexteTraduction(HelvanMessage::AucunModule), QString(), Prompter::Ok,
                       Prompter::Icon::Warning);
        break;
    case VerdictPresence::Sup8:
    case VerdictPresence::Partiel:
        LblSup8->setText(TexteTraduction(verdict == VerdictPresence::Sup8 ? HelvanMessage::AdresseSup8
                                                                            : HelvanMessage::ModulesPartiels));
        LblSup8->show();
        ImgAttention->show();
        break;
    }
}

void FrmHelvanConnecte::fillLists()
{
    auto remplit = [](QListWidget *liste, const QList<ModuleTrouve> &modules) {
        liste->clear();
        for (const ModuleTrouve &m : modules) {
            auto *item = new QListWidgetItem(m.Libelle, liste);
            item->setData(Qt::UserRole, int(m.Numero));
        }
        if (liste->count() > 0)
            liste->setCurrentRow(0);
    };
    remplit(LstModuleIn, HelvanBus::ListeModuleIn);
    remplit(LstModuleOut, HelvanBus::ListeModuleOut);
}

void FrmHelvanConnecte::CmdMenu_Click(int index)
{
    // While an exchange runs (this window's or another's) the screen stays.
    if (m_occupe || ExchangeScope::running())
        return;
    placeArrow(CmdMenu[index], {ImgFlecheMenu});
    MenuPrecedent = MenuEnCours;
    MenuEnCours = index;
    GestionEcranMenu();
    if (!m_dechargee)
        FraMenuPile->setCurrentIndex(index);
}

void FrmHelvanConnecte::GestionEcranMenu()
{
    echange([&] {
        ErrorTrap::guard(routine("GestionEcranMenu"), [&] {
            const QList<ModuleTrouve> &entrees = HelvanBus::ListeModuleIn;
            // Leaving a learning or recording screen puts every listed input
            // module back in the use mode.
            if (MenuPrecedent == 2 || MenuPrecedent == 4) {
                if (MenuPrecedent == 4 && !entrees.isEmpty())
                    m_session.choisitModule(0);
                if (!m_session.utilisationTous()) {
                    messageCritique(HelvanMessage::SystemeNeRepondPas);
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
                LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::ModeUtilisation));
                {
                    QButtonGroup *groupe = OptAjoutRetrait[0]->group();
                    groupe->setExclusive(false);
                    for (QRadioButton *o : OptAjoutRetrait)
                        o->setChecked(false);
                    groupe->setExclusive(true);
                }
                untickOutputs();
                if (!m_session.utilisationTous())
                    messageCritique(HelvanMessage::SystemeNeRepondPas);
                break;
            case 3:
            case 4: {
                const bool ecran3 = MenuEnCours == 3;
                if (ecran3)
                    placeArrow(CmdSelectionModuleInBis[0], {ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis});
                else
                    placeArrow(CmdSelectionModuleIn[0], {ImgIndiqueModuleIn1, ImgIndiqueModuleIn2});
                if (!entrees.isEmpty())
                    m_session.choisitModule(0);
                const int nbBoutons = ecran3 ? 9 : 8;
                for (int i = 0; i < nbBoutons; ++i) {
                    QPushButton *b = ecran3 ? CmdSelectionModuleInBis[i] : CmdSelectionModuleIn[i];
                    b->setVisible(i < entrees.size());
                    if (i < entrees.size())
                        b->setText(entrees.at(i).Libelle);
                }
                if (ecran3) {
                    if (!entrees.isEmpty())
                        readChosenModule();
                } else {
                    untickRecordings();
                    LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::ModeUtilisation));
                }
                break;
            }
            default:
                break;
            }
        });
    });
}

void FrmHelvanConnecte::readChosenModule()
{
    const SessionHelvan::ConfigLue lu = m_session.lectureConfig();
    if (lu.flags)
        for (int i = 0; i < 5; ++i)
            ChkFonctionSpeciale[i]->setChecked((*lu.flags >> i) & 1);
    DurationBox *boites[3] = {TxtTempsTM1, TxtTempsTM2, TxtTempsTM3};
    for (int k = 0; k < 3; ++k)
        if (lu.timers[size_t(k)])
            boites[k]->showDuration(*lu.timers[size_t(k)]);
    CmdEcrireFctSpecialeEtTimer->setEnabled(m_session.ecritureConfigPossible());
    if (!lu.complete)
        messageCritique(HelvanMessage::SystemeNeRepondPas);
}

void FrmHelvanConnecte::CmdInterrogeBus_Click()
{
    echange([&] {
        ErrorTrap::guard(routine("CmdInterrogeBus_Click"), [&] {
            const VerdictPresence verdict = TestPresenceHardHelvan(m_sender, m_attente);
            showVerdict(verdict);
            fillLists();
            setMenusEnabled(HelvanConnecte::TestPresenceOk);
            CmdInterrogeBus->setEnabled(true);
        });
    });
}

void FrmHelvanConnecte::CmdReset_Click()
{
    echange([&] {
        ErrorTrap::guard(routine("CmdReset_Click"), [&] {
            const Prompter::Button reponse =
                Prompter::show(TexteTraduction(HelvanMessage::ConfirmeRemiseAZero), QString(),
                               Prompter::Yes | Prompter::No, Prompter::Icon::Warning);
            Variables::Reponse = QString::number(int(reponse));
            if (reponse != Prompter::No)
                ResetHelvan(m_sender, m_attente);
        });
    });
}

void FrmHelvanConnecte::OptAjoutRetrait_MouseDown(int index)
{
    echange([&] {
        ErrorTrap::guard(routine("OptAjoutRetrait_MouseDown"), [&] {
            const QList<ModuleTrouve> &sorties = HelvanBus::ListeModuleOut;
            const bool montre = index == 1 || index == 2;
            for (int k = 0; k < 8 && k < sorties.size(); ++k) {
                if (montre)
                    CmdSelectionModule[k]->setText(sorties.at(k).Libelle);
                CmdSelectionModule[k]->setVisible(montre);
            }
            showOutputs(montre);
            untickOutputs();
            placeArrow(CmdSelectionModule[0], {ImgIndiqueModuleOut1, ImgIndiqueModuleOut2});
            if (!HelvanBus::ListeModuleOut.isEmpty())
                HelvanBus::ListeModuleOut[0].Selectionne = true;
            m_session.utilisationTous();
            LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::ModeUtilisation));
            stopBlinking(ShpAttribRelais);
        });
    });
}

void FrmHelvanConnecte::CmdSelectionModule_Click(int index)
{
    if (m_occupe)
        return;
    ErrorTrap::guard(routine("CmdSelectionModule_Click"), [&] {
        placeArrow(CmdSelectionModule[index], {ImgIndiqueModuleOut1, ImgIndiqueModuleOut2});
        untickOutputs();
        QList<ModuleTrouve> &sorties = HelvanBus::ListeModuleOut;
        for (int k = 0; k < sorties.size(); ++k)
            sorties[k].Selectionne = k == index;
    });
}

void FrmHelvanConnecte::OptAttribRelais_MouseDown(int index)
{
    echange([&] {
        ErrorTrap::guard(routine("OptAttribRelais_MouseDown"), [&] {
            quint8 m = 0;
            QString libelle;
            for (const ModuleTrouve &s : HelvanBus::ListeModuleOut) {
                if (s.Selectionne) {
                    m = quint8(s.Numero);
                    libelle = s.Libelle;
                    break;
                }
            }
            auto retour = [&](int fin) {
                LblRetourAttribRelais->setText(TexteTraduction(HelvanMessage::ApprentissageSortie) + QLatin1Char(' ')
                                               + libelle + QStringLiteral(" - ") + TexteTraduction(HelvanMessage::Sortie)
                                               + QLatin1Char(' ') + QString::number(index + 1)
                                               + QStringLiteral("\r\n\r\n") + TexteTraduction(fin));
                CibleClignotement = CadreClignotant::AttribRelais;
                TmrClignotant->start();
            };
            if (OptAjoutRetrait[1]->isChecked()) {
                m_session.apprentissage(true, m, quint8(index));
                retour(HelvanMessage::ApprentissageAjout);
            }
            if (OptAjoutRetrait[2]->isChecked()) {
                m_session.apprentissage(false, m, quint8(index));
                retour(HelvanMessage::ApprentissageRetrait);
            }
        });
    });
}

void FrmHelvanConnecte::CmdSelectionModuleIn_Click(int index)
{
    echange([&] {
        ErrorTrap::guard(routine("CmdSelectionModuleIn_Click"), [&] {
            placeArrow(CmdSelectionModuleIn[index], {ImgIndiqueModuleIn1, ImgIndiqueModuleIn2});
            untickRecordings();
            // A module still recording is not left so when another is
            // chosen: its next button press would become a function's.
            if (CibleClignotement == CadreClignotant::FonctionSpeciale && TmrClignotant->isActive()
                && index < HelvanBus::ListeModuleIn.size()
                && HelvanBus::ListeModuleIn.at(index).Numero != HelvanBus::ModuleInSelectionne)
                m_session.utilisationModuleChoisi();
            m_session.choisitModule(index);
            m_session.utilisationModuleChoisi();
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::ModeUtilisation));
            stopBlinking(ShpFonctionSpeciale);
        });
    });
}

void FrmHelvanConnecte::CmdRetourUtilisation_Click()
{
    echange([&] {
        ErrorTrap::guard(routine("CmdRetourUtilisation_Click"), [&] {
            untickRecordings();
            m_session.utilisationModuleChoisi();
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::ModeUtilisation));
            stopBlinking(ShpFonctionSpeciale);
        });
    });
}

void FrmHelvanConnecte::OptRecord_MouseDown(ModeZef::FonctionSpeciale fonction)
{
    echange([&] {
        static const char *const routines[5] = {"OptRecordCT1_MouseDown", "OptRecordCT2_MouseDown",
                                                "OptRecordTM1_MouseDown", "OptRecordTM2_MouseDown",
                                                "OptRecordTM3_MouseDown"};
        ErrorTrap::guard(routine(routines[int(fonction)]), [&] {
            m_session.enregistrement(fonction);
            LblRetourModeHelvan->setText(TexteTraduction(HelvanMessage::EnregistrementCoupeTout1 + int(fonction)));
            CibleClignotement = CadreClignotant::FonctionSpeciale;
            TmrClignotant->start();
        });
    });
}

void FrmHelvanConnecte::CmdSelectionModuleInBis_Click(int index)
{
    echange([&] {
        ErrorTrap::guard(routine("CmdSelectionModuleInBis_Click"), [&] {
            placeArrow(CmdSelectionModuleInBis[index], {ImgIndiqueModuleIn1Bis, ImgIndiqueModuleIn2Bis});
            m_session.choisitModule(index);
            readChosenModule();
        });
    });
}

void FrmHelvanConnecte::CmdEcrireFctSpecialeEtTimer_Click()
{
    echange([&] {
        ErrorTrap::guard(routine("CmdEcrireFctSpecialeEtTimer_Click"), [&] {
            quint8 flags = 0;
            for (int i = 0; i < 5; ++i)
                if (ChkFonctionSpeciale[i]->isChecked())
                    flags |= quint8(1u << i);
            // The three durations are checked before anything is sent: a
            // text that is not a whole number is reported as such, a
            // duration above the limit gets the box's own warning.
            std::array<quint16, 3> timers{};
            DurationBox *boites[3] = {TxtTempsTM1, TxtTempsTM2, TxtTempsTM3};
            for (int k = 0; k < 3; ++k) {
                const std::optional<quint16> d = TimerDuration::toSend(boites[k]->text());
                if (!d) {
                    Prompter::show(TexteTraduction(HelvanMessage::DureeTropLongue), QString(), Prompter::Ok,
                                   Prompter::Icon::Warning);
                    boites[k]->setFocus();
                    return;
                }
                timers[size_t(k)] = *d;
            }
            if (m_session.ecritureConfig(flags, timers))
                Prompter::show(TexteTraduction(HelvanMessage::ConfigurationEnvoyee), QString(), Prompter::Ok,
                               Prompter::Icon::Information);
            else
                messageCritique(HelvanMessage::SystemeNeRepondPas);
        });
    });
}

void FrmHelvanConnecte::CmdTransfertHelvanVersPC_Click()
{
    echange([&] { LitHelvanVersPC(modulesListes(), m_sender, m_attente); });
}

void FrmHelvanConnecte::CmdTransfertPCVesrHelvan_Click()
{
    echange([&] { EcritPCVersHelvan(modulesListes(), m_sender, m_attente); });
}

void FrmHelvanConnecte::TmrClignotant_Timer()
{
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
    if (m_occupe || m_dechargee || m_attenteAdaptateur || ExchangeScope::running())
        return;
    m_attenteAdaptateur = true;
    QPointer<FrmHelvanConnecte> garde(this);
    ErrorTrap::guard(routine("TmrTestUSB_Timer"), [&] {
        if (HelvanConnecte::AdaptateurUSBTrouve) {
            TmrTestUSB->stop();
            LblUSBOK->hide();
            ImgOk->hide();
            return;
        }
        HelvanConnecte::PortAdaptateurUSB = TrouvePortAdaptateurUSB();
        if (!garde)
            return;
        const int port = HelvanConnecte::PortAdaptateurUSB.toInt();
        if (HelvanConnecte::PortAdaptateurUSB.contains(QLatin1Char(';')) || port <= 0)
            return;
        // An adapter whose port will not open (held by another program, a
        // device that is not ready) is reported once and the watch goes on;
        // the link keeps its port number until one opens.
        const qint16 portAvant = Variables::PortCom;
        Variables::PortCom = qint16(port);
        try {
            OuvrePortCom();
        } catch (const AppError &) {
            Variables::PortCom = portAvant;
            if (port == m_portAdaptateurRefuse)
                return;
            m_portAdaptateurRefuse = port;
            throw;
        }
        m_portAdaptateurRefuse = 0;
        Settings::write(Settings::Sebrin, QStringLiteral("Communication"), QStringLiteral("Port"),
                        QString::number(port));
        HelvanConnecte::AdaptateurUSBTrouve = true;
        LblDeconnexionUSB->hide();
        LblExplicationUSB->hide();
        ImgAttention->hide();
        LblUSBOK->show();
        ImgOk->show();
        CmdInterrogeBus->setEnabled(true);
    });
    if (garde)
        m_attenteAdaptateur = false;
}

void FrmHelvanConnecte::closeEvent(QCloseEvent *event)
{
    if (m_occupe) {
        // The exchange under way ends first; the window closes after it.
        m_fermetureDemandee = true;
        event->ignore();
        return;
    }
    if (!m_dechargee)
        Form_Unload();
    event->accept();
}

void FrmHelvanConnecte::Form_Unload()
{
    TmrClignotant->stop();
    TmrTestUSB->stop();
    m_occupe = true;
    QPointer<FrmHelvanConnecte> garde(this);
    ErrorTrap::guard(routine("Form_Unload"), [&] {
        // Every listed input module goes back to the use mode, whatever
        // screen it was learning or recording on.
        if (HelvanConnecte::TestPresenceOk)
            m_session.utilisationTous();
    });
    if (!garde)
        return;
    ErrorTrap::guard(routine("Form_Unload"), [&] {
        if (Variables::TypeCom == LinkKind::Usb)
            if (TorvikFComRS485 *host = TorvikFComRS485::instance())
                host->MSComm1().close();
    });
    m_occupe = false;
    m_dechargee = true;
    if (Link::helvanScreen() == this)
        Link::setHelvanScreen(nullptr);
    UnloadedForms::markUnloaded(this);
}
