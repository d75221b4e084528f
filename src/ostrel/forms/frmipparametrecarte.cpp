/*
 * Builds and runs the Ostrel IP interface settings window. There is only one at a time, made by
 * open, laid out in code on two tabs, filled from the stored IPConfig record by Form_Load and read
 * back into a record by fields. OK runs the saving check on that record, stores it, and then
 * refreshes or loads the UDP link. Cancel, Escape and the link's unloading close the window
 * without saving. The module buttons run through moduleAction, which refuses a second exchange,
 * shows the wait pointer and may disable the window; afterwards closedMeanwhile keeps a window
 * closed during the wait from being changed or showing messages.
 */
#include "ostrel/forms/frmipparametrecarte.h"

#include "ostrel/contactaddress.h"
#include "ostrel/forms/addressbox.h"
#include "ostrel/forms/frmafficheinfo.h"
#include "ostrel/ostrelmessages.h"
#include "ostrel/ostrelmodule.h"
#include "ostrel/untilnul.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/forms/traduitform.h"
#include "common/forms/singlewindow.h"
#include "common/forms/transferlock.h"
#include "common/forms/windowplacement.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/waitpointer.h"
#include "link/exchangescope.h"
#include "link/frmudp.h"

#include <limits>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTabWidget>
#include <QWindow>

namespace {

// Both the object name of the window and the window part of every error-trap location.
const QString WindowName = QStringLiteral("FrmIPParametreCarte");
const QString BoxTitle = QStringLiteral("Sebrin");

// The UDP login answers "USER:" and "PWD:" followed by the value, cut to 25
// characters: a longer name or password could never log in.
constexpr int LoginNameLength = 20;
// "PWD:" is four characters, so 4 + 21 = 25, just as "USER:" is five and 5 + 20 = 25.
constexpr int LoginPasswordLength = 21;
// The length limit given to both the DynDNS user and password boxes.
constexpr int DdnsFieldLength = 45;

// A function-local static, so the process has one SingleWindow holder, made at its first use, and
// instance and open share it.
SingleWindow<FrmIPParametreCarte> &loadedWindow()
{
    static SingleWindow<FrmIPParametreCarte> window;
    return window;
}

// Each handler passes its own routine name, so a trapped error names the handler it happened in.
ErrorTrap::Where trapAt(const char *routine)
{
    return {ErrorTrap::Style::Sebrin, WindowName, QLatin1String(routine)};
}

// Takes a message number and shows its translated text, not literal text; inform differs only in
// its icon.
void warn(int message)
{
    Prompter::show(TexteTraduction(message), BoxTitle, Prompter::Ok, Prompter::Icon::Warning);
}

void inform(int message)
{
    Prompter::show(TexteTraduction(message), BoxTitle, Prompter::Ok, Prompter::Icon::Information);
}

// A tag of 0 gives the label no translation tag, for labels whose text the code sets itself
// (LblPort2, LblInfoCompteDynDNS) or whose text is an empty placeholder.
QLabel *makeLabel(QWidget *parent, const char *name, int tag, const QString &text, const QRect &where)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    label->setWordWrap(true);
    if (tag)
        Translation::setTag(label, tag);
    return label;
}

QPushButton *makeButton(QWidget *parent, const char *name, int tag, const QString &text, const QRect &where)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    button->setAutoDefault(false);
    Translation::setTag(button, tag);
    return button;
}

// 32767 is the QLineEdit default maximum length, so leaving out maxLength keeps Qt's own limit.
QLineEdit *makeLineEdit(QWidget *parent, const char *name, const QRect &where, int maxLength = 32767)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(where);
    edit->setMaxLength(maxLength);
    return edit;
}

AddressBox *makeAddressBox(QWidget *parent, const char *name, const QRect &where)
{
    auto *box = new AddressBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(where);
    return box;
}

// A result picture: a green tick or a red cross.
QLabel *resultPicture(QWidget *parent, const char *name, bool ok, const QRect &where)
{
    auto *label = new QLabel(ok ? QStringLiteral("\u2714") : QStringLiteral("\u2718"), parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    QFont font = label->font();
    font.setPointSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(ok ? QStringLiteral("color: rgb(0, 160, 0)") : QStringLiteral("color: rgb(210, 0, 0)"));
    return label;
}

// Turns a window off for the length of a module action and back on at its
// end, whatever the way out.
class WindowDisabled
{
public:
    // A null window gives an object that does nothing, which is how moduleAction leaves the window
    // enabled for the quick reads.
    explicit WindowDisabled(QWidget *window)
        : m_window(window)
    {
        if (m_window)
            m_window->setEnabled(false);
    }
    // Runs on every way out of the scope, including an error that leaves the action body, so the
    // window is never left disabled.
    ~WindowDisabled()
    {
        if (m_window)
            m_window->setEnabled(true);
    }
    // Not copyable: a copy would enable the window a second time, when the first copy is
    // destroyed.
    WindowDisabled(const WindowDisabled &) = delete;
    WindowDisabled &operator=(const WindowDisabled &) = delete;

private:
    // A QPointer, so a window deleted during the action becomes null and the destructor does not
    // touch it.
    QPointer<QWidget> m_window;
};

} // namespace

// ---------------------------------------------------------------------------

FrmIPParametreCarte *FrmIPParametreCarte::instance()
{
    return loadedWindow().current();
}

FrmIPParametreCarte *FrmIPParametreCarte::open()
{
    // The setup order matters: the window is tracked, Form_Load fills the fields from the stored
    // row, and only then is it centred and shown, so it never appears empty or in the wrong place.
    return loadedWindow().open([] { return new FrmIPParametreCarte; },
                               [](FrmIPParametreCarte *window) {
                                   TransferLock::track(window);
                                   window->Form_Load();
                                   centreOnScreen(window);
                                   window->show();
                                   window->activateWindow();
                               });
}

FrmIPParametreCarte::FrmIPParametreCarte()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(WindowName);
    // Closing deletes the window, and the destructor then calls Form_Unload again; m_unloaded
    // turns that second call into a no-op.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    buildControls();

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // WidgetWithChildrenShortcut makes Escape work while the focus is in any control of this
    // window, not only on the window itself.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FrmIPParametreCarte::CmdAnnuler_Click);

    connect(CmdOk, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdAnnuler_Click);
    connect(CmdProgrammeCarte, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdProgrammeCarte_Click);
    connect(CmdLireCarte, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdLireCarte_Click);
    connect(CmdLireVersion, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdLireVersion_Click);
    connect(CmdMacAdres, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdMacAdres_Click);
    connect(CmdProgrammeDDNS, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdProgrammeDDNS_Click);
    connect(CmdLitDDNS, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdLitDDNS_Click);
    connect(CmdTestDNSServer, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdTestDNSServer_Click);
    connect(CmdTestDynDNS, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdTestDynDNS_Click);
    connect(CmdDetailServeurDDNS, &QPushButton::clicked, this, &FrmIPParametreCarte::CmdDetailServeurDDNS_Click);
    // Only a tick by the user (mouse or space bar) copies the gateway.
    connect(ChkIPDNS, &QCheckBox::clicked, this, &FrmIPParametreCarte::ChkIPDNS_Click);
    // When the box is ticked, each change of the gateway is copied into the DNS server box, so the
    // two stay equal.
    connect(MskLocalGateway, &AddressBox::valueChanged, this, &FrmIPParametreCarte::MskLocalGateway_Change);
    // textChanged also fires on setText from fill or from a module read, so Port 2 follows those
    // too, not only typing.
    connect(TxtPort1, &QLineEdit::textChanged, this, &FrmIPParametreCarte::TxtPort1_Change);
    // Focus loss on TxtIP is caught in eventFilter, which sorts out the reason before the address
    // is tidied.
    TxtIP->installEventFilter(this);

    // The window goes with the IP link.
    connect(&UdpLinkNotices::instance(), &UdpLinkNotices::linkUnloaded, this, &QWidget::close);
}

FrmIPParametreCarte::~FrmIPParametreCarte()
{
    // Covers a destruction that was not reached through closeEvent; after a close this call
    // returns at once.
    Form_Unload();
}

void FrmIPParametreCarte::buildControls()
{
    setFixedSize(twips(11145), twips(10275));
    Translation::setTag(this, OstrelMessage::TitreFenetre);
    setWindowTitle(QStringLiteral("Paramètres de l'interface IP"));

    SstParametreIP = new QTabWidget(this);
    SstParametreIP->setObjectName(QStringLiteral("SstParametreIP"));
    // Leaves a 60-pixel strip under the tabs for OK and Cancel, which sit 44 pixels above the
    // bottom edge.
    SstParametreIP->setGeometry(8, 8, width() - 16, height() - 60);
    auto *networkTab = new QWidget;
    auto *ddns = new QWidget;
    SstParametreIP->addTab(networkTab, QStringLiteral("Réseau"));
    SstParametreIP->addTab(ddns, QStringLiteral("DNS dynamique"));
    buildNetworkTab(networkTab);
    buildDdnsTab(ddns);

    // OK starts at width - 212 and is 98 wide; Cancel starts at width - 108, which leaves a
    // 6-pixel gap between them.
    CmdOk = makeButton(this, "CmdOk", OstrelMessage::Ok, QStringLiteral("O.K."),
                   QRect(width() - 212, height() - 44, 98, 32));
    CmdAnnuler = makeButton(this, "CmdAnnuler", OstrelMessage::Annuler, QStringLiteral("Annuler"),
                        QRect(width() - 108, height() - 44, 98, 32));
}

// The bold warning title and the text under it that both tabs show above
// their module buttons; answers the row below them.
static int addUsbWarning(QWidget *tab, const char *titleName, const char *textName, int x, int y)
{
    // The title is 24 high plus a 2-pixel gap and the text 40 high plus 6, hence y + 26 and then +
    // 46. From y = 400 the text is at 426 and the next row at 472.
    QLabel *warningTitle = makeLabel(tab, titleName, OstrelMessage::Attention, QStringLiteral("ATTENTION!!!"),
                                     QRect(x, y, 600, 24));
    QFont bold = warningTitle->font();
    bold.setBold(true);
    bold.setPointSizeF(13.5);
    warningTitle->setFont(bold);
    y += 26;
    makeLabel(tab, textName, OstrelMessage::AvertissementUSB, QString(), QRect(x, y, 700, 40));
    return y + 46;
}

void FrmIPParametreCarte::buildNetworkTab(QWidget *tab)
{
    // Each row moves y down by row; the label column is 330 wide and every field starts at x =
    // 350.
    constexpr int labelX = 12, labelW = 330, fieldX = 350, row = 34;
    int y = 14;
    auto labelAt = [&](const char *name, int tag, const QString &text) {
        makeLabel(tab, name, tag, text, QRect(labelX, y, labelW, 28));
    };
    labelAt("Label1", OstrelMessage::AdresseModule, QStringLiteral("Adresse IP du module:"));
    MskLocalIP = makeAddressBox(tab, "MskLocalIP", QRect(fieldX, y, 190, 28));
    y += row;
    labelAt("Label2", OstrelMessage::Masque, QStringLiteral("Masque de sous-réseau:"));
    MskLocalMaskIP = makeAddressBox(tab, "MskLocalMaskIP", QRect(fieldX, y, 190, 28));
    y += row;
    labelAt("Label3", OstrelMessage::Passerelle, QStringLiteral("Passerelle:"));
    MskLocalGateway = makeAddressBox(tab, "MskLocalGateway", QRect(fieldX, y, 190, 28));
    y += row;
    labelAt("Label12", OstrelMessage::ServeurDNS, QStringLiteral("Adresse IP du serveur DNS:"));
    MskDDNS_IPAdressDNSServer = makeAddressBox(tab, "MskDDNS_IPAdressDNSServer", QRect(fieldX, y, 190, 28));
    // The check box stands beside the DNS box on the same row, and its 40-pixel height is why this
    // row adds 10 more.
    ChkIPDNS = new QCheckBox(QStringLiteral("Equivalente à l'adresse IP de la passerelle."), tab);
    ChkIPDNS->setObjectName(QStringLiteral("ChkIPDNS"));
    ChkIPDNS->setGeometry(fieldX + 200, y, 160, 40);
    Translation::setTag(ChkIPDNS, OstrelMessage::DNSEgalPasserelle);
    y += row + 10;
    labelAt("Label7", OstrelMessage::AdresseAContacter, QStringLiteral("Adresse IP à contacter (LAN ou WAN):"));
    TxtIP = makeLineEdit(tab, "TxtIP", QRect(fieldX, y, 340, 24));
    y += row;
    labelAt("Label9", OstrelMessage::Port1, QStringLiteral("Port 1:"));
    // The port box takes at most IPConfigStore::PortDigits characters, and the validator accepts
    // digits only, including the empty text.
    TxtPort1 = makeLineEdit(tab, "TxtPort1", QRect(fieldX, y, 80, 24), IPConfigStore::PortDigits);
    TxtPort1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), TxtPort1));
    y += row;
    labelAt("Label8", OstrelMessage::Port2, QStringLiteral("Port 2:"));
    // No translation tag: TxtPort1_Change writes Port 1 + 1 here.
    LblPort2 = makeLabel(tab, "LblPort2", 0, QString(), QRect(fieldX, y, 80, 24));
    y += row;
    labelAt("Label6", OstrelMessage::PortUtilise, QStringLiteral("Port utilisé:"));
    CmbPortSelectionne = new QComboBox(tab);
    CmbPortSelectionne->setObjectName(QStringLiteral("CmbPortSelectionne"));
    CmbPortSelectionne->setGeometry(fieldX, y, 60, 24);
    y += row;
    labelAt("Label5", OstrelMessage::NomUtilisateur, QStringLiteral("Nom utilisateur:"));
    // Both login boxes are limited to LoginNameLength and LoginPasswordLength, so a value typed
    // here can always log in.
    LblUser = makeLineEdit(tab, "LblUser", QRect(fieldX, y, 220, 24), LoginNameLength);
    y += row;
    labelAt("Label4", OstrelMessage::MotDePasse, QStringLiteral("Mot de passe:"));
    LblPWD = makeLineEdit(tab, "LblPWD", QRect(fieldX, y, 220, 24), LoginPasswordLength);
    LblPWD->setEchoMode(QLineEdit::Password);
    y += row + 6;
    // The warning block goes just above the module buttons, and they start from the y it returns.
    y = addUsbWarning(tab, "Label10", "Label11", labelX, y);
    CmdProgrammeCarte = makeButton(tab, "CmdProgrammeCarte", OstrelMessage::ProgrammerInterface,
                               QStringLiteral("Programmer l'interface IP"), QRect(labelX, y, 240, 32));
    CmdLireVersion = makeButton(tab, "CmdLireVersion", OstrelMessage::VersionOstrel, QStringLiteral("Version Ostrel"),
                            QRect(300, y, 160, 32));
    TxtVersion = makeLineEdit(tab, "TxtVersion", QRect(470, y, 200, 32));
    y += 40;
    CmdLireCarte = makeButton(tab, "CmdLireCarte", OstrelMessage::LireInterface, QStringLiteral("Lire l'interface IP"),
                          QRect(labelX, y, 240, 32));
    CmdMacAdres = makeButton(tab, "CmdMacAdres", OstrelMessage::AdresseMAC, QStringLiteral("Adresse MAC"),
                         QRect(300, y, 160, 32));
    TxtMAC = makeLineEdit(tab, "TxtMAC", QRect(470, y, 200, 32));
    TxtMAC->setReadOnly(true);
    // The version and MAC boxes show module answers, so both get large bold centred text.
    for (QLineEdit *large : {TxtVersion, TxtMAC}) {
        large->setAlignment(Qt::AlignCenter);
        QFont font = large->font();
        font.setPointSize(12);
        font.setBold(true);
        large->setFont(font);
    }
}

void FrmIPParametreCarte::buildDdnsTab(QWidget *tab)
{
    constexpr int labelX = 12, fieldX = 350, row = 36;
    int y = 14;
    ChkDDNSActif = new QCheckBox(QStringLiteral("DynDNS actif"), tab);
    ChkDDNSActif->setObjectName(QStringLiteral("ChkDDNSActif"));
    ChkDDNSActif->setGeometry(labelX, y, 300, 24);
    Translation::setTag(ChkDDNSActif, OstrelMessage::DDNSActif);
    y += row;
    makeLabel(tab, "Label13", OstrelMessage::NomSite, QStringLiteral("Nom du site:"), QRect(labelX, y, 330, 28));
    TxtDDNS_SiteName = makeLineEdit(tab, "TxtDDNS_SiteName", QRect(fieldX, y, 340, 24));
    y += row;
    makeLabel(tab, "Label15", OstrelMessage::NomUtilisateur, QStringLiteral("Nom utilisateur:"),
              QRect(labelX, y, 330, 28));
    TxtDDNS_User = makeLineEdit(tab, "TxtDDNS_User", QRect(fieldX, y, 340, 24), DdnsFieldLength);
    y += row;
    makeLabel(tab, "Label14", OstrelMessage::MotDePasse, QStringLiteral("Mot de passe:"), QRect(labelX, y, 330, 28));
    TxtDDNS_Pwd = makeLineEdit(tab, "TxtDDNS_Pwd", QRect(fieldX, y, 340, 24), DdnsFieldLength);
    TxtDDNS_Pwd->setEchoMode(QLineEdit::Password);
    y += row + 6;
    y = addUsbWarning(tab, "Label16", "Label17", labelX, y);
    CmdProgrammeDDNS = makeButton(tab, "CmdProgrammeDDNS", OstrelMessage::ProgrammerDDNS,
                              QStringLiteral("Programmer le compte DynDNS dans l'interface IP"),
                              QRect(labelX, y, 420, 32));
    y += 40;
    CmdLitDDNS = makeButton(tab, "CmdLitDDNS", OstrelMessage::LireDDNS,
                        QStringLiteral("Lire le compte DynDNS de l'interface IP"), QRect(labelX, y, 420, 32));
    y += 52;
    CmdTestDNSServer = makeButton(tab, "CmdTestDNSServer", OstrelMessage::TesterServeursDNS,
                              QStringLiteral("Tester la résolution des serveurs DNS"), QRect(labelX, y, 320, 32));
    // The tick and the cross share one place; Form_Load and the tests keep exactly one of the two
    // visible.
    ImgDNSOk = resultPicture(tab, "ImgDNSOk", true, QRect(342, y, 32, 32));
    ImgDNSPasOk = resultPicture(tab, "ImgDNSPasOk", false, QRect(342, y, 32, 32));
    CmdDetailServeurDDNS = makeButton(tab, "CmdDetailServeurDDNS", OstrelMessage::DetailServeurs,
                                  QStringLiteral("Voir le détails des informations retournées"),
                                  QRect(384, y, 320, 32));
    y += 44;
    CmdTestDynDNS = makeButton(tab, "CmdTestDynDNS", OstrelMessage::TesterDDNS, QStringLiteral("Tester le compte DynDNS"),
                           QRect(labelX, y, 320, 32));
    ImgDynDNSOk = resultPicture(tab, "ImgDynDNSOk", true, QRect(342, y, 32, 32));
    ImgDynDNSPasOk = resultPicture(tab, "ImgDynDNSPasOk", false, QRect(342, y, 32, 32));
    // Its caption is the state's explanation, set by the test.
    LblInfoCompteDynDNS = makeLabel(tab, "LblInfoCompteDynDNS", 0, QString(), QRect(384, y, 320, 48));
}

// --- Loading ----------------------------------------------------------------

void FrmIPParametreCarte::Form_Load()
{
    // Any error while loading goes to the error trap, so the window can still be shown, partly
    // filled.
    ErrorTrap::guard(trapAt("Form_Load"), [&] {
        TraduitForm(this);
        SstParametreIP->setCurrentIndex(0);
        SstParametreIP->setTabText(0, TexteTraduction(OstrelMessage::OngletReseau));
        SstParametreIP->setTabText(1, TexteTraduction(OstrelMessage::OngletDDNS));
        // Until a test runs, both results show the red cross, and the detail button and the
        // account explanation stay hidden.
        ImgDNSOk->setVisible(false);
        ImgDNSPasOk->setVisible(true);
        ImgDynDNSOk->setVisible(false);
        ImgDynDNSPasOk->setVisible(true);
        CmdDetailServeurDDNS->setVisible(false);
        LblInfoCompteDynDNS->setVisible(false);
        // The two items go in before fill, so setCurrentIndex(portOffset) finds item 0 or 1 to
        // select.
        CmbPortSelectionne->addItems({QStringLiteral("1"), QStringLiteral("2")});
        fill(IPConfigStore::load());
    });
}

// Copies a record into the fields: the exact reverse of fields, except for the DNS default and the
// tick that follow.
void FrmIPParametreCarte::fill(const IPConfigRecord &r)
{
    TxtIP->setText(r.IP_Address);
    MskLocalIP->setValue(r.IP_LocalAddress);
    MskLocalMaskIP->setValue(r.IP_LocalMask);
    MskLocalGateway->setValue(r.IP_LocalGateway);
    TxtPort1->setText(r.ip_port);
    CmbPortSelectionne->setCurrentIndex(r.portOffset);
    LblUser->setText(r.IP_UserName);
    LblPWD->setText(r.IP_Password);
    ChkDDNSActif->setChecked(r.DDNS_Actif);
    MskDDNS_IPAdressDNSServer->setValue(r.DDNS_IPAdressDNSServer);
    // An empty DNS server box is filled with the gateway, but only when the gateway address is
    // complete. This runs after the gateway is set, because it reads the gateway box.
    if (MskDDNS_IPAdressDNSServer->value().isEmpty() && IpSettingsChecks::addressComplete(MskLocalGateway->value()))
        MskDDNS_IPAdressDNSServer->setValue(MskLocalGateway->value());
    // Run after both addresses are final, so the tick shows whether they are equal; it copies
    // nothing.
    tickIfDnsIsGateway();
    TxtDDNS_SiteName->setText(r.DDNS_SiteName);
    TxtDDNS_User->setText(r.DDNS_User);
    TxtDDNS_Pwd->setText(r.DDNS_Pwd);
}

// Builds a new record from the current fields on each call, so checks and saving see what is on
// screen at that moment.
IPConfigRecord FrmIPParametreCarte::fields() const
{
    IPConfigRecord r;
    r.IP_Address = TxtIP->text();
    r.IP_LocalAddress = MskLocalIP->value();
    r.IP_LocalMask = MskLocalMaskIP->value();
    r.IP_LocalGateway = MskLocalGateway->value();
    r.ip_port = TxtPort1->text();
    // The combo index is stored as is: item "1" becomes offset 0 and item "2" becomes offset 1.
    r.portOffset = qint16(CmbPortSelectionne->currentIndex());
    r.IP_UserName = LblUser->text();
    r.IP_Password = LblPWD->text();
    r.DDNS_Actif = ChkDDNSActif->isChecked();
    r.DDNS_IPAdressDNSServer = MskDDNS_IPAdressDNSServer->value();
    r.DDNS_User = TxtDDNS_User->text();
    r.DDNS_Pwd = TxtDDNS_Pwd->text();
    r.DDNS_SiteName = TxtDDNS_SiteName->text();
    return r;
}

// --- Keeping the fields consistent --------------------------------------------

void FrmIPParametreCarte::tickIfDnsIsGateway()
{
    // Set by the program: copies nothing (only a tick by the user does).
    ChkIPDNS->setChecked(MskLocalGateway->value() == MskDDNS_IPAdressDNSServer->value());
}

void FrmIPParametreCarte::ChkIPDNS_Click(bool ticked)
{
    ErrorTrap::guard(trapAt("ChkIPDNS_Click"), [&] {
        // Unticking copies nothing back, and the DNS server keeps the gateway value it was given.
        if (ticked)
            MskDDNS_IPAdressDNSServer->setValue(MskLocalGateway->value());
    });
}

void FrmIPParametreCarte::MskLocalGateway_Change()
{
    ErrorTrap::guard(trapAt("MskLocalGateway_Change"), [&] {
        if (ChkIPDNS->isChecked())
            MskDDNS_IPAdressDNSServer->setValue(MskLocalGateway->value());
    });
}

// Port 2 is always Port 1 + 1: "8000" gives "8001". Empty or unreadable text, or the largest
// qlonglong, gives an empty Port 2 instead of a number that would overflow.
void FrmIPParametreCarte::TxtPort1_Change()
{
    bool ok = false;
    const qlonglong port = TxtPort1->text().toLongLong(&ok);
    LblPort2->setText(ok && port < std::numeric_limits<qlonglong>::max() ? QString::number(port + 1) : QString());
}

// Tidies the contact address when the focus has left it. A text that the tidying changed is
// written back, and a verdict other than Fine shows a warning and puts the focus back in the box.
void FrmIPParametreCarte::TxtIP_LostFocus()
{
    ErrorTrap::guard(trapAt("TxtIP_LostFocus"), [&] {
        const ContactAddress::Tidied tidied = ContactAddress::tidy(TxtIP->text());
        // setText only when the text differs, so an unchanged address does not fire the box's
        // change signals.
        if (tidied.text != TxtIP->text())
            TxtIP->setText(tidied.text);
        if (tidied.verdict == ContactAddress::Verdict::Fine)
            return;
        warn(tidied.verdict == ContactAddress::Verdict::Invalid ? OstrelMessage::AdresseInvalide
                                                                  : OstrelMessage::AdresseRaccourcie);
        // Runs after the message, so the user goes back to the bad address. Because the call is
        // queued, the focus has already moved to the other control when this runs.
        TxtIP->setFocus();
    });
}

bool FrmIPParametreCarte::eventFilter(QObject *watched, QEvent *event)
{
    // The filter only watches TxtIP and always hands the event on, so the box still gets its
    // normal focus handling.
    if (watched == TxtIP && event->type() == QEvent::FocusOut) {
        // Leaving the box for another control, not the window losing the
        // focus to a message box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Queued, so tidying runs after the focus change is complete. The warning box then takes
        // the focus with ActiveWindowFocusReason, which is ignored here, so one warning cannot set
        // off another.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(this, &FrmIPParametreCarte::TxtIP_LostFocus, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// --- Checks -----------------------------------------------------------------

QWidget *FrmIPParametreCarte::fieldWidget(IpSettingsChecks::Field field) const
{
    using F = IpSettingsChecks::Field;
    // Maps each checked field to the control that gets the focus when its check fails.
    switch (field) {
    case F::LocalIP:
        return MskLocalIP;
    case F::LocalMask:
        return MskLocalMaskIP;
    case F::LocalGateway:
        return MskLocalGateway;
    case F::DnsServer:
        return MskDDNS_IPAdressDNSServer;
    case F::ContactAddress:
        return TxtIP;
    case F::Port1:
        return TxtPort1;
    case F::UserName:
        return LblUser;
    case F::Password:
        return LblPWD;
    case F::DdnsSiteName:
        return TxtDDNS_SiteName;
    case F::DdnsUser:
        return TxtDDNS_User;
    case F::DdnsPassword:
        return TxtDDNS_Pwd;
    }
    return nullptr;
}

// Answers true when there is no failure. Otherwise it shows the failure's message, moves the focus
// to its field before or after the message as focusFirst says, and answers false.
bool FrmIPParametreCarte::showCheckFailure(const std::optional<IpSettingsChecks::Failure> &failure)
{
    if (!failure)
        return true;
    QWidget *field = fieldWidget(failure->field);
    if (failure->focusFirst)
        field->setFocus();
    inform(failure->message);
    if (!failure->focusFirst)
        field->setFocus();
    return false;
}

// A check that meets an error answers false: its action must not run on
// fields that were never checked.
bool FrmIPParametreCarte::runCheck(const char *routine, CheckRule rule)
{
    // Starts false, so when the guard traps an error the check counts as failed.
    bool passes = false;
    ErrorTrap::guard(trapAt(routine), [&] { passes = showCheckFailure(rule(fields())); });
    return passes;
}

bool FrmIPParametreCarte::TestParametreValideProgrammation()
{
    return runCheck("TestParametreValideProgrammation", &IpSettingsChecks::programming);
}

bool FrmIPParametreCarte::TestParametreValideEnregistrement()
{
    return runCheck("TestParametreValideEnregistrement", &IpSettingsChecks::saving);
}

bool FrmIPParametreCarte::TestParametreDDNSValide()
{
    return runCheck("TestParametreDDNSValide", &IpSettingsChecks::ddns);
}

// --- OK and Cancel ----------------------------------------------------------

void FrmIPParametreCarte::CmdOk_Click()
{
    // OK does nothing while a module exchange runs, so a save cannot happen in the middle of one.
    if (ExchangeScope::running())
        return;
    bool saved = false;
    ErrorTrap::guard(trapAt("CmdOk_Click"), [&] {
        // load is called only for its effect, and its record is thrown away; the check that
        // follows works on the fields.
        IPConfigStore::load(); // the file and its row are there before anything is checked
        if (!TestParametreValideEnregistrement()) {
            // A running link cannot keep settings it could not log in with:
            // it closes, and this window with it.
            FrmUDP::unload();
            return;
        }
        // Saving happens only after the saving check passes.
        IPConfigStore::save(fields());
        // A running link gets only a flag here; with no link, saving loads one.
        if (FrmUDP *link = FrmUDP::instance())
            link->MiseAJourParametre = true; // taken at its next reconnection
        else
            FrmUDP::load();
        saved = true;
    });
    // close is outside the guard, so an error while saving leaves the window open with its fields
    // unchanged.
    if (saved)
        close();
}

void FrmIPParametreCarte::CmdAnnuler_Click()
{
    close();
}

// Every close passes through here, from Cancel, Escape, OK or the link's unloading, and none of
// them saves.
void FrmIPParametreCarte::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void FrmIPParametreCarte::Form_Unload()
{
    // closeEvent and the destructor both call this, and the flag limits the work to the first
    // call.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The DNS detail window is modal, and it is closed together with this window.
    ErrorTrap::guard(trapAt("Form_Unload"), [&] {
        if (FrmAfficheInfo *detail = FrmAfficheInfo::shown())
            detail->close();
    });
    UnloadedForms::markUnloaded(this); // the next opening makes a new window
}

// childAt gives null only on the window's own surface, so a press that starts on a control is left
// to that control.
void FrmIPParametreCarte::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging the window by its own surface moves it, as its title bar does.
    if ((event->buttons() & Qt::LeftButton) && !childAt(event->position().toPoint()) && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mouseMoveEvent(event);
}

// --- Module actions ---------------------------------------------------------

bool FrmIPParametreCarte::closedMeanwhile() const
{
    // m_unloaded means Form_Unload has run; the exchange scope can also report this window's
    // deletion as held.
    return m_unloaded || ExchangeScope::deletionHeld(this);
}

template<typename Body>
void FrmIPParametreCarte::moduleAction(const char *routine, bool disableWindow, Body &&body)
{
    // Made before the error trap, so a refused exchange returns silently, with no wait pointer and
    // no disabling.
    const ExchangeScope exchange;
    if (exchange.refused())
        return;
    ErrorTrap::guard(trapAt(routine), [&] {
        WaitPointer wait;
        // Made after WaitPointer, so it is destroyed first: the window is enabled again before the
        // pointer is restored.
        WindowDisabled disabled(disableWindow ? this : nullptr);
        body();
    });
}

bool FrmIPParametreCarte::nothingToTell(const OstrelModule::Status &status) const
{
    return closedMeanwhile() || status.refused;
}

// Does nothing when nothingToTell says so. Otherwise a failure number gives a warning, and no
// failure gives the success message.
void FrmIPParametreCarte::tellOutcome(const OstrelModule::Status &status, int success)
{
    if (nothingToTell(status))
        return;
    if (status.failure)
        warn(status.failure);
    else
        inform(success);
}

void FrmIPParametreCarte::CmdProgrammeCarte_Click()
{
    // The check runs before moduleAction, so its message appears while the window is still enabled
    // and before any exchange starts.
    if (ExchangeScope::running() || !TestParametreValideProgrammation())
        return;
    moduleAction("CmdProgrammeCarte_Click", true, [&] {
        // The four addresses go to the module as displayedText, while the names, port and contact
        // address go as typed.
        const OstrelModule::Network network{MskLocalIP->displayedText(), MskLocalMaskIP->displayedText(),
                                            MskLocalGateway->displayedText(),
                                            MskDDNS_IPAdressDNSServer->displayedText(),
                                            LblUser->text(),
                                            LblPWD->text(),
                                            TxtPort1->text(),
                                            TxtIP->text()};
        tellOutcome(OstrelModule().programNetwork(network), OstrelMessage::InterfaceProgrammee);
    });
}

void FrmIPParametreCarte::CmdLireCarte_Click()
{
    moduleAction("CmdLireCarte_Click", true, [&] {
        // Each part of the reading is optional and is written only when present, so the parts read
        // before a failure still reach the fields.
        const OstrelModule::NetworkReading r = OstrelModule().readNetwork();
        if (nothingToTell(r))
            return;
        if (r.block) {
            MskLocalIP->setValue(r.block->ip);
            MskLocalMaskIP->setValue(r.block->mask);
            MskLocalGateway->setValue(r.block->gateway);
            TxtPort1->setText(r.block->port);
            // The user, password and contact address are cut at their first NUL before they are
            // shown.
            LblUser->setText(untilNul(r.block->user));
            LblPWD->setText(untilNul(r.block->password));
        }
        if (r.remote)
            TxtIP->setText(untilNul(*r.remote));
        if (r.dnsServer)
            MskDDNS_IPAdressDNSServer->setValue(*r.dnsServer);
        // A failure leaves the tick as it was and shows the warning instead of the success
        // message.
        if (r.failure) {
            warn(r.failure);
            return;
        }
        // The tick is updated after the addresses are read, so it matches them; setChecked copies
        // nothing.
        tickIfDnsIsGateway();
        inform(OstrelMessage::ParametresLus);
    });
}

void FrmIPParametreCarte::CmdLireVersion_Click()
{
    // false: the version and MAC reads leave the window enabled.
    moduleAction("CmdLireVersion_Click", false, [&] {
        const OstrelModule::TextReading r = OstrelModule().readVersion();
        if (closedMeanwhile())
            return;
        // The text is written even when there is a failure, before the warning appears.
        TxtVersion->setText(r.text);
        if (r.failure)
            warn(r.failure);
    });
}

void FrmIPParametreCarte::CmdMacAdres_Click()
{
    moduleAction("CmdMacAdres_Click", false, [&] {
        const OstrelModule::TextReading r = OstrelModule().readMac();
        if (closedMeanwhile())
            return;
        TxtMAC->setText(r.text);
        if (r.failure)
            warn(r.failure);
    });
}

void FrmIPParametreCarte::CmdProgrammeDDNS_Click()
{
    // Same order as programming the interface: no check message during an exchange, and the DDNS
    // check runs before the exchange.
    if (ExchangeScope::running() || !TestParametreDDNSValide())
        return;
    moduleAction("CmdProgrammeDDNS_Click", true, [&] {
        const OstrelModule::Ddns ddns{TxtDDNS_User->text(), TxtDDNS_Pwd->text(), TxtDDNS_SiteName->text(),
                                      ChkDDNSActif->isChecked()};
        tellOutcome(OstrelModule().programDdns(ddns), OstrelMessage::InterfaceProgrammee);
    });
}

void FrmIPParametreCarte::CmdLitDDNS_Click()
{
    moduleAction("CmdLitDDNS_Click", true, [&] {
        const OstrelModule::DdnsReading r = OstrelModule().readDdns();
        if (nothingToTell(r))
            return;
        // As with the network read, only the parts present are written, and they are written
        // before the outcome message.
        if (r.active)
            ChkDDNSActif->setChecked(*r.active);
        if (r.user)
            TxtDDNS_User->setText(*r.user);
        if (r.password)
            TxtDDNS_Pwd->setText(*r.password);
        if (r.site)
            TxtDDNS_SiteName->setText(*r.site);
        tellOutcome(r, OstrelMessage::ParametresLus);
    });
}

void FrmIPParametreCarte::CmdTestDNSServer_Click()
{
    moduleAction("CmdTestDNSServer_Click", true, [&] {
        // Hidden first, so the details of an older test are not offered while this one runs or
        // after it fails.
        CmdDetailServeurDDNS->setVisible(false);
        // m_dns is handed to the test, and the results are then read from it. The pictures change
        // only when the test itself did not fail.
        const OstrelModule::Status status = OstrelModule().testDnsServers(m_dns);
        if (nothingToTell(status))
            return;
        if (status.failure) {
            warn(status.failure);
            return;
        }
        const bool ok = m_dns.bothResolve();
        ImgDNSOk->setVisible(ok);
        ImgDNSPasOk->setVisible(!ok);
        // The detail button shows only when the two servers do not both resolve, so there is
        // something to explain.
        CmdDetailServeurDDNS->setVisible(!ok);
        inform(OstrelMessage::TestTermine);
    });
}

void FrmIPParametreCarte::CmdTestDynDNS_Click()
{
    moduleAction("CmdTestDynDNS_Click", true, [&] {
        const OstrelModule::DdnsState state = OstrelModule().testDdns();
        if (nothingToTell(state))
            return;
        if (state.failure) {
            warn(state.failure);
            return;
        }
        // 0 means the account is fine. Any other value is a message number, whose translated text
        // goes into the explanation label.
        const int explanation = state.explanation();
        ImgDynDNSOk->setVisible(explanation == 0);
        ImgDynDNSPasOk->setVisible(explanation != 0);
        LblInfoCompteDynDNS->setVisible(explanation != 0);
        if (explanation)
            LblInfoCompteDynDNS->setText(TexteTraduction(explanation));
        inform(OstrelMessage::TestTermine);
    });
}

void FrmIPParametreCarte::CmdDetailServeurDDNS_Click()
{
    // Lists m_dns's detail lines, from the last DNS test, in a modal window owned by this one.
    ErrorTrap::guard(trapAt("CmdDetailServeurDDNS_Click"),
                     [&] { FrmAfficheInfo::showLines(m_dns.detailLines(), this); });
}
