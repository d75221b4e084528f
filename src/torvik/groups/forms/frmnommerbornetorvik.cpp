/*
 * Lays out the terminal naming window: one numbered name box per terminal, the basic terminals and
 * the ZEF ones set apart by a gap, with a bracket and label for each group. Form_Load fills the
 * boxes from TerminalNaming, edits go straight to it through boxEdited, and OK saves it and
 * closes. openInstance holds the single window that instance and openWindow work with.
 */
#include "torvik/groups/forms/frmnommerbornetorvik.h"

#include "common/errortrap.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/groups/groupsmessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A function-local static, built on first use.
SingleWindow<FrmNommerBorneTorvik> &openInstance()
{
    static SingleWindow<FrmNommerBorneTorvik> window;
    return window;
}

// Rows lie Pitch apart from Top; terminals from BasicTerminals onward drop a further Gap.
constexpr int Top = 840, Pitch = 420, Height = 315, Gap = 300;
constexpr int NumberLeft = 1440, BoxLeft = 2160, BoxWidth = 2415, BracketBar = 1200;
constexpr int BasicTerminals = 6;

int boxTop(int k)
{
    // Example: k 5 gives 840 + 2100 = 2940; k 6 gives 840 + 2520 + 300 = 3660.
    return Top + Pitch * k + (k >= BasicTerminals ? Gap : 0);
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, int tag = 0)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    if (tag)
        Translation::setTag(l, tag);
    return l;
}

// The names of the number labels of terminals 1 to 14.
QString numberLabelName(int k)
{
    // k 0 is Label2, k 1 to 6 are Label4 to Label9, and k 7 onward starts at Label11, leaving
    // Label1, Label3 and Label10 to the headings and the first bracket.
    const int n = k == 0 ? 2 : k <= 6 ? k + 3 : k + 4;
    return QStringLiteral("Label%1").arg(n);
}

} // namespace

FrmNommerBorneTorvik *FrmNommerBorneTorvik::instance()
{
    return shownOne(openInstance());
}

FrmNommerBorneTorvik *FrmNommerBorneTorvik::openWindow()
{
    return showOnce(openInstance());
}

FrmNommerBorneTorvik::FrmNommerBorneTorvik()
    : NamingWindow(QStringLiteral("FrmNommerBorneTorvik"), GroupText::TerminalNamingCaption, 4935, 7800)
    , m_naming(Variables::CheminFichierClient)
{
    place(label(this, QStringLiteral("Label3"), QStringLiteral("Numéro"), GroupText::NumberHeading),
                          NumberLeft - 240, 480, 900, 255);
    place(label(this, QStringLiteral("Label1"), QStringLiteral("Nom"), GroupText::NameHeading), BoxLeft,
                          480, BoxWidth, 255);
    for (int k = 0; k < TerminalNaming::Terminals; ++k) {
        // The number label sits 30 lower than its box so that it lines up with the box text.
        place(label(this, numberLabelName(k), QString::number(k + 1)), NumberLeft, boxTop(k) + 30, 480, 255);
        TxtNomZone << addBox(QStringLiteral("TxtNomZone"), k, BoxLeft, boxTop(k), BoxWidth, Height);
    }
    // Two brackets left of the numbers: the terminals on the board, then
    // those on the ZEF, each with its label underlined by a line joining it.
    struct Bracket
    {
        const char *name;
        const char *text;
        int tag, first, last;
    };
    for (const Bracket &b : {Bracket{"Label10", "De base", GroupText::BasicTerminals, 0, BasicTerminals - 1},
                             Bracket{"Label18", "Sur le ZEF", GroupText::ZefTerminals, BasicTerminals,
                                     TerminalNaming::Terminals - 1}}) {
        // Each bracket runs between the vertical middles of its first and last boxes: for the
        // basic group top is 840 + 157 = 997, bottom is 2940 + 157 = 3097, and middle is 2047.
        const int top = boxTop(b.first) + Height / 2, bottom = boxTop(b.last) + Height / 2;
        const int middle = (top + bottom) / 2;
        stroke(BracketBar, top, NumberLeft - 60, top);
        stroke(BracketBar, bottom, NumberLeft - 60, bottom);
        stroke(BracketBar, top, BracketBar, bottom);
        // The underline lies 240 below the bracket's middle and reaches from the group label to
        // the bracket's upright.
        stroke(120, middle + 240, BracketBar, middle + 240);
        place(label(this, QLatin1String(b.name), QString::fromUtf8(b.text), b.tag), 120, middle - 60,
                              1080, 255);
    }
    place(CmdOk, 1800, 7200, 1335, 375);
    place(CmdAnnuler, 3240, 7200, 1335, 375);
}

void FrmNommerBorneTorvik::Form_Load()
{
    // The steps run in order inside the error guard, so closeStructureWindow comes only after the
    // boxes are filled.
    ErrorTrap::guard({ErrorTrap::Style::Plain, objectName(), QStringLiteral("Form_Load")}, [this] {
        TraduitForm(this);
        m_naming.InitialiseFromBase();
        for (int k = 0; k < TerminalNaming::Terminals; ++k)
            TxtNomZone[k]->setText(m_naming.name(k));
        closeStructureWindow();
    });
}

bool FrmNommerBorneTorvik::boxEdited(int box, const QString &text)
{
    // The naming object takes the edit and gives the outcome; the window keeps no copy of the
    // names.
    return m_naming.typeInBox(box, text);
}

void FrmNommerBorneTorvik::CmdOk_Click()
{
    // Saves before closing, so the names are written while the window still exists.
    m_naming.SaveToBase();
    close();
}
