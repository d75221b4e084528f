/*
 * Dialog that lets the installer pick serial port 1 to 16, test the controller link on it and
 * store the choice. The constructor runs Form_Load, which asks where the USB adapter sits and
 * falls back to the stored port when none, several or one above 16 is found. It then fills the
 * list and selects the port, which opens it on the serial carrier of TorvikFComRS485. Each later
 * choice in the list reopens the carrier on the new port, goes back to the previous one when that
 * fails, and keeps Variables::PortCom in step. OK stores the port and runs ConfigCom; the dialog
 * closes only through OK or Cancel, both ending in done, which marks it unloaded.
 */
#include "link/forms/frmselectport.h"
#include "link/linkmessages.h"
#include "common/commonmessages.h"

#include "link/accesrs485.h"
#include "link/gestionusb.h"
#include "link/storedport.h"
#include "common/unloadedforms.h"
#include "common/waitpointer.h"
#include "link/torvikfcomrs485.h"

#include "common/apperror.h"
#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "common/forms/textfit.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/uihooks.h"
#include "common/variables.h"
#include "common/forms/windowplacement.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Loads the TorvikFComRS485 form when needed and answers its serial carrier, so every open, close
// and port change here acts on that one port.
SerialCarrier &mscomm()
{
    return TorvikFComRS485::load().MSComm1();
}

void colorLabel(QLabel *label, const QColor &color)
{
    // The palette is copied, given the text colour and written back; this gives the green or red
    // test answer.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

FrmSelectPort::FrmSelectPort(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmSelectPort"));
    // With delete-on-close set, the object is freed once the dialog closes, so no plain pointer to
    // it should outlive that.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    buildControls();
    connect(CmbPort, &QComboBox::activated, this, &FrmSelectPort::CmbPort_Click);
    connect(CmdTestConnexion, &QPushButton::clicked, this, &FrmSelectPort::CmdTestConnexion_Click);
    connect(CmdOk, &QPushButton::clicked, this, &FrmSelectPort::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmSelectPort::CmdAnnuler_Click);
    // Form_Load runs inside the constructor, so the adapter search, its warnings and the opening
    // of the selected port all happen before the caller shows the dialog.
    Form_Load();
    centreOnScreen(this);
}

void FrmSelectPort::buildControls()
{
    setFixedSize(twips(4395), twips(2670));
    setWindowTitle(QStringLiteral("Choix du port série"));
    Translation::setTag(this, 41);

    Label1 = new QLabel(QStringLiteral("Port sélectionné:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(240), twips(240), twips(1935), twips(255));
    Translation::setTag(Label1, 43);

    CmbPort = new QComboBox(this);
    CmbPort->setObjectName(QStringLiteral("CmbPort"));
    CmbPort->setGeometry(twips(240), twips(600), twips(975), twips(315));

    CmdTestConnexion = new QPushButton(QStringLiteral("Tester la communication"), this);
    CmdTestConnexion->setObjectName(QStringLiteral("CmdTestConnexion"));
    CmdTestConnexion->setGeometry(twips(1440), twips(600), twips(2535), twips(375));
    CmdTestConnexion->setAutoDefault(false);
    Translation::setTag(CmdTestConnexion, 42);

    // Form_Load replaces this text with each translated answer to size the label, then clears it.
    LblResultatCommunication = new QLabel(QStringLiteral("LblResultatCommunication"), this);
    LblResultatCommunication->setObjectName(QStringLiteral("LblResultatCommunication"));
    LblResultatCommunication->setGeometry(twips(120), twips(1320), twips(3975), twips(255));
    LblResultatCommunication->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setItalic(true);
    LblResultatCommunication->setFont(font);

    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(twips(1080), twips(1920), twips(1455), twips(495));
    CmdOk->setAutoDefault(false);
    Translation::setTag(CmdOk, 7);

    CmdAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    CmdAnnuler->setGeometry(twips(2760), twips(1920), twips(1455), twips(495));
    CmdAnnuler->setAutoDefault(false);
    Translation::setTag(CmdAnnuler, 8);
}

void FrmSelectPort::Form_Load()
{
    ErrorTrap::guard({ErrorTrap::Style::Sebrin, QStringLiteral("FrmSelectPort"), QStringLiteral("Form_Load")}, [&] {
        TraduitForm(this);
        // The result line holds the longer of its two answers.
        for (int answer : {LinkMessage::CommunicationOk, LinkMessage::CommunicationFailed}) {
            LblResultatCommunication->setText(TexteTraduction(answer));
            TextFit::growBy(LblResultatCommunication, TextFit::shortfall(LblResultatCommunication));
        }
        WaitPointer::show();
        // Text holding a ';' counts as more than one adapter and 0 as none. For example, "3;7" or
        // "0" warns and takes the stored port, "5" gives port 5, and "20" warns with "(20)" and
        // takes the stored port.
        const QString r = TrouvePortAdaptateurUSB();
        if (r.contains(QLatin1Char(';'))) {
            Prompter::show(TexteTraduction(LinkMessage::NoSingleAdapter), QString(), Prompter::Ok, Prompter::Icon::Warning);
            Variables::PortCom = Link::readStoredPort(QStringLiteral("15"));
        } else {
            const double n = Numbers::val(r);
            if (n == 0) {
                Prompter::show(TexteTraduction(LinkMessage::NoSingleAdapter), QString(), Prompter::Ok, Prompter::Icon::Warning);
                Variables::PortCom = Link::readStoredPort(QStringLiteral("15"));
            } else if (n >= 1 && n <= 16) {
                Variables::PortCom = qint16(n);
            } else if (n > 16) {
                Prompter::show(TexteTraduction(LinkMessage::AdapterAbove16) + QStringLiteral(" (") + r + QStringLiteral("). ")
                                   + TexteTraduction(LinkMessage::AssignPort1To16),
                               QString(), Prompter::Ok, Prompter::Icon::None);
                Variables::PortCom = Link::readStoredPort(QStringLiteral("15"));
            }
        }
        LblResultatCommunication->clear();
        for (int port = 1; port <= 16; ++port)
            CmbPort->addItem(QString::number(port));
        // A freshly filled list has nothing selected yet.
        CmbPort->setCurrentIndex(-1);
        // The throw ends the load inside ErrorTrap::guard before any port is selected.
        if (Variables::PortCom < 1 || Variables::PortCom > 16)
            throw AppError(380, QStringLiteral("Invalid property value"));
        // With the index at -1, selectPosition always finds a change and runs CmbPort_Click, which
        // opens the carrier on this port.
        selectPosition(Variables::PortCom - 1);
        // Read back from the list, since a port that failed to open leaves the list on the one the
        // fallback restored.
        m_previousPort = qint16(CmbPort->currentIndex() + 1);
        WaitPointer::restoreNormal();
    });
}

void FrmSelectPort::selectPosition(int position)
{
    // Changing the index from code does not emit activated, so the handler is called here by hand.
    // It runs only on a real change, which also ends the fallback's second pass.
    if (CmbPort->currentIndex() == position)
        return;
    CmbPort->setCurrentIndex(position);
    CmbPort_Click();
}

void FrmSelectPort::CmbPort_Click()
{
    SerialCarrier &comm = mscomm();
    // The previous port comes from the carrier, not from the list. Example: the carrier is on 3
    // and the user picks 7, which fails. A warning shows, the carrier goes back to 3, the list
    // moves to position 2, and this handler runs once more for 3.
    m_previousPort = qint16(comm.portNumber());
    comm.close();
    const int chosen = CmbPort->currentIndex() + 1;
    bool opened = false;
    try {
        comm.setPortNumber(chosen);
        // PortCom follows the attempt even when the open fails; the fallback then sets it back.
        Variables::PortCom = qint16(chosen);
        opened = comm.open();
    } catch (const AppError &) {
        opened = false;
    }
    if (opened) {
        m_previousPort = qint16(chosen);
        return;
    }
    Prompter::show(TexteTraduction(LinkMessage::SerialPortCannotOpen), TexteTraduction(CommonMessage::Warning), Prompter::Ok, Prompter::Icon::Warning);
    // Back to the previous port. When that one does not open either, the
    // list is already on it and the fallback ends there.
    try {
        comm.close();
        comm.setPortNumber(m_previousPort);
        Variables::PortCom = m_previousPort;
        comm.open();
        selectPosition(m_previousPort - 1);
    } catch (const AppError &) {
    }
}

void FrmSelectPort::CmdTestConnexion_Click()
{
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("FrmSelectPort"), QStringLiteral("CmdTestConnexion_Click")},
                         [&] {
                             CmdTestConnexion->setEnabled(false);
                             CmdOk->setEnabled(false);
                             CmdAnnuler->setEnabled(false);
                             LblResultatCommunication->clear();
                             // When the take fails, the answer is the red one and no release is
                             // attempted.
                             bool succeeded = AccesRS485(1);
                             if (succeeded) {
                                 // With a Helvan the gate only opens the port and its release
                                 // always answers false: the test then tells whether the port
                                 // opened, instead of failing every time.
                                 const bool portOpen = TorvikFComRS485::instance()
                                     && TorvikFComRS485::instance()->MSComm1().isOpen();
                                 // portOpen was read before this release, so it shows the port as
                                 // the take left it.
                                 const bool released = AccesRS485(0);
                                 succeeded = Variables::isTorvik() ? released : portOpen;
                             }
                             if (succeeded) {
                                 LblResultatCommunication->setText(TexteTraduction(LinkMessage::CommunicationOk));
                                 colorLabel(LblResultatCommunication, QColor(0, 255, 0));
                             } else {
                                 LblResultatCommunication->setText(TexteTraduction(LinkMessage::CommunicationFailed));
                                 colorLabel(LblResultatCommunication, QColor(255, 0, 0));
                             }
                         });
    // Also after an error: with its buttons disabled and its close box
    // refused, the dialog could never be closed again. A take that failed
    // leaves the gate's hourglass, which goes with the test.
    WaitPointer::restoreNormal();
    CmdTestConnexion->setEnabled(true);
    CmdOk->setEnabled(true);
    CmdAnnuler->setEnabled(true);
}

void FrmSelectPort::CmdOk_Click()
{
    // The port is stored before ConfigCom runs, so it is kept even when ConfigCom fails and the
    // program ends.
    Link::writeStoredPort(Variables::PortCom);
    CmdOk->setEnabled(false);
    if (!ConfigCom())
        UiHooks::unloadMainWindow(); // no port given: the program ends
    // done runs even after the main window has been unloaded.
    done(QDialog::Accepted);
}

void FrmSelectPort::CmdAnnuler_Click()
{
    // Cancel leaves PortCom and the carrier on the last port that opened; only the stored value
    // stays as it was.
    done(QDialog::Rejected);
}

// QDialog calls reject on the Escape key; left empty, Escape keeps the dialog open, so only OK and
// Cancel close it.
void FrmSelectPort::reject()
{
}

void FrmSelectPort::done(int result)
{
    // Marked unloaded before the base done hides the dialog, which delete-on-close then frees.
    UnloadedForms::markUnloaded(this);
    QDialog::done(result);
}

void FrmSelectPort::closeEvent(QCloseEvent *event)
{
    // The close box and the system menu are refused; the program's own
    // unloading goes through.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    // A close made by the program also counts as an unload.
    UnloadedForms::markUnloaded(this);
    event->accept();
}
