/*
 * A modal dialog that asks for a new customer file's reference. The constructor builds a label, a
 * line edit and two buttons in a fixed-size grid, tags their texts with message numbers through
 * Translation::setTag and then calls TraduitForm on the form. ask runs the dialog and returns a
 * reference only when it was accepted. CmdOk_Click accepts only text that CustomerFileName::check
 * finds no problem with.
 */
#include "app/forms/frmnouveaunom.h"

#include "app/customerfilename.h"
#include "common/conversions.h"
#include "common/forms/traduitform.h"
#include "common/prompter.h"
#include "common/translation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
enum Message : int { Title = 20, Prompt = 21, Ok = 7, Cancel = 8, MessageTitle = 23 };
}

FrmNouveauNom::FrmNouveauNom(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmNouveauNom"));
    setWindowTitle(QStringLiteral("Nouvelle fiche client"));
    Translation::setTag(this, Title);
    setModal(true);
    Conversions::markAsForm(this);

    Label1 = new QLabel(QStringLiteral("Entrez la référence de la nouvelle fiche client"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Translation::setTag(Label1, Prompt);
    TxtNouveauNom = new QLineEdit(this);
    TxtNouveauNom->setObjectName(QStringLiteral("TxtNouveauNom"));
    // Typing and pasting stop at MaxLength characters, so check's TooLong is not reached from this
    // box.
    TxtNouveauNom->setMaxLength(CustomerFileName::MaxLength);
    CmdOk = new QPushButton(QStringLiteral("O.K."), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setDefault(true); // Enter in the text box
    Translation::setTag(CmdOk, Ok);
    CmdAnnuler = new QPushButton(QStringLiteral("Annuler"), this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    // Without this, Annuler would take the default role while it has focus, and Enter there would
    // cancel.
    CmdAnnuler->setAutoDefault(false);
    Translation::setTag(CmdAnnuler, Cancel);

    auto *layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 2);
    layout->addWidget(TxtNouveauNom, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdAnnuler);
    layout->addLayout(buttons, 2, 0, 1, 2);
    setMinimumWidth(360);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Esc and the close box reject the dialog, which is its cancel.
    connect(CmdOk, &QPushButton::clicked, this, &FrmNouveauNom::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &QDialog::reject);

    TraduitForm(this);
}

std::optional<QString> FrmNouveauNom::ask(QWidget *parent)
{
    FrmNouveauNom dialog(parent);
    // Only an accept from CmdOk_Click, which sets m_name first, returns a value.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.name();
}

void FrmNouveauNom::CmdOk_Click()
{
    const QString text = TxtNouveauNom->text();
    const CustomerFileName::Problem problem = CustomerFileName::check(text);
    if (problem != CustomerFileName::Problem::None) {
        // For example, " Dupont" gives BlankAtEnds and the message numbered NameBlankAtEnds, and
        // the dialog stays open.
        Prompter::show(TexteTraduction(CustomerFileName::messageFor(problem)), TexteTraduction(MessageTitle),
                       Prompter::Ok);
        // The text is kept and selected, so the installer can correct or retype it at once.
        TxtNouveauNom->setFocus();
        TxtNouveauNom->selectAll();
        return;
    }
    // m_name is set only here, so name() stays empty on a cancelled dialog.
    m_name = text;
    accept();
}
