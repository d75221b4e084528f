/*
 * Builds the bus scan window and serves as the display that m_scan writes to: the private Display
 * overrides clear and fill the list, move the progress bar, pump window events and report the end
 * of a scan. The constructor only lays out, translates and empties the widgets, so no scan runs
 * until the refresh button is pressed. Because a scan lets window events run, a second click or a
 * close can arrive while run() is still on the stack; m_scanning and m_closeAsked hold them back
 * until run() returns. releaseGate is called on an accepted close and again in the destructor.
 */
#include "torvik/transfer/forms/frmdevices.h"
#include "common/forms/closewithframe.h"

#include "common/conversions.h"
#include "common/errortrap.h"
#include "common/forms/traduitform.h"
#include "common/translation.h"
#include "common/forms/windowplacement.h"
#include "common/waitpointer.h"
#include "torvik/transfer/bustestmessages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString Module = QStringLiteral("FrmDevices");
} // namespace

// The window itself is handed to m_scan as its display, and the gate is moved into m_scan.
FrmDevices::FrmDevices(FrameSender &sender, BusScan::Gate gate, QWidget *parent)
    : QWidget(parent), m_scan(*this, sender, std::move(gate))
{
    setObjectName(Module);
    setWindowTitle(QStringLiteral("Eléments connectés au bus RS-485"));
    Translation::setTag(this, BusTestMessages::ScanCaption);
    Conversions::markAsForm(this);

    auto *frame = new QGroupBox(this);
    Translation::setTag(frame, BusTestMessages::ScanFrame);
    // The list font is fixed-pitch so that every character of a list line has the same width; the
    // TypeWriter hint lets font matching fall back to another monospace face when Courier is
    // missing.
    QFont fixed(QStringLiteral("Courier"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    fixed.setPointSizeF(9.75);
    auto *headings = new QHBoxLayout;
    auto *types = new QLabel(QStringLiteral("Types d'éléments"), frame);
    auto *address = new QLabel(QStringLiteral("Adresse"), frame);
    auto *name = new QLabel(QStringLiteral("Nom"), frame);
    Translation::setTag(types, BusTestMessages::ScanHeadingTypes);
    Translation::setTag(address, BusTestMessages::ScanHeadingAddress);
    Translation::setTag(name, BusTestMessages::ScanHeadingName);
    // "Adresse" stands where character 36 of a list line begins.
    const int column = QFontMetrics(fixed).horizontalAdvance(QString(BusScan::TypeColumnWidth, QLatin1Char(' ')));
    // A fixed width rather than a minimum stops the layout from widening the label, so the address
    // heading stays over the list's address column as long as the list keeps this font.
    types->setFixedWidth(column);
    headings->addWidget(types);
    headings->addWidget(address);
    // The gap before the name heading is a fixed 40 pixels and is not measured from the font.
    headings->addSpacing(40);
    headings->addWidget(name);
    headings->addStretch();
    LstDevices = new QListWidget(frame);
    LstDevices->setObjectName(QStringLiteral("LstDevices"));
    LstDevices->setFont(fixed);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(headings);
    frameLayout->addWidget(LstDevices);

    auto *barLabel = new QLabel(QStringLiteral("Analyse du bus"), this);
    Translation::setTag(barLabel, BusTestMessages::ScanProgressLabel);
    AnalyseBar = new QProgressBar(this);
    AnalyseBar->setObjectName(QStringLiteral("AnalyseBar"));
    // With a 0..100 range, setProgress can pass a percentage straight through: 50 fills half the
    // bar.
    AnalyseBar->setRange(0, 100);
    CmdActualiser = new QPushButton(QStringLiteral("Actualiser"), this);
    CmdActualiser->setObjectName(QStringLiteral("CmdActualiser"));
    Translation::setTag(CmdActualiser, BusTestMessages::ScanButton);
    CmdFermer = new QPushButton(QStringLiteral("Fermer"), this);
    CmdFermer->setObjectName(QStringLiteral("CmdFermer"));
    Translation::setTag(CmdFermer, BusTestMessages::Close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdActualiser);
    buttons->addWidget(CmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(barLabel);
    layout->addWidget(AnalyseBar);
    layout->addLayout(buttons);

    connect(CmdActualiser, &QPushButton::clicked, this, &FrmDevices::CmdActualiser_Click);
    connect(CmdFermer, &QPushButton::clicked, this, &FrmDevices::CmdFermer_Click);

    // The load steps run inside ErrorTrap::guard under the name Form_Load, with the wait pointer
    // shown around translation and the reset of the list and bar.
    ErrorTrap::guard({ErrorTrap::Style::Plain, Module, QStringLiteral("Form_Load")}, [this] {
        WaitPointer::show();
        TraduitForm(this);
        LstDevices->clear();
        AnalyseBar->setValue(0);
        WaitPointer::restoreNormal();
    });
    // The size is set first and then frozen, so the user cannot resize the window.
    resize(twips(7200), twips(5400));
    setFixedSize(size());
    centreOnScreen(this);
}

FrmDevices::~FrmDevices()
{
    m_scan.releaseGate();
}

// Runs one synchronous scan. The re-entry check stops a click delivered by the events the scan
// pumps from starting a nested scan. The wait pointer and the button are restored in scanEnded,
// not here.
void FrmDevices::CmdActualiser_Click()
{
    if (m_scanning)
        return;
    QPointer<FrmDevices> self(this);
    m_scanning = true;
    CmdActualiser->setEnabled(false);
    WaitPointer::show();
    m_scan.run();
    // The window may have been destroyed while events ran inside run(); if so, no member may be
    // touched.
    if (!self)
        return;
    m_scanning = false;
    // A close that closeEvent refused during the scan goes through now, because m_scanning is
    // false.
    if (m_closeAsked)
        closeWithFrame(this);
}

void FrmDevices::CmdFermer_Click()
{
    closeWithFrame(this);
}

void FrmDevices::closeEvent(QCloseEvent *event)
{
    // The scan lets window events run: the window stays until it ends.
    if (m_scanning) {
        m_closeAsked = true;
        event->ignore();
        return;
    }
    // The gate is released only on an accepted close; a refused close keeps it.
    m_scan.releaseGate();
    event->accept();
}

void FrmDevices::clearLines()
{
    LstDevices->clear();
}

void FrmDevices::addLine(const QString &line)
{
    LstDevices->addItem(line);
}

void FrmDevices::setProgress(int percent)
{
    AnalyseBar->setValue(percent);
}

// Pumps pending events so the list and bar repaint during a scan. This is also why clicks and
// close requests can reach the window while run() is still executing.
void FrmDevices::letEventsRun()
{
    QCoreApplication::processEvents();
}

// Clearing m_scanning is left to CmdActualiser_Click, after run() has returned.
void FrmDevices::scanEnded()
{
    WaitPointer::restoreNormal();
    CmdActualiser->setEnabled(true);
}
