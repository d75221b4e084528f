/*
 * Builds the QEL relay test window: one button per module, one frame per relay with an
 * Inactif/Actif radio pair, and painted lines that join the selected module's button to the relay
 * frames. Selecting a module reads its relays through m_test into the radios. A mouse click on a
 * radio writes the whole module's relay states back. Each exchange sets m_exchangeRunning for its
 * duration; this blocks module changes, further exchanges and closes, and a close asked meanwhile
 * is carried out after the exchange. The gate is called with 0 once, on the first accepted close
 * or in the destructor.
 */
#include "torvik/transfer/forms/frmtestrelaishelvan.h"
#include "common/forms/closewithframe.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/forms/windowplacement.h"
#include "link/accesrs485.h"
#include "torvik/transfer/bustestmessages.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace {

const QString Module = QStringLiteral("FrmTestRelaisHelvan");

// Geometry of the window, in pixels.
constexpr int Margin = 12;
constexpr int ButtonWidth = 90;
constexpr int ButtonHeight = 32;
constexpr int FrameLeft = 220;
constexpr int FrameWidth = 240;
constexpr int FrameHeight = 44;
constexpr int RowHeight = 50;
constexpr int VerticalLineX = 180;

} // namespace

// An empty gate falls back to AccesRS485. m_gateHeld starts true because the window takes over a
// gate its opener already holds.
FrmTestRelaisHelvan::FrmTestRelaisHelvan(FrameSender &sender, Gate gate, QWidget *parent)
    : QWidget(parent), m_test(sender), m_gate(gate ? std::move(gate) : Gate(&AccesRS485))
{
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Test des relais de Helvan"));
    Translation::setTag(this, BusTestMessages::RelayTestCaption);
    Conversions::markAsForm(this);

    for (int i = 0; i < QelRelayTest::Modules; ++i) {
        auto *button = new QPushButton(QStringLiteral("QEL %1").arg(i + 1), this);
        button->setObjectName(QStringLiteral("CmdQelTestRelais%1").arg(i));
        // Each button is centred on row i: (44 - 32) / 2 = 6, so module 2 (i = 1) sits at y = 12 +
        // 50 + 6 = 68.
        button->setGeometry(Margin, Margin + i * RowHeight + (FrameHeight - ButtonHeight) / 2, ButtonWidth,
                            ButtonHeight);
        // The module index is captured by value, so every button passes its own index.
        connect(button, &QPushButton::clicked, this, [this, i] { CmdQelTestRelais_Click(i); });
        CmdQelTestRelais.append(button);
    }
    QList<QRadioButton *> inactive;
    QList<QRadioButton *> active;
    for (int r = 0; r < QelRelayTest::Relays; ++r) {
        auto *frame = new QGroupBox(QStringLiteral("Relais %1").arg(r + 1), this);
        frame->setObjectName(QStringLiteral("Frame5_%1").arg(r));
        frame->setGeometry(FrameLeft, Margin + r * RowHeight, FrameWidth, FrameHeight);
        Translation::setTag(frame, BusTestMessages::RelayFrameFirst + r);
        auto *off = new QRadioButton(QStringLiteral("Inactif"), frame);
        auto *on = new QRadioButton(QStringLiteral("Actif"), frame);
        off->setObjectName(QStringLiteral("OptActivite%1").arg(r));
        on->setObjectName(QStringLiteral("OptActivite%1").arg(r + QelRelayTest::Relays));
        Translation::setTag(off, BusTestMessages::RelayInactive);
        Translation::setTag(on, BusTestMessages::RelayActive);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(8, 0, 8, 0);
        row->addWidget(off);
        row->addWidget(on);
        Frame5.append(frame);
        inactive.append(off);
        active.append(on);
    }
    // Inactive radios come first and active radios follow, so index r and r + Relays form the pair
    // for relay r + 1. The object names follow the same numbering.
    OptActivite = inactive + active;
    for (QRadioButton *option : std::as_const(OptActivite)) {
        // The filter tells a mouse press apart from the setChecked calls made by MAJ_EtatQel and
        // OptActivite_Click; only a press arms the write in OptActivite_Click.
        option->installEventFilter(this);
        connect(option, &QRadioButton::clicked, this, &FrmTestRelaisHelvan::OptActivite_Click);
    }
    CmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    CmdFermer->setObjectName(QStringLiteral("CmdFermer"));
    Translation::setTag(CmdFermer, BusTestMessages::Close);
    // With 8 relays, bottom is 12 + 8 × 50 = 412, Fermer sits at y 420, and the window is 472 ×
    // 464 pixels.
    const int bottom = Margin + QelRelayTest::Relays * RowHeight;
    CmdFermer->setGeometry(FrameLeft + FrameWidth - 110, bottom + 8, 110, ButtonHeight);
    setFixedSize(FrameLeft + FrameWidth + Margin, bottom + 8 + ButtonHeight + Margin);
    connect(CmdFermer, &QPushButton::clicked, this, &FrmTestRelaisHelvan::CmdFermer_Click);

    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("Form_Load")}, [this] {
        TraduitForm(this);
        // Cleared so that nothing checked during load is written to the bus; selectModule(0) then
        // reads the first module at once.
        m_clicUtilisateur = false;
        selectModule(0);
    });
    centreOnScreen(this);
}

FrmTestRelaisHelvan::~FrmTestRelaisHelvan()
{
    releaseGate();
}

void FrmTestRelaisHelvan::releaseGate()
{
    // The gate is called at most once per window; its bool result is not used.
    if (!m_gateHeld)
        return;
    m_gateHeld = false;
    m_gate(0);
}

void FrmTestRelaisHelvan::selectModule(int index)
{
    const QPushButton *button = CmdQelTestRelais.at(index);
    // The vertical centre of the chosen button, for example 12 + 6 + 16 = 34 for module 0.
    // paintEvent draws Line3 at this height.
    m_line3Y = button->y() + button->height() / 2;
    update();
    m_indexQelEnCours = index;
    MAJ_EtatQel();
}

void FrmTestRelaisHelvan::CmdQelTestRelais_Click(int index)
{
    // Ignored while an exchange runs, because the events pumped during the exchange can deliver
    // this click.
    if (m_exchangeRunning)
        return;
    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("CmdQelTestRelais_Click")},
                     [&] { selectModule(index); });
}

void FrmTestRelaisHelvan::MAJ_EtatQel()
{
    if (m_exchangeRunning)
        return;
    QPointer<FrmTestRelaisHelvan> self(this);
    QString states;
    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("MAJ_EtatQel")}, [&] {
        // QScopedValueRollback restores m_exchangeRunning when the scope ends, including when
        // read() leaves by an exception.
        const QScopedValueRollback exchange(m_exchangeRunning, true);
        states = m_test.read(m_indexQelEnCours);
    });
    if (!self)
        return;
    for (int r = 0; r < QelRelayTest::Relays; ++r) {
        // A '1' at position r means active; any other character, or a string shorter than the
        // relay count, means inactive. For example, "10" turns relay 1 on and relays 2 to 8 off.
        const bool on = r < states.size() && states.at(r) == QLatin1Char('1');
        OptActivite[r + QelRelayTest::Relays]->setChecked(on);
        OptActivite[r]->setChecked(!on);
    }
    if (m_closeAsked)
        closeWithFrame(this);
}

void FrmTestRelaisHelvan::OptActivite_Click()
{
    if (!m_clicUtilisateur)
        return;
    // The arming is used up even when the exchange check below discards the click.
    m_clicUtilisateur = false;
    if (m_exchangeRunning)
        return;
    QString states;
    // The states are rebuilt from the inactive radios, one character per relay. Clicking Actif on
    // relay 3 of an all-off module gives "00100000".
    for (int r = 0; r < QelRelayTest::Relays; ++r) {
        const bool off = OptActivite[r]->isChecked();
        states += off ? QLatin1Char('0') : QLatin1Char('1');
        OptActivite[r + QelRelayTest::Relays]->setChecked(!off);
    }
    QPointer<FrmTestRelaisHelvan> self(this);
    {
        const QScopedValueRollback exchange(m_exchangeRunning, true);
        // No read follows the write, so the radios show what was sent.
        m_test.write(m_indexQelEnCours, states);
    }
    if (self && m_closeAsked)
        closeWithFrame(this);
}

void FrmTestRelaisHelvan::CmdFermer_Click()
{
    closeWithFrame(this);
}

bool FrmTestRelaisHelvan::eventFilter(QObject *watched, QEvent *event)
{
    // Only presses on one of the radios arm the flag; every event still goes on to the base
    // filter.
    if (event->type() == QEvent::MouseButtonPress && OptActivite.contains(qobject_cast<QRadioButton *>(watched)))
        m_clicUtilisateur = true;
    return QWidget::eventFilter(watched, event);
}

void FrmTestRelaisHelvan::closeEvent(QCloseEvent *event)
{
    // An exchange waiting on the bus runs events: the window closes when it
    // returns.
    if (m_exchangeRunning) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    // The gate is released only on an accepted close.
    releaseGate();
    event->accept();
}

void FrmTestRelaisHelvan::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(QPen(QColor(0x00, 0x00, 0xC0), 3));
    // Row centres run from 12 + 22 = 34 for the first relay to 12 + 7 × 50 + 22 = 384 for the
    // last. The vertical line at x 180 spans them, with a stub from each row to the frame edge at
    // x 220.
    const int firstY = Margin + FrameHeight / 2;
    const int lastY = Margin + (QelRelayTest::Relays - 1) * RowHeight + FrameHeight / 2;
    painter.drawLine(VerticalLineX, firstY, VerticalLineX, lastY); // Line2(8)
    for (int r = 0; r < QelRelayTest::Relays; ++r) {                 // Line2(0..7)
        const int y = Margin + r * RowHeight + FrameHeight / 2;
        painter.drawLine(VerticalLineX, y, FrameLeft, y);
    }
    // Line3 runs from the right edge of the buttons (12 + 90 = 102) to the vertical line.
    painter.drawLine(Margin + ButtonWidth, m_line3Y, VerticalLineX, m_line3Y); // Line3
}
