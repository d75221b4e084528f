/*
 * Builds and runs the relay naming window: a column of QEL buttons beside a column of name boxes,
 * joined by strokes, with one movable stroke marking the module shown. Form_Load reads the names
 * into m_naming, shows module 0 and fills the boxes. Each QEL button moves the marker, switches
 * m_naming to its module and refills the boxes. Typing goes through boxEdited to m_naming, and Ok
 * saves before closing. One window is kept in a function-local SingleWindow, so a second opening
 * reuses the open one.
 */
#include "torvik/groups/forms/frmnommerrelais.h"

#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/groups/forms/groupcontrols.h"
#include "torvik/groups/groupsmessages.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

SingleWindow<FrmNommerRelais> &openInstance()
{
    static SingleWindow<FrmNommerRelais> window;
    return window;
}

// Layout in twips: row i starts at Top + Pitch * i, and every button and box in it is Height tall.
constexpr int Top = 600, Pitch = 480, Height = 375;
constexpr int ButtonLeft = 240, ButtonWidth = 1455, Bar = 2280, BoxLeft = 2880, BoxWidth = 2175;

// Vertical middle of a row, where strokes meet; for row 2 it is 600 + 960 + 375 / 2 = 1747, the
// half rounded down by integer division.
int centre(int row)
{
    return Top + Pitch * row + Height / 2;
}

} // namespace

FrmNommerRelais *FrmNommerRelais::instance()
{
    return shownOne(openInstance());
}

FrmNommerRelais *FrmNommerRelais::openWindow()
{
    return showOnce(openInstance());
}

FrmNommerRelais::FrmNommerRelais()
    : NamingWindow(QStringLiteral("FrmNommerRelais"), GroupText::RelayNamingCaption, 5400, 5280)
    , m_naming(Variables::CheminFichierClient)
{
    place(GroupControls::heading(this, QStringLiteral("Label3"), GroupText::QelWord), ButtonLeft, 240, ButtonWidth, 255);
    place(GroupControls::heading(this, QStringLiteral("Label4"), GroupText::RelayWord), BoxLeft, 240, BoxWidth, 255);
    // Button i and box i share row i, so the box at index i sits beside button i.
    for (int i = 0; i < RelayNaming::Boxes; ++i) {
        CmdQEL[i] = new QPushButton(QStringLiteral("QEL %1").arg(i + 1), this);
        CmdQEL[i]->setObjectName(QStringLiteral("CmdQEL%1").arg(i));
        CmdQEL[i]->setAutoDefault(false);
        place(CmdQEL[i], ButtonLeft, Top + Pitch * i, ButtonWidth, Height);
        connect(CmdQEL[i], &QPushButton::clicked, this, [this, i] { CmdQEL_Click(i); });
        TxtNomRelais << addBox(QStringLiteral("TxtNomRelais"), i, BoxLeft, Top + Pitch * i, BoxWidth, Height);
        // A short horizontal stroke from the bar to each box.
        stroke(Bar, centre(i), BoxLeft, centre(i));
    }
    // The vertical bar runs from the middle of the first row to the middle of the last.
    stroke(Bar, centre(0), Bar, centre(RelayNaming::Boxes - 1));
    // Line3 is kept as the marker from the buttons to the bar; it starts at row 0, and placeMarker
    // moves it.
    Line3 = stroke(ButtonLeft + ButtonWidth, centre(0), Bar, centre(0));
    place(CmdOk, 2160, 4560, 1335, 375);
    place(CmdAnnuler, 3720, 4560, 1335, 375);
}

void FrmNommerRelais::Form_Load()
{
    TraduitForm(this);
    // The marker goes to row 0 so it matches showModule(0) below; showModule must run before
    // MAJ_Affichage for the boxes to show that module's names.
    placeMarker(0);
    m_naming.InitialiseFromBase();
    m_naming.showModule(0);
    MAJ_Affichage();
    closeStructureWindow();
}

void FrmNommerRelais::placeMarker(int module)
{
    // Only the marker's vertical position changes; its ends stay at the button edge and the bar.
    GroupControls::placeStroke(Line3, ButtonLeft + ButtonWidth, centre(module), Bar, centre(module));
}

void FrmNommerRelais::MAJ_Affichage()
{
    for (int i = 0; i < RelayNaming::Boxes; ++i)
        TxtNomRelais[i]->setText(m_naming.boxText(i));
}

void FrmNommerRelais::CmdQEL_Click(int module)
{
    placeMarker(module);
    m_naming.showModule(module);
    MAJ_Affichage();
    // Focusing the first box also selects its text, through the base window's event filter.
    TxtNomRelais.first()->setFocus(Qt::OtherFocusReason);
}

bool FrmNommerRelais::boxEdited(int box, const QString &text)
{
    // A false result makes the base window undo the keystroke in the box.
    return m_naming.typeInBox(box, text);
}

void FrmNommerRelais::CmdOk_Click()
{
    // Saving happens only here; close then reaches the base closeEvent, which writes nothing.
    m_naming.SaveToBase();
    close();
}
