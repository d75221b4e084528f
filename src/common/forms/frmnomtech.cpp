/*
 * Asks for the technician's name in a dialog with a label, a line edit capped at MaxLength
 * characters, and OK and Cancel buttons. Each text widget is tagged with a message number, and
 * TraduitForm then puts its text into the current language. OK stores a trimmed name of at least
 * two characters in the TechName setting and in Variables::TechName. A shorter name only shows an
 * information message. OK accepts the dialog either way, and Cancel rejects it.
 */
#include "common/forms/frmnomtech.h"
#include "common/commonmessages.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

FrmNomTech::FrmNomTech(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmNomTech"));
    setWindowTitle(QStringLiteral("Technicien"));
    // The numbers given to setTag link the caption and each text widget to the messages that
    // TraduitForm applies at the end of the constructor.
    Translation::setTag(this, 5);
    setModal(true);
    Conversions::markAsForm(this);

    Label1 = new QLabel(QStringLiteral("Entrez votre nom"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Translation::setTag(Label1, 6);
    TxtNomTech = new QLineEdit(this);
    TxtNomTech->setObjectName(QStringLiteral("TxtNomTech"));
    TxtNomTech->setMaxLength(MaxLength);
    CmdOk = new QPushButton(QStringLiteral("OK"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    Translation::setTag(CmdOk, 7);
    CmdAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(CmdAnnuler, 8);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(TxtNomTech, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdAnnuler);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(320);
    layout->activate();

    connect(CmdOk, &QPushButton::clicked, this, &FrmNomTech::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmNomTech::CmdAnnuler_Click);

    // Called last, once every tagged widget exists.
    TraduitForm(this);
}

void FrmNomTech::CmdOk_Click()
{
    // The form and method names passed to guard identify this place to ErrorTrap.
    ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("FrmNomTech"), QStringLiteral("CmdOk_Click")}, [this] {
        const QString name = TxtNomTech->text().trimmed();
        // "Ab" is accepted. " A " trims to "A" and gets only the message; nothing is stored.
        if (name.size() > 1) {
            Settings::write(SettingsKeys::TechName, name);
            Variables::TechName = name;
        } else {
            Prompter::show(TexteTraduction(CommonMessage::TechnicianNameTooShort), TexteTraduction(CommonMessage::Information), Prompter::Ok, Prompter::Icon::Information);
        }
    });
    // accept is outside the guard, so the dialog closes even after the too-short message.
    accept();
}

void FrmNomTech::CmdAnnuler_Click()
{
    reject();
}
