/*
 * Builds the command editor window in twip coordinates and keeps it in step with the CommandEditor
 * model m_editor. Each user action is forwarded to m_editor and followed by refresh(): a picture
 * click, a list choice, typing or a focus change. refresh() writes the model's state back into the
 * widgets through applyState(), then moves the focus where the model asks. A file-wide pointer
 * tracks the last window built, and static hooks let the group editors open from its buttons and
 * hear of its closing. OK, Cancel and the close box each report to the handback in their own way,
 * and a closed window deletes itself.
 */
#include "torvik/editors/forms/frmtorvikeditioncommande.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/editortexts.h"
#include "torvik/editors/forms/editorpictures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {


// Makes a label tagged with a translation number for its text; the font starts from the label's
// own, so only bold and underline change.
QLabel *caption(QWidget *parent, int number, bool bold, bool underline)
{
    auto *label = new QLabel(parent);
    Translation::setTag(label, number);
    QFont font = label->font();
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    return label;
}

// The object names of a kind's picture, its selection frame and its cross, then the text symbol
// and its colour.
struct KindLook
{
    const char *picture, *frame, *notAvailable, *glyph; // glyph nullptr: the timer drawing
    QColor colour;
};

// Each of the six kinds has its own case; the empty fallback, with null names, is reached only by
// a value outside them.
KindLook look(CommandKind kind)
{
    switch (kind) {
    case CommandKind::Telerupteur1Relais:
        return {"ImgTelerupteur1Relais", "ShpTelerupteur1Relais", "ImgNoTelerupteur1Relais", "1", QColor(230, 160, 0)};
    // Tempo has no text symbol, so the constructor paints the timer drawing for it instead.
    case CommandKind::Tempo: return {"ImgTempo", "ShpFctTempo", "ImgNoTempo", nullptr, QColor(0, 140, 220)};
    case CommandKind::EteindGroupe:
        return {"ImgEteindreGroupe", "ShpEteindreGroupe", "ImgNoEteindreGroupe", "0", QColor(120, 120, 120)};
    case CommandKind::TelerupteurMultiRelais:
        return {"ImgTelerupteurMultiRelais", "ShpTelerupteurMultiRelais", "ImgNoTelerupteurMultiRelais", "1+",
                QColor(230, 120, 0)};
    case CommandKind::RetourClavier:
        return {"ImgRetourClavier", "ShpFctRetourClavier", "ImgNoRetourClavier", "Aa", QColor(0, 160, 90)};
    case CommandKind::ActiveCondition:
        return {"ImgActiveCondition", "ShpActiveCondition", "ImgNoActiveCondition", "?", QColor(160, 60, 200)};
    }
    return {};
}

// An editable list whose typed text never adds an entry by itself (NoInsert), so its entries come
// only from the model; typing is capped at NameLength characters.
QComboBox *editableList(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->lineEdit()->setMaxLength(CommandEditor::NameLength);
    return box;
}

// A function-local static, so it exists on first use; the QPointer turns null by itself once the
// window it holds is deleted.
QPointer<FrmTorvikEditionCommande> &loadedEditor()
{
    static QPointer<FrmTorvikEditionCommande> editor;
    return editor;
}

FrmTorvikEditionCommande::GroupEditorHooks &groupEditorHooks()
{
    static FrmTorvikEditionCommande::GroupEditorHooks hooks;
    return hooks;
}

} // namespace

FrmTorvikEditionCommande *FrmTorvikEditionCommande::loaded()
{
    return loadedEditor().data();
}

void FrmTorvikEditionCommande::setGroupEditorHooks(GroupEditorHooks hooks)
{
    groupEditorHooks() = std::move(hooks);
}

// Form_Load runs before centring and showing, so the window first appears already filled with the
// model's state.
FrmTorvikEditionCommande *FrmTorvikEditionCommande::openWindow(QWidget *parent, const CommandEditorInput &input,
                                                           EditorHandback *handback)
{
    auto *form = new FrmTorvikEditionCommande(parent, handback);
    form->Form_Load(input);
    centreOnScreen(form);
    form->show();
    return form;
}

FrmTorvikEditionCommande::FrmTorvikEditionCommande(QWidget *parent, EditorHandback *handback)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , Frame1(new QGroupBox(this))
    , m_editor(Variables::CheminFichierClient)
    , m_handback(handback)
{
    setObjectName(QStringLiteral("FrmTorvikEditionCommande"));
    // Each close deletes the window, so every opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conversions::markAsForm(this);
    // The newest window replaces any earlier one as the "loaded" editor.
    loadedEditor() = this;
    Translation::setTag(this, EditorText::CommandCaption);
    setFixedSize(twips(DesignWidth), twips(DesignHeight));

    // The six kinds in two rows of three, each caption above its picture.
    for (CommandKind kind : AllKinds) {
        // For index 4: column 1 and row 1, so left is 1500 + 3300 = 4800 and top is 480 + 1680 =
        // 2160. The title sits 1140 left of and 360 above that, and the frame sits 120 outside the
        // picture.
        const int i = int(kind);
        const int column = i % 3, row = i / 3;
        const int left = 1500 + column * 3300, top = 480 + row * 1680;
        const KindLook k = look(kind);
        QLabel *title = caption(this, Kinds::captionNumber(kind), true, false);
        title->setAlignment(Qt::AlignCenter);
        place(title, left - 1140, top - 360, 3000, 255);
        frames[i] = EditorPictures::selectionFrame(this);
        frames[i]->setObjectName(QLatin1String(k.frame));
        place(frames[i], left - 120, top - 120, 975, 855);
        pictures[i] = new ClickablePicture(this);
        pictures[i]->setObjectName(QLatin1String(k.picture));
        // A kind with a glyph gets the scaled text symbol; the null glyph of Tempo takes the timer
        // drawing.
        pictures[i]->setPixmap(k.glyph ? EditorPictures::symbol(QString::fromUtf8(k.glyph), k.colour, QSize(48, 40))
                                       : EditorPictures::timer(k.colour, QSize(48, 40)));
        place(pictures[i], left, top, 720, 600);
        notAvailable[i] = new QLabel(this);
        notAvailable[i]->setObjectName(QLatin1String(k.notAvailable));
        // The cross lies over the picture at the same place and size. It lets mouse events
        // through, so a click still reaches the picture below, and it stays hidden until
        // applyState shows it.
        notAvailable[i]->setScaledContents(true);
        notAvailable[i]->setPixmap(EditorPictures::notAvailable(QSize(48, 40)));
        notAvailable[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        place(notAvailable[i], left, top, 720, 600);
        notAvailable[i]->hide();
        connect(pictures[i], &ClickablePicture::clicked, this, [this, kind] {
            m_editor.clickKind(kind);
            refresh();
        });
    }

    Frame1->setObjectName(QStringLiteral("Frame1"));
    Translation::setTag(Frame1, EditorText::ParametersFrame);
    QFont bold = Frame1->font();
    bold.setBold(true);
    Frame1->setFont(bold);
    place(Frame1, 120, 3600, 10500, 4560);

    TxtTempo = new QLineEdit(Frame1);
    TxtTempo->setObjectName(QStringLiteral("TxtTempo"));
    TxtTempo->setAlignment(Qt::AlignRight);
    TxtRetourClavier = new QLineEdit(Frame1);
    TxtRetourClavier->setObjectName(QStringLiteral("TxtRetourClavier"));
    TxtRetourClavier->setAlignment(Qt::AlignRight);
    TxtRetourClavier->setMaxLength(CommandEditor::NameLength);
    CmbCondition = editableList(Frame1, "CmbCondition");
    CmbConditionChoix = editableList(Frame1, "CmbConditionChoix");
    CmbGroupeExtinction = editableList(Frame1, "CmbGroupeExtinction");
    CmbGroupeTelerupteur = editableList(Frame1, "CmbGroupeTelerupteur");
    // combo() indexes this array by int(EditorList), so the order here must match the EditorList
    // values.
    m_combos = {CmbCondition, CmbConditionChoix, CmbGroupeExtinction, CmbGroupeTelerupteur};
    CmdVoirGroupeTelerupteur = new QPushButton(Frame1);
    CmdVoirGroupeTelerupteur->setObjectName(QStringLiteral("CmdVoirGroupeTelerupteur"));
    Translation::setTag(CmdVoirGroupeTelerupteur, EditorText::ViewRemoteSwitchGroups);
    CmdVoirGroupeExtinction = new QPushButton(Frame1);
    CmdVoirGroupeExtinction->setObjectName(QStringLiteral("CmdVoirGroupeExtinction"));
    Translation::setTag(CmdVoirGroupeExtinction, EditorText::ViewSwitchOffGroups);
    ImgCmdGroupeTelerupteur = new QLabel(Frame1);
    ImgCmdGroupeExtinction = new QLabel(Frame1);
    ImgCmdGroupeTelerupteur->setPixmap(EditorPictures::marker());
    ImgCmdGroupeExtinction->setPixmap(EditorPictures::marker());

    // Left column at 600 (icons at 240), right column at 5520 (icons at 5160).
    struct Slot
    {
        QWidget *control;
        EditorControl id;
        int caption, left, top;
    };
    // These six entries fill all six m_markers slots, one per EditorControl value from 1 to 6.
    const Slot places[] = {
        {TxtTempo, EditorControl::TxtTempo, EditorText::DurationLabel, 600, 600},
        {CmbGroupeExtinction, EditorControl::CmbGroupeExtinction, EditorText::SwitchOffGroupLabel, 600, 1440},
        {TxtRetourClavier, EditorControl::TxtRetourClavier, EditorText::KeypadTextLabel, 600, 2280},
        {CmbConditionChoix, EditorControl::CmbConditionChoix, EditorText::ConditionChoiceLabel, 600, 3120},
        {CmbGroupeTelerupteur, EditorControl::CmbGroupeTelerupteur, EditorText::RemoteSwitchGroupLabel, 600, 3960},
        {CmbCondition, EditorControl::CmbCondition, EditorText::ConditionLabel, 5520, 600},
    };
    for (const Slot &s : places) {
        QLabel *label = caption(Frame1, s.caption, false, true);
        place(label, s.left, s.top - 300, 4800, 255);
        // The duration box is 1200 wide; every other control is 3000.
        place(s.control, s.left, s.top, s.control == TxtTempo ? 1200 : 3000, 315);
        auto *icon = new QLabel(Frame1);
        icon->setPixmap(EditorPictures::marker());
        place(icon, s.left - 360, s.top + 30, 255, 255);
        // The marker is stored at EditorControl minus 1, which is the index that markerOf and
        // applyState use.
        m_markers[int(s.id) - 1] = icon;
    }
    place(CmdVoirGroupeTelerupteur, 5520, 3060, 4200, 375);
    place(ImgCmdGroupeTelerupteur, 5160, 3120, 255, 255);
    place(CmdVoirGroupeExtinction, 5520, 3900, 4200, 375);
    place(ImgCmdGroupeExtinction, 5160, 3960, 255, 255);

    CmdOk = new QPushButton(this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    Translation::setTag(CmdOk, EditorText::Ok);
    place(CmdOk, 7320, 8340, 1575, 375);
    CmdAnnuler = new QPushButton(this);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(CmdAnnuler, EditorText::Cancel);
    place(CmdAnnuler, 9000, 8340, 1575, 375);

    // activated fires only on a choice from the drop-down and textEdited only on typing.
    // applyState's own writes therefore do not loop back into the model.
    for (EditorList which : AllLists) {
        QComboBox *box = combo(which);
        connect(box, &QComboBox::activated, this, [this, which](int position) {
            m_editor.chooseEntry(which, position);
            refresh();
        });
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, which](const QString &text) {
            m_editor.typeInList(which, text);
            refresh();
        });
        // Focus events of the lists are watched so that the model hears when a list is entered and
        // when it is left.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }
    connect(TxtTempo, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_editor.typeDuration(text);
        refresh();
    });
    // Only the duration box reports leaving; the keypad text has no focus handling.
    TxtTempo->installEventFilter(this);
    connect(TxtRetourClavier, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_editor.typeKeypadText(text);
        refresh();
    });
    // When no hook is set, the button does nothing.
    connect(CmdVoirGroupeExtinction, &QPushButton::clicked, this, [] {
        if (groupEditorHooks().open)
            groupEditorHooks().open(GroupEditor::Extinction);
    });
    connect(CmdVoirGroupeTelerupteur, &QPushButton::clicked, this, [] {
        if (groupEditorHooks().open)
            groupEditorHooks().open(GroupEditor::Telerupteur);
    });
    connect(CmdOk, &QPushButton::clicked, this, &FrmTorvikEditionCommande::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &FrmTorvikEditionCommande::CmdAnnuler_Click);
}

FrmTorvikEditionCommande::~FrmTorvikEditionCommande() = default;

QComboBox *FrmTorvikEditionCommande::combo(EditorList which) const
{
    return m_combos[int(which)];
}

// None has no marker and gives null; every other control maps to slot control minus 1.
QLabel *FrmTorvikEditionCommande::markerOf(EditorControl control) const
{
    return control == EditorControl::None ? nullptr : m_markers[int(control) - 1];
}

QWidget *FrmTorvikEditionCommande::widgetOf(EditorControl control) const
{
    switch (control) {
    case EditorControl::None: return nullptr;
    case EditorControl::TxtTempo: return TxtTempo;
    case EditorControl::TxtRetourClavier: return TxtRetourClavier;
    case EditorControl::CmbCondition: return CmbCondition;
    case EditorControl::CmbConditionChoix: return CmbConditionChoix;
    case EditorControl::CmbGroupeExtinction: return CmbGroupeExtinction;
    case EditorControl::CmbGroupeTelerupteur: return CmbGroupeTelerupteur;
    }
    return nullptr;
}

// The translation is applied first, then the model opens the input, then its state is shown.
void FrmTorvikEditionCommande::Form_Load(const CommandEditorInput &input)
{
    TraduitForm(this);
    m_editor.open(input);
    refresh();
}

void FrmTorvikEditionCommande::rebuildGroupList(EditorList which, const QStringList &names)
{
    m_editor.rebuildGroupList(which, names);
    refresh();
}

void FrmTorvikEditionCommande::refresh()
{
    // Moving the focus runs the handlers of the control that loses it,
    // which change the state again: show it until it settles.
    if (m_refreshing) {
        m_refreshAgain = true;
        return;
    }
    m_refreshing = true;
    do {
        m_refreshAgain = false;
        applyState();
        // takeFocusRequest gives None when no move is wanted, and widgetOf then returns null.
        if (QWidget *target = widgetOf(m_editor.takeFocusRequest()))
            target->setFocus(Qt::OtherFocusReason);
    } while (m_refreshAgain);
    m_refreshing = false;
}

// Writes the whole model state into the widgets; each widget is written only where it differs, so
// cursor and edit text stay put.
void FrmTorvikEditionCommande::applyState()
{
    const std::optional<CommandKind> kind = m_editor.selectedKind();
    for (CommandKind k : AllKinds) {
        const int i = int(k);
        // Only the selected kind shows its frame; with no kind selected, every frame is hidden.
        frames[i]->setVisible(kind == k);
        pictures[i]->setEnabled(m_editor.kindEnabled(k));
        notAvailable[i]->setVisible(m_editor.notAvailableShown(k));
    }
    for (EditorList which : AllLists) {
        const EditorListState &state = m_editor.list(which);
        QComboBox *box = combo(which);
        // The box's signals are blocked while it is rewritten, so the clearing and refilling raise
        // no handlers.
        const QSignalBlocker block(box);
        // The list is rebuilt only when a text or its item data differs from the model; an
        // identical list is left as it is.
        bool same = box->count() == state.entries.size();
        for (int at = 0; same && at < state.entries.size(); ++at)
            same = box->itemText(at) == state.entries[at].text && box->itemData(at).toInt() == state.entries[at].itemData;
        if (!same) {
            box->clear();
            for (const ListEntry &entry : state.entries)
                box->addItem(entry.text, entry.itemData);
        }
        // A negative selection leaves the current index unchanged.
        if (state.selected >= 0)
            box->setCurrentIndex(state.selected);
        if (box->currentText() != state.editText)
            box->setEditText(state.editText);
        box->setEnabled(state.enabled);
    }
    if (TxtTempo->text() != m_editor.durationText()) {
        // The cursor is kept where the user had it, clamped to the new length: a cursor at 3 with
        // new text "12" ends at 2.
        const int cursor = TxtTempo->cursorPosition();
        TxtTempo->setText(m_editor.durationText());
        TxtTempo->setCursorPosition(qMin(cursor, int(m_editor.durationText().size())));
    }
    TxtTempo->setEnabled(m_editor.durationEnabled());
    if (TxtRetourClavier->text() != m_editor.keypadText())
        TxtRetourClavier->setText(m_editor.keypadText());
    TxtRetourClavier->setEnabled(m_editor.keypadEnabled());
    // Each parameter's marker shows while the model enables its control.
    for (int c = 1; c <= 6; ++c)
        m_markers[c - 1]->setVisible(m_editor.controlEnabled(EditorControl(c)));
    // At most one group button is enabled, and its marker shows with it.
    const GroupEditor group = m_editor.groupEditorEnabled();
    CmdVoirGroupeExtinction->setEnabled(group == GroupEditor::Extinction);
    ImgCmdGroupeExtinction->setVisible(group == GroupEditor::Extinction);
    CmdVoirGroupeTelerupteur->setEnabled(group == GroupEditor::Telerupteur);
    ImgCmdGroupeTelerupteur->setVisible(group == GroupEditor::Telerupteur);
}

bool FrmTorvikEditionCommande::eventFilter(QObject *watched, QEvent *event)
{
    const bool in = event->type() == QEvent::FocusIn;
    const bool out = event->type() == QEvent::FocusOut;
    if (in || out) {
        const auto *focus = static_cast<QFocusEvent *>(event);
        // Opening a list's drop-down moves the focus into it for a while.
        if (focus->reason() == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        if (watched == TxtTempo && out) {
            m_editor.leaveDuration();
            refresh();
        }
        // Only the list whose box received the event is told of it; focus events on the line edits
        // match no box and pass through.
        for (EditorList which : AllLists) {
            QComboBox *box = combo(which);
            if (watched != box)
                continue;
            if (in)
                m_editor.focusList(which);
            else
                m_editor.leaveList(which);
            refresh();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTorvikEditionCommande::CmdOk_Click()
{
    // confirm may lead the handback to delete the window, so the guard is checked before the
    // window is touched again.
    const QPointer<FrmTorvikEditionCommande> self(this);
    const bool done = m_editor.confirm(m_handback);
    if (!self)
        return;
    // A refused confirm leaves the window open and shows the model's updated state.
    if (done)
        unload();
    else
        refresh();
}

// Cancel always reports to the handback and closes, whatever the state.
void FrmTorvikEditionCommande::CmdAnnuler_Click()
{
    m_editor.cancel(m_handback);
    unload();
}

void FrmTorvikEditionCommande::unload()
{
    // The flag tells closeEvent that this close was not made with the close box.
    m_closingByCode = true;
    close();
}

void FrmTorvikEditionCommande::closeEvent(QCloseEvent *event)
{
    // Only a close not made by code (close box or Esc) is reported as closedByCloseBox.
    if (!m_closingByCode)
        m_editor.closedByCloseBox(m_handback);
    event->accept();
    // The cleanup below runs once even if closeEvent is called again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The pointer is cleared only if it still names this window; a newer window stays loaded.
    if (loadedEditor() == this)
        loadedEditor() = nullptr;
    if (groupEditorHooks().unloading)
        groupEditorHooks().unloading(*this);
}

// Esc goes through close(), so closeEvent reports it like the close box instead of QDialog just
// hiding the window.
void FrmTorvikEditionCommande::reject()
{
    close();
}
