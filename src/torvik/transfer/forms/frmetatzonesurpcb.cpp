/*
 * Builds the board terminal test window and serves as the display that m_test drives: one
 * read-only state field per terminal, filled through setTerminalState, and a refresh button that
 * the test enables or disables. A single-shot timer does the polling. Each timeout runs one tick
 * and re-arms the timer for m_periodMs only when the tick ends with Restart, so ticks never
 * overlap. Close requests go through the test: while a tick runs, closeEvent turns the close into
 * requestClose, and the test later calls closeWindow. An accepted close or the destructor calls
 * windowClosing.
 */
#include "torvik/transfer/forms/frmetatzonesurpcb.h"
#include "common/forms/closewithframe.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/forms/windowplacement.h"
#include "torvik/transfer/bustestmessages.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("FrmEtatEntreeGlobal");
} // namespace

FrmEtatZoneSurPCB::FrmEtatZoneSurPCB(FrameSender &sender, TerminalTest::Gate gate, QWidget *parent)
    : QWidget(parent), m_test(*this, sender, std::move(gate))
{
    setObjectName(QStringLiteral("FrmEtatZoneSurPCB"));
    setWindowTitle(QStringLiteral("Test des bornes de Torvik"));
    Translation::setTag(this, BusTestMessages::TerminalTestCaption);
    Conversions::markAsForm(this);

    auto *grid = new QGridLayout;
    QFont bold = font();
    bold.setBold(true);
    QFont boldUnderlined = bold;
    boldUnderlined.setUnderline(true);
    // Row i holds terminal i + 1. setTerminalState relies on this by subtracting 1 from the
    // terminal number.
    for (int i = 0; i < TerminalTest::Terminals; ++i) {
        auto *label = new QLabel(QStringLiteral("Borne"), this);
        label->setObjectName(QStringLiteral("LblEntree%1").arg(i));
        label->setFont(boldUnderlined);
        auto *state = new QLineEdit(this);
        state->setObjectName(QStringLiteral("TxtEtat%1").arg(i));
        state->setReadOnly(true);
        state->setAlignment(Qt::AlignCenter);
        state->setFont(bold);
        state->setStyleSheet(QStringLiteral("background-color: #00FFFF;"));
        grid->addWidget(label, i, 0);
        grid->addWidget(state, i, 1);
        LblEntree.append(label);
        TxtEtat.append(state);
    }
    CmdRafraichiEtatEntree = new QPushButton(QStringLiteral("Rafraîchir l'ensemble des bornes"), this);
    CmdRafraichiEtatEntree->setObjectName(QStringLiteral("CmdRafraichiEtatEntree"));
    Translation::setTag(CmdRafraichiEtatEntree, BusTestMessages::RefreshAllTerminals);
    CmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    CmdFermer->setObjectName(QStringLiteral("CmdFermer"));
    Translation::setTag(CmdFermer, BusTestMessages::Close);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdRafraichiEtatEntree);
    buttons->addWidget(CmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Single-shot, so the next tick is armed by hand only after the previous one has returned; a
    // tick slower than the period cannot queue another.
    TimerActualise = new QTimer(this);
    TimerActualise->setSingleShot(true);
    connect(TimerActualise, &QTimer::timeout, this, &FrmEtatZoneSurPCB::TimerActualise_Timer);
    connect(CmdRafraichiEtatEntree, &QPushButton::clicked, this, &FrmEtatZoneSurPCB::CmdRafraichiEtatEntree_Click);
    connect(CmdFermer, &QPushButton::clicked, this, &FrmEtatZoneSurPCB::CmdFermer_Click);

    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("Form_Load")}, [this] {
        TraduitForm(this);
        // The names are set after TraduitForm, so they replace the "Borne" text on every label.
        for (int i = 0; i < TerminalTest::Terminals; ++i)
            LblEntree[i]->setText(TerminalTest::terminalName(i + 1));
        m_test.loadTexts();
    });
    // The height comes from the size hint; the width is the size hint's width or twips(4800),
    // whichever is larger.
    setFixedSize(sizeHint().expandedTo(QSize(twips(4800), 0)));
    centreOnScreen(this);
    // The first reading comes after FirstTickMs, not after a full period.
    TimerActualise->start(TerminalTest::FirstTickMs);
}

FrmEtatZoneSurPCB::~FrmEtatZoneSurPCB()
{
    m_test.windowClosing();
}

// The new period takes effect at the next re-arm. If the timer is armed, it restarts with
// firstTickMs; while a tick is running the timer is stopped, so only the period changes.
void FrmEtatZoneSurPCB::setTimings(int firstTickMs, int periodMs)
{
    m_periodMs = periodMs;
    if (TimerActualise->isActive())
        TimerActualise->start(firstTickMs);
}

void FrmEtatZoneSurPCB::CmdRafraichiEtatEntree_Click()
{
    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("CmdRafraichiEtatEntree_Click")},
                     [this] { m_test.requestRefresh(); });
}

void FrmEtatZoneSurPCB::CmdFermer_Click()
{
    m_test.requestClose();
}

void FrmEtatZoneSurPCB::TimerActualise_Timer()
{
    TimerActualise->stop();
    QPointer<FrmEtatZoneSurPCB> self(this);
    // tick() may run events, which can destroy the window; the QPointer detects that before any
    // member is used.
    const TerminalTest::TickEnd end = m_test.tick();
    if (!self)
        return;
    // Any TickEnd other than Restart leaves polling stopped until something starts the timer
    // again.
    if (end == TerminalTest::TickEnd::Restart)
        TimerActualise->start(m_periodMs);
}

void FrmEtatZoneSurPCB::closeEvent(QCloseEvent *event)
{
    // A tick waiting on the bus runs events: the close is carried out by
    // the next tick instead.
    if (m_test.tickRunning()) {
        m_test.requestClose();
        event->ignore();
        return;
    }
    // The timer is stopped before windowClosing, so no tick can start on a closing window.
    TimerActualise->stop();
    m_test.windowClosing();
    event->accept();
}

void FrmEtatZoneSurPCB::setTerminalState(int terminal, const QString &text)
{
    // terminal is counted from 1: terminal 1 writes TxtEtat[0].
    TxtEtat[terminal - 1]->setText(text);
}

void FrmEtatZoneSurPCB::setRefreshEnabled(bool enabled)
{
    CmdRafraichiEtatEntree->setEnabled(enabled);
}

// The test calls this from inside a tick. While tickRunning() reports true, closing here would
// only send the request back through closeEvent, so the close is posted through a zero-delay timer
// instead.
void FrmEtatZoneSurPCB::closeWindow()
{
    TimerActualise->stop();
    // Closed once the tick has returned.
    QTimer::singleShot(0, this, [this] { closeWithFrame(this); });
}
