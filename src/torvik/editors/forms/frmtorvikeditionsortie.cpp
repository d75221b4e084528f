/*
 * Builds the relay selection window: one button per QEL module on the left and a check list of the
 * chosen module's relays on the right. The RelaySelection model m_selection holds the ticks.
 * showModule writes them into the list and readTicks reads them back. leaveList memorises the
 * selection only when the list loses focus, a module button is pressed or OK is pressed. OK passes
 * the result to the handback and closes; Cancel only closes.
 */
#include "torvik/editors/forms/frmtorvikeditionsortie.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/forms/checklistrows.h"
#include "common/forms/textfit.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/editors/editortexts.h"
#include "torvik/editors/forms/editorpictures.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

namespace {


// Errors raised in a guarded handler are reported under this form's name and the given routine
// name.
ErrorTrap::Where trap(const char *routine)
{
    return {ErrorTrap::Style::Plain, QStringLiteral("FrmTorvikEditionSortie"), QLatin1String(routine)};
}

QLabel *heading(QWidget *parent, int number)
{
    auto *label = new QLabel(parent);
    Translation::setTag(label, number);
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

FrmTorvikEditionSortie *FrmTorvikEditionSortie::openWindow(QWidget *parent, const RelaySelectionInput &input,
                                                       EditorHandback *handback)
{
    auto *form = new FrmTorvikEditionSortie(parent, handback);
    form->Form_Load(input);
    centreOnScreen(form);
    form->show();
    return form;
}

FrmTorvikEditionSortie::FrmTorvikEditionSortie(QWidget *parent, EditorHandback *handback)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , LstSortie(new QListWidget(this))
    , CmdToutSelectionner(new QPushButton(this))
    , CmdToutDeselectionner(new QPushButton(this))
    , CmdOk(new QPushButton(this))
    , CmdAnnuler(new QPushButton(this))
    , m_handback(handback)
{
    setObjectName(QStringLiteral("FrmTorvikEditionSortie"));
    // Each close deletes the window, so every opening builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    Conversions::markAsForm(this);
    Translation::setTag(this, EditorText::RelaySelectionCaption);
    setFixedSize(twips(4770), twips(5370));

    place(heading(this, EditorText::QelHeading), 120, 120, 1815, 255);
    // Module m's button is placed at top 480 + m × 480, so m = 2 gives 1440. Its image sits 60
    // higher and is 480 tall, which centres it on the button.
    for (int m = 0; m < RelaySelection::Modules; ++m) {
        CmdQEL[m] = new QPushButton(QStringLiteral("QEL %1").arg(m + 1), this);
        CmdQEL[m]->setObjectName(QStringLiteral("CmdQEL%1").arg(m));
        CmdQEL[m]->setAutoFillBackground(true);
        place(CmdQEL[m], 120, 480 + m * 480, 1815, 375);
        ImgQel[m] = new QLabel(this);
        ImgQel[m]->setObjectName(QStringLiteral("ImgQel%1").arg(m));
        ImgQel[m]->setScaledContents(true);
        ImgQel[m]->setPixmap(EditorPictures::qelModule());
        place(ImgQel[m], 2040, 420 + m * 480, 480, 480);
        connect(CmdQEL[m], &QPushButton::clicked, this, [this, m] { CmdQEL_Click(m); });
    }
    place(heading(this, EditorText::RelayHeading), 2880, 120, 1695, 255);
    LstSortie->setObjectName(QStringLiteral("LstSortie"));
    place(LstSortie, 2880, 480, 1695, 1860);
    // Mouse presses are caught on the viewport, where they arrive; focus changes are caught on the
    // list itself.
    LstSortie->viewport()->installEventFilter(this);
    LstSortie->installEventFilter(this);
    giveCheckBoxesRoom(LstSortie);
    CmdToutSelectionner->setObjectName(QStringLiteral("CmdToutSelectionner"));
    Translation::setTag(CmdToutSelectionner, EditorText::SelectAll);
    place(CmdToutSelectionner, 2880, 2460, 1695, 375);
    CmdToutDeselectionner->setObjectName(QStringLiteral("CmdToutDeselectionner"));
    Translation::setTag(CmdToutDeselectionner, EditorText::SelectNone);
    place(CmdToutDeselectionner, 2880, 2940, 1695, 375);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    Translation::setTag(CmdOk, EditorText::Ok);
    place(CmdOk, 1440, 4800, 1575, 375);
    CmdAnnuler->setObjectName(QStringLiteral("CmdAnnuler"));
    Translation::setTag(CmdAnnuler, EditorText::Cancel);
    place(CmdAnnuler, 3060, 4800, 1575, 375);

    // A check box click can raise both signals; LstSortie_Click clears ClicUtilisateur on the
    // first, so userClicked runs once per press.
    connect(LstSortie, &QListWidget::itemChanged, this, [this] { LstSortie_Click(); });
    connect(LstSortie, &QListWidget::itemClicked, this, [this] { LstSortie_Click(); });
    connect(CmdToutSelectionner, &QPushButton::clicked, this, [this] {
        m_selection.selectAll();
        showModule();
    });
    connect(CmdToutDeselectionner, &QPushButton::clicked, this, [this] {
        m_selection.selectNone();
        showModule();
    });
    connect(CmdOk, &QPushButton::clicked, this, &FrmTorvikEditionSortie::CmdOk_Click);
    connect(CmdAnnuler, &QPushButton::clicked, this, &QWidget::close);
}

FrmTorvikEditionSortie::~FrmTorvikEditionSortie() = default;

void FrmTorvikEditionSortie::Form_Load(const RelaySelectionInput &input)
{
    TraduitForm(this);
    // Cleared before module 0 is shown, so no stale press counts as a click.
    ClicUtilisateur = false;
    m_selection.open(Variables::CheminFichierClient, input);
    // Showing module 0 also fills the list, and the sizing below needs the filled list.
    CmdQEL_Click(0);
    fitRelayList();
    // The module image shows only for modules that had a relay when the window opened.
    for (int m = 0; m < RelaySelection::Modules; ++m)
        ImgQel[m]->setVisible(m_selection.hadRelayAtOpening(m));
    CmdToutSelectionner->setEnabled(!m_selection.singleRelay());
}

void FrmTorvikEditionSortie::showModule()
{
    // m_filling stops the itemChanged raised by setCheckState from being taken as a user click.
    m_filling = true;
    const int module = m_selection.module();
    // The items are created only when the count is wrong, normally on the first fill; later fills
    // only rewrite text and ticks.
    if (LstSortie->count() != RelaySelection::RelaysPerModule) {
        LstSortie->clear();
        for (int r = 0; r < RelaySelection::RelaysPerModule; ++r) {
            auto *item = new QListWidgetItem(LstSortie);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        }
    }
    for (int r = 0; r < RelaySelection::RelaysPerModule; ++r) {
        QListWidgetItem *item = LstSortie->item(r);
        item->setText(m_selection.relayName(module, r));
        item->setCheckState(m_selection.ticks()[r] ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void FrmTorvikEditionSortie::fitRelayList()
{
    // Every relay of a module in view, and the longest name of any module
    // whole, without scroll bars.
    const QFontMetrics metrics(LstSortie->font());
    int longestShown = 0, longest = 0;
    for (int m = 0; m < RelaySelection::Modules; ++m) {
        for (int r = 0; r < RelaySelection::RelaysPerModule; ++r) {
            const int width = metrics.horizontalAdvance(m_selection.relayName(m, r));
            longest = qMax(longest, width);
            if (m == m_selection.module())
                longestShown = qMax(longestShown, width);
        }
    }
    const int frame = 2 * LstSortie->frameWidth();
    // sizeHintForColumn covers the check box and the longest name shown, so the shown name's width
    // is swapped for the longest of any module. For example, a hint of 140 with 80 shown and 110
    // longest gives 170 plus the frame.
    const QSize needed(LstSortie->sizeHintForColumn(0) - longestShown + longest + frame,
                       LstSortie->sizeHintForRow(0) * RelaySelection::RelaysPerModule + frame);
    TextFit::growBy(LstSortie, needed - LstSortie->size());
}

void FrmTorvikEditionSortie::readTicks()
{
    // Bounded by both counts, so a list shorter than RelaysPerModule is read only as far as it
    // goes.
    for (int r = 0; r < LstSortie->count() && r < RelaySelection::RelaysPerModule; ++r)
        m_selection.setTick(r, LstSortie->item(r)->checkState() == Qt::Checked);
}

void FrmTorvikEditionSortie::CmdQEL_Click(int index)
{
    ErrorTrap::guard(trap("CmdQEL_Click"), [&] {
        // The ticks of the module being left are stored before the switch.
        leaveList();
        m_selection.showModule(index);
        for (int m = 0; m < RelaySelection::Modules; ++m) {
            // Each button is reset to the application palette; only the chosen one is painted
            // cyan.
            QPalette palette = QApplication::palette(CmdQEL[m]);
            if (m == index)
                palette.setColor(QPalette::Button, QColor(0, 255, 255));
            CmdQEL[m]->setPalette(palette);
        }
        showModule();
    });
}

void FrmTorvikEditionSortie::LstSortie_Click()
{
    if (m_filling)
        return;
    ErrorTrap::guard(trap("LstSortie_Click"), [&] {
        readTicks();
        // Ticks are read on every change, but userClicked runs only after a mouse press in the
        // list.
        if (!ClicUtilisateur)
            return;
        ClicUtilisateur = false;
        // The pressed row is used because a press on a check box does not move the current row; a
        // press outside any entry gives -1, so the current row is used instead.
        m_selection.userClicked(m_pressedRow >= 0 ? m_pressedRow : LstSortie->currentRow());
        showModule();
    });
}

bool FrmTorvikEditionSortie::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LstSortie->viewport() && event->type() == QEvent::MouseButtonPress) {
        ClicUtilisateur = m_listHasFocus = true; // a press also gives the list the focus
        // A press on a check box does not move the current entry: remember
        // which entry the installer clicked.
        m_pressedRow = LstSortie->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()).row();
    }
    if (watched == LstSortie && event->type() == QEvent::FocusIn)
        m_listHasFocus = true;
    if (watched == LstSortie && event->type() == QEvent::FocusOut)
        leaveList();
    return QDialog::eventFilter(watched, event);
}

void FrmTorvikEditionSortie::leaveList()
{
    // The ticks are stored when the list is left, not while it is browsed:
    // showing another module changes nothing by itself.
    if (!m_listHasFocus)
        return;
    m_listHasFocus = false;
    readTicks();
    m_selection.MemoriseSelection();
}

void FrmTorvikEditionSortie::CmdOk_Click()
{
    // Any ticks still in the list are stored before the result is built.
    leaveList();
    const QPointer<FrmTorvikEditionSortie> self(this);
    {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The wait cursor is restored when the block ends, on every path out of it.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        if (m_handback)
            m_handback->RetourSortie(m_selection.result());
    }
    // The handback may delete the window, so close() is called only while it still exists.
    if (self)
        close();
}
