/*
 * Runs the bus scan against a Display. scan() takes the gate and records its count, sends scan
 * step 0, and reads the module type at each address from 0 to 40. It then sends step 1, reads the
 * eight QEL states, and lists those that are present before it releases the gate. Any ComNok ends
 * in linkFailure and LinkFailed with the gate still held, and run() turns a thrown error into a
 * report. releaseGate() hands the gate back only while AccesRS485Count still equals the count that
 * was recorded.
 */
#include "torvik/transfer/busscan.h"

#include "common/apperror.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "link/accesrs485.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/bustestmessages.h"

#include <QList>

namespace {

// A read whose answer is shorter than the bytes it takes raises an
// invalid-call error in the builder: for the scan that module did not
// answer, as when the transport gave up.
template<typename Call>
QString guardedRead(Call &&call)
{
    try {
        return call();
    } catch (const AppError &e) {
        // Only the invalid-call error counts as silence, and every other AppError goes on to
        // run().
        if (e.number() == ErrorNumber::InvalidProcedureCall)
            return LinkResult::ComNok;
        throw;
    }
}

struct QelModuleState
{
    int Numero = 0;
    QString Nom;
    int Present = 0;
    int Octet18 = 0;
    QString EtatsRelais;
};

} // namespace

BusScan::BusScan(Display &display, FrameSender &sender, Gate gate)
    : m_display(display), m_sender(sender), m_gate(gate ? std::move(gate) : Gate(&AccesRS485))
{
}

int BusScan::typeMessage(int typeCode)
{
    switch (typeCode) {
    // Codes 2 and 4 are both listed as keypad modules. Any other code gives 0, and the module is
    // not listed.
    case 2:
    case 4:
        return BusTestMessages::KeypadModule;
    case 3:
        return BusTestMessages::QelModule;
    case 6:
        return BusTestMessages::ZefModule;
    default:
        return 0;
    }
}

QString BusScan::line(const QString &typeText, int number)
{
    // A text longer than the column is followed by the number directly.
    return typeText.leftJustified(TypeColumnWidth, QLatin1Char(' ')) + QString::number(number);
}

void BusScan::releaseGate()
{
    if (!m_holdsGate)
        return;
    m_holdsGate = false;
    if (AccesRS485Count() != m_gateCount)
        return; // taken since by a test or a transfer: theirs to release
    m_gate(0);
}

void BusScan::linkFailure(int titleNumber)
{
    m_display.scanEnded();
    Prompter::show(TexteTraduction(BusTestMessages::ControllerSilent), TexteTraduction(titleNumber),
                   Prompter::Ok, Prompter::Icon::Warning);
}

BusScan::Outcome BusScan::run()
{
    try {
        return scan();
    } catch (const AppError &e) {
        // scanEnded comes before the report, as Display requires. The gate stays held for
        // releaseGate.
        m_display.scanEnded();
        ErrorTrap::report({ErrorTrap::Style::Plain, QStringLiteral("FrmDevices"), QStringLiteral("CmdActualiser_Click")}, e);
    } catch (const std::exception &e) {
        m_display.scanEnded();
        ErrorTrap::report({ErrorTrap::Style::Plain, QStringLiteral("FrmDevices"), QStringLiteral("CmdActualiser_Click")}, e);
    }
    return Outcome::Error;
}

BusScan::Outcome BusScan::scan()
{
    m_display.clearLines();
    m_display.setProgress(0);

    // The scan goes on whatever the gate answers: a silent controller then
    // fails the first scan step.
    m_holdsGate = true;
    m_gate(1);
    // The count is read after the take, so releaseGate can see whether anything took or released
    // the gate since.
    m_gateCount = AccesRS485Count();

    LienPrgRS485 link(m_sender);
    Variables::RetourCom = link.Ecrire_ScanBus(0);
    if (Variables::RetourCom == LinkResult::ComNok) {
        linkFailure(BusTestMessages::ScanFirstStepFailedTitle);
        return Outcome::LinkFailed;
    }

    for (int address = 0; address <= LastAddress; ++address) {
        int type = 0;
        int number = 0;
        // guardedRead turns a short answer into ComNok, so it ends the scan like a transport
        // failure.
        Variables::RetourCom = guardedRead([&] { return link.Lire_TypeModule(address, type, number); });
        if (Variables::RetourCom == LinkResult::ComNok) {
            linkFailure(BusTestMessages::Attention);
            return Outcome::LinkFailed;
        }
        // Type 0 is skipped. A nonzero type that is not listed still lets events run.
        if (type != 0) {
            if (const int message = typeMessage(type))
                m_display.addLine(line(TexteTraduction(message), number));
            m_display.letEventsRun();
        }
        // The percentage runs from 0 to 100 over the 41 addresses: address 20 gives 50, and
        // address 40 gives 100.
        m_display.setProgress(address * 100 / LastAddress);
    }

    m_display.setProgress(0);
    Variables::RetourCom = link.Ecrire_ScanBus(1);
    if (Variables::RetourCom == LinkResult::ComNok) {
        linkFailure(BusTestMessages::Attention);
        return Outcome::LinkFailed;
    }

    const QString qelText = TexteTraduction(BusTestMessages::QelModule);
    QList<QelModuleState> modules;
    // All eight states are read before any is listed, so a failure on any module lists none of
    // them.
    for (int index = 0; index < QelModules; ++index) {
        QelModuleState module;
        Variables::RetourCom = guardedRead([&] {
            return link.Lire_EtatQel(index, module.Nom, module.Present, module.Octet18, module.EtatsRelais);
        });
        module.Numero = index + 1;
        if (Variables::RetourCom == LinkResult::ComNok) {
            linkFailure(BusTestMessages::Attention);
            return Outcome::LinkFailed;
        }
        modules.append(module);
        // Integer division leaves the last read at 87, and the 100 is set after the loop.
        m_display.setProgress(index * 100 / QelModules);
    }
    m_display.setProgress(100);

    for (const QelModuleState &module : modules) {
        if (module.Present != 0) {
            m_display.addLine(line(qelText, module.Numero));
            m_display.letEventsRun();
        }
    }

    // The flag is cleared before the release, so a later releaseGate does nothing.
    m_holdsGate = false;
    m_gate(0);
    m_display.scanEnded();
    return Outcome::Complete;
}
