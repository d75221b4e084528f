/*
 * Base dialog of the naming windows: it sets up the frame, Ok and Annuler, and a column of line
 * edits whose focus and arrow keys pass through its event filter. Each box's edits go to the
 * subclass's boxEdited, and a refused edit is undone. The subclass's navigation() learns which box
 * has the focus and decides where Up and Down lead. Closing marks the window unloaded, and the
 * empty reject keeps Esc from closing it.
 */
#include "torvik/groups/forms/namingwindow.h"

#include "common/conversions.h"
#include "common/translation.h"
#include "common/unloadedforms.h"
#include "common/forms/selectionnetexte.h"
#include "common/forms/transferlock.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/forms/editorpictures.h"
#include "torvik/groups/forms/groupcontrols.h"
#include "torvik/groups/groupsmessages.h"
#include "torvik/groups/namefield.h"
#include "torvik/groups/namingboxes.h"
#include "torvik/structure/forms/frmtorvikstructure.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

NamingWindow::NamingWindow(const QString &name, int captionTag, int widthTwips, int heightTwips)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , CmdOk(new QPushButton(this))
    , CmdAnnuler(new QPushButton(this))
{
    setObjectName(name);
    // Each close deletes the window, so the next opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conversions::markAsForm(this);
    TransferLock::track(this);
    Translation::setTag(this, captionTag);
    setFixedSize(twips(widthTwips), twips(heightTwips));
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    Translation::setTag(CmdOk, GroupText::Ok);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(CmdAnnuler, GroupText::Cancel);
    // With neither button auto-default or default, Enter in a box presses no button.
    for (QPushButton *b : {CmdOk, CmdAnnuler}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(CmdOk, &QPushButton::clicked, this, [this] { CmdOk_Click(); });
    // Annuler only closes; nothing is saved on that path.
    connect(CmdAnnuler, &QPushButton::clicked, this, &QWidget::close);
}

void NamingWindow::showCentred()
{
    centreOnScreen(this);
    show();
}

QLineEdit *NamingWindow::addBox(const QString &name, int i, int left, int top, int width, int height)
{
    auto *box = new QLineEdit(this);
    // The index goes into the object name, e.g. TxtNomRelais3 for box 3.
    box->setObjectName(name + QString::number(i));
    box->setMaxLength(NameField::Length);
    place(box, left, top, width, height);
    // Lets eventFilter see this box's focus and key events.
    box->installEventFilter(this);
    // textEdited fires only on user edits, never on setText, so refilling the boxes does not call
    // boxEdited again.
    connect(box, &QLineEdit::textEdited, this, [this, i, box](const QString &text) {
        if (!boxEdited(i, text))
            box->undo();
    });
    // Boxes are added in order 0, 1, 2 and so on, so index i in m_boxes is box i, which
    // eventFilter and navigation rely on.
    m_boxes.insert(i, box);
    return box;
}

void NamingWindow::closeStructureWindow()
{
    FrmTorvikStructure *structure = FrmTorvikStructure::instance();
    // Skips a structure window already marked unloaded but not yet deleted.
    if (structure && !UnloadedForms::isUnloaded(structure))
        structure->unloadByProgram();
}

QFrame *NamingWindow::stroke(int x1, int y1, int x2, int y2)
{
    QFrame *line = GroupControls::stroke(this);
    GroupControls::placeStroke(line, x1, y1, x2, y2);
    return line;
}

bool NamingWindow::event(QEvent *event)
{
    // Each activation moves the focus to the first box, when there is one.
    if (event->type() == QEvent::WindowActivate && !m_boxes.isEmpty())
        m_boxes.first()->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(event);
}

bool NamingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // indexOf gives -1 for any watched object that is not a box, so those events fall through
    // untouched.
    const int i = m_boxes.indexOf(watched);
    if (i >= 0 && event->type() == QEvent::FocusIn) {
        Conversions::SelectionneTexte(m_boxes[i]);
        navigation().gotFocus(i);
    } else if (i >= 0 && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is removed so keypad arrows count as plain arrows; a negative target
        // means the key is not a move.
        const int target = navigation().arrowTarget(key->key(), key->modifiers() & ~Qt::KeypadModifier);
        if (target >= 0) {
            m_boxes[target]->setFocus(Qt::TabFocusReason);
            // Consuming the key keeps the box from handling the arrow itself.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NamingWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The window is marked unloaded before its deletion, so lookups already treat it as gone.
    UnloadedForms::markUnloaded(this); // the next opening makes a new window
}

// Empty on purpose, so Esc neither closes nor cancels the window.
void NamingWindow::reject()
{
}
