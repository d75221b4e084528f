/*
 * Settings window for the controller link: two options choose the serial (USB adapter) or UDP
 * carrier, each with its own frame of test buttons and tick or cross pictures. Form_Load snapshots
 * PortCom, IPEnable and TypeCom so Cancel can restore them, and Ok writes the port and IP flag to
 * settings. The test handlers run inside an ExchangeScope and check m_unloaded after every wait,
 * since the window may close while they wait. The UDP link reports its state through
 * IpLinkStateView and its reconnect text and end through UdpLinkNotices signals.
 */
#include "link/forms/frmcommunicationcentrale.h"
#include "common/forms/closewithframe.h"
#include "common/forms/widgetui.h"
#include "link/linkmessages.h"
#include "common/commonmessages.h"

#include "link/accesrs485.h"
#include "link/etatliaison.h"
#include "link/exchangescope.h"
#include "link/gestionusb.h"
#include "link/lienprg_ostrel.h"
#include "link/lienprg_rs485.h"
#include "common/unloadedforms.h"
#include "common/waitpointer.h"
#include "link/storedport.h"
#include "link/testconnectionzefcent.h"
#include "link/torvikfcomrs485.h"
#include "link/frmudp.h"

#include "common/apperror.h"
#include "common/codepage.h"
#include "common/conversions.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/singlewindow.h"
#include "common/forms/windowplacement.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QWindow>
#include <memory>

namespace {

const QString WindowName = QStringLiteral("FrmCommunicationCentrale");
const QString Communication = QStringLiteral("Communication");

// Set from outside with setOstrelSettingsOpener; while it is empty the configure button only hides
// the two version labels.
std::function<QWidget *()> &ostrelSettingsOpener()
{
    static std::function<QWidget *()> opener;
    return opener;
}

// load() creates the window and runs Form_Load only through this holder, and instance() returns
// what it holds.
SingleWindow<FrmCommunicationCentrale> &loadedWindow()
{
    static SingleWindow<FrmCommunicationCentrale> window;
    return window;
}

ErrorTrap::Where trapAt(const char *routine)
{
    // Every guarded routine reports under the window name and its own routine name.
    return {ErrorTrap::Style::Sebrin, WindowName, QLatin1String(routine)};
}

// What the list could not select: error 380, "Invalid property value".
AppError invalidPropertyValue()
{
    return AppError(380, QStringLiteral("Invalid property value"));
}

// The first Divers row cannot be updated when the table has none.
AppError noCurrentRecord()
{
    return AppError(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                         "Requested operation requires a current record."));
}

// The serial control lives on the hidden serial host, which is loaded at
// start-up; reaching it loads the host when it is not (as reaching a
// control of an unloaded form does).
SerialCarrier &mscomm()
{
    return TorvikFComRS485::load().MSComm1();
}

// The access test of both controller tests: take the gate, and release it
// when the take succeeded; both must succeed.
bool accessTest()
{
    if (!AccesRS485(1))
        return false;
    return AccesRS485(0);
}

QString versionCaption(const QString &version)
{
    // Example: version "3.2" gives the translated caption, ": " and "3.2".
    return TexteTraduction(LinkMessage::OstrelVersion) + QStringLiteral(": ") + version;
}

// --- Pictures -------------------------------------------------------------

constexpr int PictureSize = 32;

QPixmap newPicture()
{
    // The transparent fill leaves only the drawn strokes visible over the frame's background.
    QPixmap pixmap(PictureSize, PictureSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap tickPicture()
{
    QPixmap pixmap = newPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 160, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    path.moveTo(6, 17);
    path.lineTo(13, 25);
    path.lineTo(26, 7);
    p.drawPath(path);
    return pixmap;
}

QPixmap crossPicture()
{
    QPixmap pixmap = newPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(8, 8, 24, 24);
    p.drawLine(24, 8, 8, 24);
    return pixmap;
}

enum class FixedPicture { Adapter, Controller, Network };

// Each kind is drawn with a grey outline on a 32 by 32 transparent canvas of its own.
QPixmap fixedPicture(FixedPicture kind)
{
    QPixmap pixmap = newPicture();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 2));
    switch (kind) {
    case FixedPicture::Adapter: // a plug with its cable
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(10, 4, 12, 8);
        p.setBrush(QColor(90, 90, 90));
        p.drawRoundedRect(7, 12, 18, 10, 2, 2);
        p.drawLine(16, 22, 16, 30);
        break;
    case FixedPicture::Controller: // a box with two lights
        p.setBrush(QColor(230, 230, 210));
        p.drawRoundedRect(4, 6, 24, 20, 3, 3);
        p.setBrush(QColor(0, 160, 0));
        p.drawEllipse(QPoint(11, 16), 3, 3);
        p.setBrush(QColor(230, 160, 0));
        p.drawEllipse(QPoint(21, 16), 3, 3);
        break;
    case FixedPicture::Network: // a globe
        p.setBrush(QColor(180, 210, 240));
        p.drawEllipse(QPoint(16, 16), 12, 12);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPoint(16, 16), 5, 12);
        p.drawLine(4, 16, 28, 16);
        break;
    }
    return pixmap;
}

QLabel *image(QWidget *parent, const char *name, const QPixmap &pixmap, const QRect &where, bool visible)
{
    // The parent owns the label, so it is deleted with its frame or window.
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(pixmap);
    label->setGeometry(where);
    label->setVisible(visible);
    return label;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &where)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(where);
    return label;
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, const QRect &where)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(where);
    // Keeps the button from becoming the default button when it takes focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// ---------------------------------------------------------------------------

FrmCommunicationCentrale *FrmCommunicationCentrale::instance()
{
    return loadedWindow().current();
}

FrmCommunicationCentrale *FrmCommunicationCentrale::load()
{
    if (!WidgetUi::widgetsAvailable())
        return nullptr;
    // Without widgets no window is made and callers get nullptr.
    return loadedWindow().load([] { return new FrmCommunicationCentrale; },
                               [](FrmCommunicationCentrale *window) { window->Form_Load(); });
}

FrmCommunicationCentrale::FrmCommunicationCentrale()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                           | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(WindowName);
    // Closing deletes the window; while an ExchangeScope lives that deletion is held back, so a
    // waiting handler still finds its controls and sees m_unloaded instead.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    buildControls();
    // Installed so that AfficheEtatLiaison mirrors the UDP state here; Form_Unload removes it only
    // while it is still this window.
    IpLinkStateView::setCurrent(this);

    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape acts as Cancel only while focus is within this window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &FrmCommunicationCentrale::CmdAnnuler_Click);

    connect(CmdConfigConIP, &QPushButton::clicked, this, &FrmCommunicationCentrale::CmdConfigConIP_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmCommunicationCentrale::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmCommunicationCentrale::CmdAnnuler_Click);
    connect(CmdTestPresenceUSB, &QPushButton::clicked, this, &FrmCommunicationCentrale::CmdTestPresenceUSB_Click);
    connect(CmdTestComCentrale, &QPushButton::clicked, this, &FrmCommunicationCentrale::CmdTestComCentrale_Click);
    connect(CmdTestOstrelCentrale, &QPushButton::clicked, this,
            &FrmCommunicationCentrale::CmdTestOstrelCentrale_Click);

    // The UDP link tells the window about its reconnect errors and its end.
    UdpLinkNotices &notices = UdpLinkNotices::instance();
    // Both notices arrive through Qt connections tied to this window, so they stop once it is
    // deleted.
    connect(&notices, &UdpLinkNotices::lblMsgIPChanged, this, &FrmCommunicationCentrale::onLblMsgIPChanged);
    connect(&notices, &UdpLinkNotices::linkUnloaded, this, &FrmCommunicationCentrale::onLinkUnloaded);
}

FrmCommunicationCentrale::~FrmCommunicationCentrale()
{
    // A window deleted without its close event (the program's end) still
    // unloads.
    Form_Unload();
}

void FrmCommunicationCentrale::buildControls()
{
    // The fixed size fits the two frames, both placed at the same rectangle below.
    setFixedSize(430, 340);
    // Translation tags are attached to the title and to each captioned control; Form_Load runs
    // TraduitForm over the window afterwards.
    Translation::setTag(this, 1501);
    setWindowTitle(QStringLiteral("Gestion de la communication"));

    OptUSB = new QRadioButton(QStringLiteral("USB"), this);
    OptUSB->setObjectName(QStringLiteral("OptUSB"));
    OptUSB->setGeometry(12, 24, 70, 22);
    OptIP = new QRadioButton(QStringLiteral("IP"), this);
    OptIP->setObjectName(QStringLiteral("OptIP"));
    OptIP->setGeometry(12, 54, 70, 22);

    // Both frames sit in the same place; only the chosen kind's is visible.
    const QRect frameRect(92, 8, 326, 276);
    FraUSB = new QGroupBox(QStringLiteral("USB"), this);
    FraUSB->setObjectName(QStringLiteral("FraUSB"));
    FraUSB->setGeometry(frameRect);
    FraIP = new QGroupBox(QStringLiteral("IP"), this);
    FraIP->setObjectName(QStringLiteral("FraIP"));
    FraIP->setGeometry(frameRect);

    Label1 = makeLabel(FraUSB, "Label1", QStringLiteral("Port de communication :"), QRect(12, 24, 300, 18));
    Translation::setTag(Label1, 1015);
    CmbPort = new QComboBox(FraUSB);
    CmbPort->setObjectName(QStringLiteral("CmbPort"));
    CmbPort->setGeometry(12, 46, 80, 24);
    CmdTestPresenceUSB = button(FraUSB, "CmdTestPresenceUSB", QStringLiteral("Tester l'adaptateur USB"),
                                QRect(12, 84, 190, 28));
    Translation::setTag(CmdTestPresenceUSB, 1503);
    ImgUSB = image(FraUSB, "ImgUSB", fixedPicture(FixedPicture::Adapter), QRect(240, 46, 32, 32), true);
    ImgUSBOk = image(FraUSB, "ImgUSBOk", tickPicture(), QRect(240, 82, 32, 32), false);
    ImgUSBPasOk = image(FraUSB, "ImgUSBPasOk", crossPicture(), QRect(240, 82, 32, 32), false);
    CmdTestComCentrale = button(FraUSB, "CmdTestComCentrale", QStringLiteral("Tester la centrale"),
                                QRect(12, 162, 190, 28));
    Translation::setTag(CmdTestComCentrale, 1504);
    ImgComCentrale = image(FraUSB, "ImgComCentrale", fixedPicture(FixedPicture::Controller), QRect(240, 124, 32, 32), true);
    ImgComCentraleOk = image(FraUSB, "ImgComCentraleOk", tickPicture(), QRect(240, 160, 32, 32), false);
    // Controller crosses start visible and ticks hidden: a controller reads as failed until a test
    // passes.
    ImgComCentralePasOk = image(FraUSB, "ImgComCentralePasOk", crossPicture(), QRect(240, 160, 32, 32), true);
    LblVersion = makeLabel(FraUSB, "LblVersion", QString(), QRect(12, 206, 300, 18));
    LblVersion->setVisible(false);

    CmdConfigConIP = button(FraIP, "CmdConfigConIP", QStringLiteral("Configurer l'interface IP Ostrel"),
                            QRect(12, 24, 302, 28));
    Translation::setTag(CmdConfigConIP, 1507);
    Label2 = makeLabel(FraIP, "Label2", QStringLiteral("Etat de la liaison IP"), QRect(12, 60, 302, 18));
    Label2->setAlignment(Qt::AlignCenter);
    Translation::setTag(Label2, 1506);
    ImgIP = image(FraIP, "ImgIP", fixedPicture(FixedPicture::Network), QRect(60, 80, 32, 32), true);
    ImgIPOk = image(FraIP, "ImgIPOk", tickPicture(), QRect(60, 114, 32, 32), false);
    ImgIPPasOk = image(FraIP, "ImgIPPasOk", crossPicture(), QRect(60, 114, 32, 32), true);
    // The module's version and the text of a failed reconnect share a place.
    LblVersionOSTRELFromIP = makeLabel(FraIP, "LblVersionOSTRELFromIP", QString(), QRect(104, 114, 210, 32));
    LblVersionOSTRELFromIP->setVisible(false);
    LblMsgIP = makeLabel(FraIP, "LblMsgIP", QString(), QRect(104, 114, 210, 32));
    LblMsgIP->setWordWrap(true);
    LblMsgIP->setVisible(false);
    CmdTestOstrelCentrale = button(FraIP, "CmdTestOstrelCentrale", QStringLiteral("Tester la centrale"),
                                   QRect(12, 170, 190, 28));
    Translation::setTag(CmdTestOstrelCentrale, 1504);
    // Disabled until showIpLinkState reports a connected link.
    CmdTestOstrelCentrale->setEnabled(false);
    ImgOstrelCentrale = image(FraIP, "ImgOstrelCentrale", fixedPicture(FixedPicture::Controller), QRect(240, 150, 32, 32), true);
    ImgOstrelCentraleOk = image(FraIP, "ImgOstrelCentraleOk", tickPicture(), QRect(240, 184, 32, 32), false);
    ImgOstrelCentralePasOk = image(FraIP, "ImgOstrelCentralePasOk", crossPicture(), QRect(240, 184, 32, 32), true);
    LblVersionFromIP = makeLabel(FraIP, "LblVersionFromIP", QString(), QRect(12, 206, 220, 18));
    LblVersionFromIP->setVisible(false);
    ChkIPParDefaut = new QCheckBox(QStringLiteral("Ouvrir la liaison IP avec chaque fiche client"), FraIP);
    ChkIPParDefaut->setObjectName(QStringLiteral("ChkIPParDefaut"));
    ChkIPParDefaut->setGeometry(12, 240, 302, 22);
    Translation::setTag(ChkIPParDefaut, 1505);

    CmdOk = button(this, "CmdOk", QStringLiteral("Ok"), QRect(222, 298, 94, 30));
    Translation::setTag(CmdOk, 7);
    CmdAnnuler = button(this, "CmdAnnuler", QStringLiteral("Annuler"), QRect(324, 298, 94, 30));
    Translation::setTag(CmdAnnuler, 8);

    // The window's filter sees presses on these three before they change, so the MouseDown
    // handlers run with the old check state.
    for (QWidget *w : {static_cast<QWidget *>(OptUSB), static_cast<QWidget *>(OptIP),
                       static_cast<QWidget *>(ChkIPParDefaut)})
        w->installEventFilter(this);
}

// --- Load and unload --------------------------------------------------------

void FrmCommunicationCentrale::Form_Load()
{
    // Errors inside are handled by ErrorTrap under this routine's name; the window is centred
    // whether or not the body finished.
    ErrorTrap::guard(trapAt("Form_Load"), [&] {
        WaitPointer::show();
        TraduitForm(this);
        // Any other mode keeps the title and button texts set by TraduitForm.
        if (Variables::GlobalMode == ControllerKind::Helvan) {
            setWindowTitle(TexteTraduction(LinkMessage::CommunicationHelvan));
            CmdTestComCentrale->setText(TexteTraduction(LinkMessage::TestHelvan));
            CmdTestOstrelCentrale->setText(TexteTraduction(LinkMessage::TestHelvan));
        } else if (Variables::GlobalMode == ControllerKind::Torvik) {
            setWindowTitle(TexteTraduction(LinkMessage::CommunicationTorvik));
            CmdTestComCentrale->setText(TexteTraduction(LinkMessage::TestTorvik));
            CmdTestOstrelCentrale->setText(TexteTraduction(LinkMessage::TestTorvik));
        }
        // The snapshot is taken before the port list can change PortCom, so Cancel returns to the
        // values from before the window opened.
        SauveParametresLiaison();
        const bool fileOpen = !Variables::CheminFichierClient.isEmpty();
        // IP can be chosen only with a customer file open; without one it is disabled in USB mode
        // below, and in IP mode left as it was.
        if (fileOpen)
            OptIP->setEnabled(true);
        // What the UDP link last said about its reconnects.
        const UdpLinkNotices &notices = UdpLinkNotices::instance();
        // The window starts with the last reconnect message the UDP link posted, even though it
        // did not exist when that message was sent.
        onLblMsgIPChanged(notices.lblMsgIP(), notices.lblMsgIPVisible());
        if (Variables::TypeCom == LinkKind::Usb) {
            OptUSB->setChecked(true);
            FraUSB->setVisible(true);
            FraIP->setVisible(false);
            if (!fileOpen)
                OptIP->setEnabled(false);
            // Only USB mode probes the adapter and fills the port list, which may prompt or throw.
            InitialiseListePort();
        } else if (Variables::TypeCom == LinkKind::Ip) {
            OptIP->setChecked(true);
            FraUSB->setVisible(false);
            FraIP->setVisible(true);
        }
        InitialiseEcran();
        WaitPointer::restoreNormal();
    });
    centreOnScreen(this);
}

void FrmCommunicationCentrale::showIpLinkState(bool connected)
{
    ImgIPOk->setVisible(connected);
    ImgIPPasOk->setVisible(!connected);
    // The controller test over UDP can be started only while the link is connected.
    CmdTestOstrelCentrale->setEnabled(connected);
    if (!connected) {
        // The controller test over UDP is only reset on a lost link; a
        // regained link leaves its pictures as the last test set them.
        ImgOstrelCentraleOk->setVisible(false);
        ImgOstrelCentralePasOk->setVisible(true);
    }
}

void FrmCommunicationCentrale::closeEvent(QCloseEvent *event)
{
    // Unloads before accepting; the deletion then follows from WA_DeleteOnClose.
    Form_Unload();
    event->accept();
}

void FrmCommunicationCentrale::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before any work, so the destructor after a close returns at once and handlers waiting on
    // the link see the window as gone.
    m_unloaded = true;
    ErrorTrap::guard(trapAt("Form_Unload"), [&] {
        // The Ostrel interface settings window goes with this one.
        if (m_ostrelSettings)
            m_ostrelSettings->close();
        // instance() does not load the serial host, unlike mscomm(): a port is closed only when
        // the host already exists.
        if (TorvikFComRS485 *host = TorvikFComRS485::instance()) {
            if (host->MSComm1().isOpen())
                host->MSComm1().close();
        }
    });
    // Leaves the view alone when another window has installed itself since.
    if (IpLinkStateView::current() == this)
        IpLinkStateView::setCurrent(nullptr);
    UnloadedForms::markUnloaded(this); // the next showing loads a fresh window
}

void FrmCommunicationCentrale::unloadWindow()
{
    closeWithFrame(this);
}

// --- The port list ----------------------------------------------------------

void FrmCommunicationCentrale::InitialiseListePort()
{
    const QString answer = TrouvePortAdaptateurUSB();
    // An answer containing ';' means several adapters and counts as 0; otherwise the answer is
    // read as a number. Example: "7" selects port 7 with a tick, "20" shows the above-16 message
    // and falls back to the stored port.
    const double n = answer.contains(QLatin1Char(';')) ? 0 : Numbers::val(answer);
    if (answer.contains(QLatin1Char(';')) || n == 0) {
        ImgUSBPasOk->setVisible(true);
        ImgUSBOk->setVisible(false);
        Prompter::show(TexteTraduction(LinkMessage::NoAdapterOrSeveral), QString(), Prompter::Ok, Prompter::Icon::Warning);
        Variables::PortCom = Link::readStoredPort(QStringLiteral("15"));
    } else if (n >= 1 && n <= 16) {
        ImgUSBPasOk->setVisible(false);
        ImgUSBOk->setVisible(true);
        Variables::PortCom = qint16(n);
    } else if (n > 16) {
        ImgUSBPasOk->setVisible(true);
        ImgUSBOk->setVisible(false);
        Prompter::show(TexteTraduction(LinkMessage::AdapterAbove16Ip) + QStringLiteral(" (") + answer + QStringLiteral("). ")
                           + TexteTraduction(LinkMessage::AssignPort1To16Ip),
                       QString(), Prompter::Ok, Prompter::Icon::None);
        Variables::PortCom = Link::readStoredPort(QStringLiteral("15"));
    }
    CmbPort->clear();
    // Items are "1" to "16", so the index of a port is its number minus 1.
    for (int port = 1; port <= 16; ++port)
        CmbPort->addItem(QString::number(port));
    // A freshly filled list has nothing selected yet.
    CmbPort->setCurrentIndex(-1);
    // A port outside 1 to 16 throws error 380 with the list filled but nothing selected; the
    // caller's ErrorTrap reports it.
    if (Variables::PortCom < 1 || Variables::PortCom > 16)
        throw invalidPropertyValue();
    CmbPort->setCurrentIndex(Variables::PortCom - 1);
    // Panel 3 then shows the USB carrier.
    AfficheEtatLiaison(LinkKind::Usb);
}

void FrmCommunicationCentrale::InitialiseEcran()
{
    // Any non-zero IPEnable ticks the box.
    ErrorTrap::guard(trapAt("InitialiseEcran"), [&] { ChkIPParDefaut->setChecked(Variables::IPEnable != 0); });
}

void FrmCommunicationCentrale::ResetSymboles()
{
    ErrorTrap::guard(trapAt("ResetSymboles"), [&] {
        // All ticks hidden and all crosses shown, so every test reads as failed until it is run
        // again; version and IP message labels are emptied.
        for (QLabel *ok : {ImgIPOk, ImgOstrelCentraleOk, ImgUSBOk, ImgComCentraleOk})
            ok->setVisible(false);
        for (QLabel *notOk : {ImgIPPasOk, ImgOstrelCentralePasOk, ImgUSBPasOk, ImgComCentralePasOk})
            notOk->setVisible(true);
        LblVersion->clear();
        LblVersionFromIP->clear();
        LblMsgIP->clear();
    });
}

void FrmCommunicationCentrale::SauveParametresLiaison()
{
    // The three values that Cancel puts back.
    m_portComOrigine = Variables::PortCom;
    m_ipEnableOrigine = Variables::IPEnable;
    m_typeComOrigine = Variables::TypeCom;
}

void FrmCommunicationCentrale::RestaureParametresLiaison()
{
    Variables::PortCom = m_portComOrigine;
    Variables::IPEnable = m_ipEnableOrigine;
    Variables::TypeCom = m_typeComOrigine;
}

void FrmCommunicationCentrale::EnregistreParametresCom()
{
    // Only the port and the IP flag are stored; TypeCom is not written here.
    Link::writeStoredPort(Variables::PortCom);
    Settings::write(SettingsKeys::IpEnable, QString::number(Variables::IPEnable));
}

// --- Options, check box, buttons --------------------------------------------

bool FrmCommunicationCentrale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        auto *w = qobject_cast<QWidget *>(watched);
        // A disabled control's press calls no handler.
        if (w && w->isEnabled()) {
            if (watched == OptUSB)
                OptUSB_MouseDown();
            else if (watched == OptIP)
                OptIP_MouseDown();
            else if (watched == ChkIPParDefaut)
                ChkIPParDefaut_MouseDown();
        }
    }
    // The event is not consumed, so the control still handles the press after the handler.
    return QWidget::eventFilter(watched, event);
}

void FrmCommunicationCentrale::OptUSB_MouseDown()
{
    ErrorTrap::guard(trapAt("OptUSB_MouseDown"), [&] {
        WaitPointer::show();
        ResetSymboles();
        // Closes the UDP link; its end sets the link kind back to USB.
        if (FrmUDP::instance())
            FrmUDP::unload();
        Variables::TypeCom = LinkKind::Usb;
        // The handler runs before the press is processed, so the option is checked here rather
        // than left to the click.
        if (!OptUSB->isChecked())
            OptUSB->setChecked(true);
        FraUSB->setVisible(true);
        FraIP->setVisible(false);
        // Lets the frame swap paint before the adapter is looked for, which can take a while and
        // may prompt.
        QCoreApplication::processEvents();
        // The serial port is set to 19200 baud, no parity, 8 data bits and 1 stop bit before the
        // port list is rebuilt.
        mscomm().setSettings(QStringLiteral("19200,N,8,1"));
        InitialiseListePort();
        WaitPointer::restoreNormal();
    });
}

void FrmCommunicationCentrale::OptIP_MouseDown()
{
    ErrorTrap::guard(trapAt("OptIP_MouseDown"), [&] {
        ResetSymboles();
        if (!OptIP->isChecked())
            OptIP->setChecked(true);
        FraUSB->setVisible(false);
        FraIP->setVisible(true);
        // Incomplete IP settings open nothing and say nothing: they are
        // filled in through the Ostrel interface settings.
        if (TestParametreIP() && !ErreurIP)
            FrmUDP::load();
    });
}

void FrmCommunicationCentrale::ChkIPParDefaut_MouseDown()
{
    // Runs before the box changes: an unticked box is about to be ticked.
    Variables::IPEnable = ChkIPParDefaut->isChecked() ? 0 : 1;
}

void FrmCommunicationCentrale::CmdConfigConIP_Click()
{
    ErrorTrap::guard(trapAt("CmdConfigConIP_Click"), [&] {
        LblVersionOSTRELFromIP->setVisible(false);
        LblVersionFromIP->setVisible(false);
        QCoreApplication::processEvents();
        // The window the opener returns is kept through attachOstrelSettings, and Form_Unload
        // closes m_ostrelSettings with this window.
        if (ostrelSettingsOpener())
            attachOstrelSettings(ostrelSettingsOpener()());
    });
}

void FrmCommunicationCentrale::setOstrelSettingsOpener(std::function<QWidget *()> opener)
{
    ostrelSettingsOpener() = std::move(opener);
}

void FrmCommunicationCentrale::CmdOk_Click()
{
    // The guard tells whether the body finished; only then does the window close, so a failed save
    // leaves it open.
    const bool done = ErrorTrap::guard(trapAt("CmdOk_Click"), [&] {
        WaitPointer::show();
        EnregistreParametresCom();
        WaitPointer::restoreNormal();
    });
    if (done)
        unloadWindow();
}

void FrmCommunicationCentrale::CmdAnnuler_Click()
{
    // Cancel and Escape restore the snapshot from Form_Load; ports opened or closed meanwhile are
    // not reverted here.
    RestaureParametresLiaison();
    unloadWindow();
}

void FrmCommunicationCentrale::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging the window by its own surface moves it, as its title bar does.
    if ((event->buttons() & Qt::LeftButton) && isWindow() && !childAt(event->position().toPoint())
        && windowHandle())
        windowHandle()->startSystemMove();
    QWidget::mouseMoveEvent(event);
}

void FrmCommunicationCentrale::onLinkUnloaded()
{
    // The UDP link has ended, so only the display switches to the USB frame; TypeCom is set by the
    // link itself.
    OptUSB->setChecked(true);
    FraUSB->setVisible(true);
    FraIP->setVisible(false);
}

void FrmCommunicationCentrale::onLblMsgIPChanged(const QString &text, bool visible)
{
    LblMsgIP->setText(text);
    LblMsgIP->setVisible(visible);
}

// --- The link tests ---------------------------------------------------------

void FrmCommunicationCentrale::showAdapterResult(bool ok)
{
    ImgUSBOk->setVisible(ok);
    ImgUSBPasOk->setVisible(!ok);
    // The controller test can be started only after the chosen adapter port opened.
    CmdTestComCentrale->setEnabled(ok);
}

void FrmCommunicationCentrale::showSerialControllerResult(bool ok)
{
    ImgComCentraleOk->setVisible(ok);
    ImgComCentralePasOk->setVisible(!ok);
    // A failed test hides any version left from an earlier success.
    if (!ok)
        LblVersion->setVisible(false);
}

void FrmCommunicationCentrale::showIpControllerResult(bool ok)
{
    ImgOstrelCentraleOk->setVisible(ok);
    ImgOstrelCentralePasOk->setVisible(!ok);
    if (!ok)
        LblVersionFromIP->setVisible(false);
}

bool FrmCommunicationCentrale::testTorvikController(const std::function<void(bool)> &showResult, QString &version)
{
    // The access test waits on the link and that wait may run events, so the window can close
    // meanwhile; m_unloaded is checked before any control is touched.
    const bool acces = accessTest();
    if (m_unloaded)
        return false; // the window closed during the wait: nothing more is asked
    if (!acces) {
        showResult(false);
        return false;
    }
    showResult(true);
    // Takes the gate again for the block read; AccesRS485(0) releases it only after a read that
    // did not return ComNok.
    AccesRS485(1);
    int language = 0;
    QString refClient, nomCentrale;
    // Only the version is used by the callers; language, refClient and nomCentrale are read and
    // dropped.
    Variables::RetourCom = LienPrgRS485().Lire_BlocDivers(language, refClient, version, nomCentrale);
    if (m_unloaded)
        return false;
    if (Variables::RetourCom == LinkResult::ComNok) {
        // The gate stays taken on this path.
        Prompter::show(TexteTraduction(LinkMessage::ControllerNotAnswering), TexteTraduction(CommonMessage::WarningTitle), Prompter::Ok, Prompter::Icon::Warning);
        showResult(false);
        return false;
    }
    AccesRS485(0);
    return true;
}

bool FrmCommunicationCentrale::testHelvanController(const std::function<void(bool)> &showResult)
{
    Variables::RetourCom = TestConnectionZefCent();
    if (m_unloaded)
        return false;
    // Any result other than ZefCent::NotPresent counts as a controller that answered.
    if (Variables::RetourCom == ZefCent::NotPresent) {
        Prompter::show(TexteTraduction(LinkMessage::SystemNotAnswering), QStringLiteral("Sebrin"), Prompter::Ok, Prompter::Icon::Warning);
        showResult(false);
        return false;
    }
    showResult(true);
    return true;
}

void FrmCommunicationCentrale::CmdTestPresenceUSB_Click()
{
    ErrorTrap::guard(trapAt("CmdTestPresenceUSB_Click"), [&] {
        // Kept so that a port that fails to open is undone in the variable, the serial control and
        // the list.
        const qint16 previous = Variables::PortCom;
        SerialCarrier &comm = mscomm();
        if (comm.isOpen())
            comm.close();
        // List index 0 is port 1.
        Variables::PortCom = qint16(CmbPort->currentIndex() + 1);
        bool opened = false;
        try {
            comm.setPortNumber(Variables::PortCom);
            opened = comm.open();
        } catch (const AppError &e) {
            // Only error 8002 counts as a port that cannot be opened; any other error goes on to
            // ErrorTrap.
            if (e.number() != 8002)
                throw;
        }
        if (opened) {
            showAdapterResult(true);
            // The port was opened only to test it and is closed again at once.
            comm.close();
            return;
        }
        // The port does not exist or cannot be opened.
        WaitPointer::restoreNormal();
        Prompter::show(TexteTraduction(LinkMessage::ChosenPortCannotOpen), TexteTraduction(CommonMessage::WarningTitle), Prompter::Ok, Prompter::Icon::Warning);
        comm.setPortNumber(previous);
        Variables::PortCom = previous;
        CmbPort->setCurrentIndex(previous - 1);
        showAdapterResult(false);
    });
}

void FrmCommunicationCentrale::CmdTestComCentrale_Click()
{
    const ExchangeScope exchange;
    // A refused scope returns before any control or pointer changes.
    if (exchange.refused())
        return;
    // Declared outside the guard so the database connection is released after the guard, whether
    // or not the body finished.
    std::unique_ptr<DbConnection> base;
    const bool done = ErrorTrap::guard(trapAt("CmdTestComCentrale_Click"), [&] {
        WaitPointer::show();
        CmdTestComCentrale->setEnabled(false);
        if (Variables::GlobalMode == ControllerKind::Helvan) {
            // Reaching the serial control loads its host if needed before the port is reopened.
            mscomm();
            reopenSerialPort();
            // Without a module the port stays open until the window unloads.
            if (testHelvanController([this](bool ok) { showSerialControllerResult(ok); })) {
                LblVersion->setVisible(false);
                if (mscomm().isOpen())
                    mscomm().close();
            }
        } else if (Variables::GlobalMode == ControllerKind::Torvik) {
            const bool fileOpen = !Variables::CheminFichierClient.isEmpty();
            if (fileOpen) {
                base = std::make_unique<DbConnection>(Variables::CheminFichierClient);
                base->exec(QStringLiteral("SELECT * FROM [Divers]"));
            }
            QString version;
            // The version is shown and written only when the test passed and the window still
            // stands.
            if (testTorvikController([this](bool ok) { showSerialControllerResult(ok); }, version) && !m_unloaded) {
                LblVersion->setText(versionCaption(version));
                LblVersion->setVisible(true);
                if (fileOpen) {
                    // Only the version of the identity row changes; its
                    // to-write flag stays as it was.
                    const QVariant first = base->scalar(QStringLiteral("SELECT rowid FROM [Divers] LIMIT 1"));
                    // A Divers table with no rows gives no rowid, and error 3021 is raised instead
                    // of an update.
                    if (!first.isValid())
                        throw noCurrentRecord();
                    base->exec(QStringLiteral("UPDATE [Divers] SET [Version] = ? WHERE rowid = ?"),
                               {version, first});
                }
            }
        }
        CmdTestComCentrale->setEnabled(true);
        WaitPointer::restoreNormal();
    });
    base.reset();
    // A failed guard skipped the button and pointer restore at the end of its body, so they are
    // done here.
    if (!done) {
        CmdTestComCentrale->setEnabled(true);
        WaitPointer::restoreNormal();
    }
}

void FrmCommunicationCentrale::CmdTestOstrelCentrale_Click()
{
    // The tick of a connected link enables the button again while the test
    // waits: a second press must not start a test inside the first.
    const ExchangeScope exchange;
    if (exchange.refused())
        return;
    ErrorTrap::guard(trapAt("CmdTestOstrelCentrale_Click"), [&] {
        WaitPointer::show();
        CmdTestOstrelCentrale->setEnabled(false);
        LblVersionOSTRELFromIP->setVisible(false);
        LblVersionFromIP->setVisible(false);
        QCoreApplication::processEvents();

        // Over UDP this call waits in a nested event loop, so Cancel, the close box or the quit
        // can run before it returns.
        const QByteArray identification = LienPrgOstrel().Lire_IdentificationIP();
        if (m_unloaded) {
            // Closed (Cancel, close box, quit) while the interface was asked.
            WaitPointer::restoreNormal();
            return;
        }
        Variables::RetourCom = Codepage::toUnicode(identification);
        // The module counts as silent only when the whole identification text equals OstrelNok.
        const bool moduleAnswered = Variables::RetourCom != LinkResult::OstrelNok;
        LblVersionOSTRELFromIP->setText(
            moduleAnswered ? TexteTraduction(LinkMessage::OstrelVersionColon) + QLatin1Char(' ') + Codepage::toUnicode(identification.mid(7, 4))
                         : TexteTraduction(LinkMessage::OstrelVersionColon) + QStringLiteral(" <31"));
        LblVersionOSTRELFromIP->setVisible(true);
        // Lets the module version paint before the controller is asked, which waits again.
        QCoreApplication::processEvents();

        if (Variables::GlobalMode == ControllerKind::Helvan) {
            if (moduleAnswered) {
                // A passed Helvan test hides the version label, since this test reads no version.
                if (testHelvanController([this](bool ok) { showIpControllerResult(ok); }))
                    LblVersionFromIP->setVisible(false);
            } else {
                // The controller pictures keep what the last test showed.
                WaitPointer::restoreNormal();
                Prompter::show(TexteTraduction(LinkMessage::OstrelNotAnswering), QStringLiteral("Sebrin"), Prompter::Ok,
                               Prompter::Icon::Information);
            }
        } else if (Variables::GlobalMode == ControllerKind::Torvik) {
            // The controller is asked whether or not the module answered.
            QString version;
            if (testTorvikController([this](bool ok) { showIpControllerResult(ok); }, version)) {
                // Nothing is written into the customer file from here.
                LblVersionFromIP->setText(versionCaption(version));
                LblVersionFromIP->setVisible(true);
            }
        }
        // After an error the button waits for the link state display to
        // enable it again on the next connected tick.
        CmdTestOstrelCentrale->setEnabled(true);
        WaitPointer::restoreNormal();
    });
}
