/*
 * Builds and runs the two relay group editor windows, each over its own RelayGroupEditor: group
 * name boxes with marker pictures, QEL module buttons with marks, and a checkable list of the
 * shown module's relays. Form_Load loads the editor at the row selected in the command editor's
 * list when that editor is loaded, then fills names, list and marks and places the connector
 * strokes. Each user action goes to m_editor first, then the list, marks and strokes are refreshed
 * from its state. m_filling keeps that refresh from being read back as ticks. Ok passes the new
 * names to the command editor's list before the window closes.
 */
#include "torvik/groups/forms/relaygroupwindow.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/checklistrows.h"
#include "common/forms/singlewindow.h"
#include "common/forms/textfit.h"
#include "common/forms/traduitform.h"
#include "common/forms/transferlock.h"
#include "common/forms/windowplacement.h"
#include "common/waitpointer.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/editors/forms/frmtorvikeditioncommande.h"
#include "torvik/groups/forms/groupcontrols.h"
#include "torvik/groups/groupsmessages.h"
#include "torvik/groups/namefield.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

namespace {

using GroupControls::heading;
using GroupControls::placeStroke;

SingleWindow<RelayGroupWindow> &openInstance(RelayGroupKind kind)
{
    // One slot per kind: switch-off uses slot 0, and every other kind uses slot 1.
    static SingleWindow<RelayGroupWindow> windows[2];
    return windows[kind == RelayGroupKind::SwitchOff ? 0 : 1];
}

// The command editor list that belongs to a kind; Form_Load reads its selected row, and Ok
// rebuilds it.
EditorList commandList(RelayGroupKind kind)
{
    return kind == RelayGroupKind::SwitchOff ? EditorList::GroupeExtinction : EditorList::GroupeTelerupteur;
}

QPushButton *button(QWidget *parent, const char *name, int tag)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    Translation::setTag(b, tag);
    return b;
}

// Layout in twips: group rows are GroupPitch apart and module rows ModulePitch apart.
constexpr int GroupImageTop = 900, GroupPitch = 600, GroupImageSize = 255;
constexpr int ModuleTop = 840, ModulePitch = 480, ModuleHeight = 375;

} // namespace

RelayGroupWindow *RelayGroupWindow::instance(RelayGroupKind kind)
{
    return openInstance(kind).current();
}

RelayGroupWindow *RelayGroupWindow::openWindow(RelayGroupKind kind)
{
    return openInstance(kind).open(
        [kind]() -> RelayGroupWindow * {
            if (kind == RelayGroupKind::SwitchOff)
                return new FrmConfigGroupeExtinction;
            return new FrmConfigGroupeTelerupteur;
        },
        [](RelayGroupWindow *window) {
            window->Form_Load();
            centreOnScreen(window);
            window->show();
        });
}

RelayGroupWindow::RelayGroupWindow(RelayGroupKind kind, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Label1(heading(this, QStringLiteral("Label1"),
                     kind == RelayGroupKind::SwitchOff ? GroupText::SwitchOffHeading : GroupText::RemoteSwitchHeading))
    , LstSortie(new QListWidget(this))
    , CmdToutSelectionner(button(this, "CmdToutSelectionner", GroupText::SelectAll))
    , CmdToutDeselectionner(button(this, "CmdToutDeselectionner", GroupText::SelectNone))
    , CmdOk(button(this, "CmdOk", GroupText::Ok))
    , CmdAnnuler(button(this, "CmdAnnuler", GroupText::Cancel))
    , m_editor(kind, Variables::CheminFichierClient)
{
    setObjectName(RelayGroups::moduleName(kind));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conversions::markAsForm(this);
    TransferLock::track(this);
    Translation::setTag(this, kind == RelayGroupKind::SwitchOff ? GroupText::SwitchOffCaption
                                                                 : GroupText::RemoteSwitchCaption);
    // Fixed size from the design size in twips.
    setFixedSize(twips(DesignWidth), twips(DesignHeight));

    place(Label1, 360, 360, 2535, 255);
    // One name box and one marker picture per group of the editor.
    for (int i = 0; i < m_editor.groupCount(); ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TxtNomGroupe%1").arg(i));
        box->setMaxLength(NameField::Length);
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPointSizeF(9.75);
        font.setBold(true);
        box->setFont(font);
        place(box, 360, 840 + GroupPitch * i, 2535, 375);
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, i, box](const QString &text) {
            // A refused name is replaced by the editor's stored name for that group, rather than
            // undone keystroke by keystroke.
            if (!m_editor.typeName(i, text))
                box->setText(m_editor.names().value(i));
        });
        TxtNomGroupe << box;

        auto *image = new ClickablePicture(this);
        image->setObjectName(QStringLiteral("ImgGroupe%1").arg(i));
        image->setScaledContents(true);
        image->setPixmap(EditorPictures::marker());
        place(image, 3120, GroupImageTop + GroupPitch * i, GroupImageSize, GroupImageSize);
        // Selecting by picture keeps the list items (fillList(false)); selecting by name box
        // rebuilds them.
        connect(image, &ClickablePicture::clicked, this,
                [this, i] { selectGroup(i, RelayGroupEditor::GroupSelector::Image); });
        ImgGroupe << image;
    }
    // The three connector strokes are made here without a place; placeGroupEnd and placeModuleEnd
    // position them.
    for (QFrame *&line : Line1)
        line = GroupControls::stroke(this);

    place(heading(this, QStringLiteral("Label3"), GroupText::QelWord), 5640, 360, 1815, 255);
    for (int m = 0; m < RelayGroupEditor::Modules; ++m) {
        CmdQEL[m] = new QPushButton(QStringLiteral("QEL %1").arg(m + 1), this);
        CmdQEL[m]->setObjectName(QStringLiteral("CmdQEL%1").arg(m));
        CmdQEL[m]->setAutoDefault(false);
        place(CmdQEL[m], 5640, ModuleTop + ModulePitch * m, 1815, ModuleHeight);
        connect(CmdQEL[m], &QPushButton::clicked, this, [this, m] { CmdQEL_Click(m); });
        ImgQel[m] = new QLabel(this);
        ImgQel[m]->setObjectName(QStringLiteral("ImgQel%1").arg(m));
        ImgQel[m]->setScaledContents(true);
        // Module marks start with the picture set; showMarks decides which of them are visible.
        ImgQel[m]->setPixmap(EditorPictures::qelModule());
        place(ImgQel[m], 7440, 780 + ModulePitch * m, 480, 480);
    }
    place(heading(this, QStringLiteral("Label4"), GroupText::RelayWord), 8280, 360, 1695, 255);
    LstSortie->setObjectName(QStringLiteral("LstSortie"));
    place(LstSortie, 8160, 840, 3375, 1860);
    // Mouse presses on a list arrive at its viewport, not at the list, so the filter is installed
    // there.
    LstSortie->viewport()->installEventFilter(this);
    giveCheckBoxesRoom(LstSortie);
    place(CmdToutSelectionner, 8160, 2880, 3375, 375);
    place(CmdToutDeselectionner, 8160, 3360, 3375, 375);
    place(CmdOk, 8400, 4800, 1455, 495);
    place(CmdAnnuler, 10080, 4800, 1455, 495);

    // Every change of a tick by the user counts, by mouse or by keyboard.
    connect(LstSortie, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // fillList's setCheckState also emits itemChanged; without this guard every refresh would
        // be written back to the editor as a tick.
        if (m_filling)
            return;
        m_editor.setTick(LstSortie->row(item), item->checkState() == Qt::Checked);
        // Items are kept and only their text and ticks refreshed, since the editor may change
        // other rows when one tick changes.
        fillList(false);
        showMarks();
    });
    connect(CmdToutSelectionner, &QPushButton::clicked, this, [this] {
        m_editor.selectAll();
        fillList(false);
        showMarks();
    });
    connect(CmdToutDeselectionner, &QPushButton::clicked, this, [this] {
        m_editor.selectNone();
        fillList(false);
        showMarks();
    });
    connect(CmdOk, &QPushButton::clicked, this, &RelayGroupWindow::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &QWidget::close);
}

RelayGroupWindow::~RelayGroupWindow() = default;

void RelayGroupWindow::Form_Load()
{
    // The wait pointer is held for the whole load and released when wait goes out of scope.
    WaitPointer wait;
    TraduitForm(this);
    std::optional<int> position;
    // position stays empty when no command editor is loaded.
    if (FrmTorvikEditionCommande *command = FrmTorvikEditionCommande::loaded())
        position = command->editor().list(commandList(m_editor.kind())).selected;
    m_editor.load(position);
    for (int i = 0; i < TxtNomGroupe.size(); ++i)
        TxtNomGroupe[i]->setText(m_editor.names().value(i));
    const QString qel = TexteTraduction(GroupText::QelWord);
    for (int m = 0; m < RelayGroupEditor::Modules; ++m)
        CmdQEL[m]->setText(QStringLiteral("%1 %2").arg(qel).arg(m + 1));
    fillList(true);
    // The eight relays of a module in view, on rows that hold their boxes.
    const int rows = LstSortie->sizeHintForRow(0) * RelayGroupEditor::RelaysPerModule + 2 * LstSortie->frameWidth();
    TextFit::growBy(LstSortie, QSize(0, rows - LstSortie->height()));
    showMarks();
    // The group end goes first while m_moduleEndY is still 0, so its vertical stroke collapses to
    // a point; placeModuleEnd then draws the vertical stroke from the group end to the module end.
    placeGroupEnd();
    placeModuleEnd();
}

void RelayGroupWindow::fillList(bool rebuildItems)
{
    m_filling = true;
    // Items are rebuilt on request or when the count is wrong, as on the first fill, where the
    // list holds no items.
    if (rebuildItems || LstSortie->count() != RelayGroupEditor::RelaysPerModule) {
        LstSortie->clear();
        for (int r = 0; r < RelayGroupEditor::RelaysPerModule; ++r) {
            auto *item = new QListWidgetItem(m_editor.relayItem(r), LstSortie);
            // The user-checkable flag is what lets itemChanged report tick changes.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int r = 0; r < RelayGroupEditor::RelaysPerModule; ++r) {
        QListWidgetItem *item = LstSortie->item(r);
        item->setText(m_editor.relayItem(r));
        item->setCheckState(m_editor.ticked(r) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void RelayGroupWindow::showMarks()
{
    for (int m = 0; m < RelayGroupEditor::Modules; ++m)
        ImgQel[m]->setVisible(m_editor.moduleMarked(m));
}

void RelayGroupWindow::placeGroupEnd()
{
    // For group 2 the end is 900 + 1200 + 255 / 2 = 2227 twips, the middle of that group's
    // picture.
    m_groupEndY = GroupImageTop + GroupPitch * m_editor.group() + GroupImageSize / 2;
    placeStroke(Line1[0], 3720, m_groupEndY, 4440, m_groupEndY);
    // The vertical stroke reaches the module end once one is known; until then it stays at the
    // group end.
    placeStroke(Line1[1], 4440, m_groupEndY, 4440, m_moduleEndY ? m_moduleEndY : m_groupEndY);
}

void RelayGroupWindow::placeModuleEnd()
{
    // For module 3 the end is 840 + 1440 + 375 / 2 = 2467 twips, the middle of that QEL button.
    m_moduleEndY = ModuleTop + ModulePitch * m_editor.module() + ModuleHeight / 2;
    placeStroke(Line1[2], 4440, m_moduleEndY, 5160, m_moduleEndY);
    // The vertical stroke is redrawn so it still joins the group end to the new module end.
    placeStroke(Line1[1], 4440, m_groupEndY, 4440, m_moduleEndY);
}

void RelayGroupWindow::selectGroup(int group, RelayGroupEditor::GroupSelector by)
{
    m_editor.selectGroup(group, by);
    fillList(by == RelayGroupEditor::GroupSelector::NameBox);
    showMarks();
    placeGroupEnd();
}

void RelayGroupWindow::CmdQEL_Click(int module)
{
    m_editor.selectModule(module);
    // A new module always rebuilds the items, because the list shows that module's relays.
    fillList(true);
    placeModuleEnd();
}

void RelayGroupWindow::CmdOk_Click()
{
    // The guard lets the window check after ok and its callback that it still exists before
    // closing itself.
    const QPointer<RelayGroupWindow> self(this);
    const EditorList which = commandList(m_editor.kind());
    // done tells whether ok finished; only then does the window close, and it stays open
    // otherwise.
    const bool done = m_editor.ok([which](const QStringList &names) {
        if (FrmTorvikEditionCommande *command = FrmTorvikEditionCommande::loaded())
            command->rebuildGroupList(which, names);
    });
    if (self && done)
        close();
}

bool RelayGroupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // The editor is told of a press on the list before any tick change from that press reaches
        // itemChanged.
        if (watched == LstSortie->viewport())
            m_editor.markRelaysChanged();
        for (int i = 0; i < TxtNomGroupe.size(); ++i) {
            // A press in a name box selects its group before the box itself handles the press.
            if (watched == TxtNomGroupe[i])
                selectGroup(i, RelayGroupEditor::GroupSelector::NameBox);
        }
    }
    // The event still goes on, so the boxes and the list act on the press as usual.
    return QDialog::eventFilter(watched, event);
}

void RelayGroupWindow::closeEvent(QCloseEvent *event)
{
    // Every end but Ok writes nothing more.
    UnloadedForms::markUnloaded(this);
    event->accept();
}

// Empty on purpose, so Esc does not close the window.
void RelayGroupWindow::reject()
{
}
