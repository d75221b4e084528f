/*
 * Copies the special-function data of listed ZEF modules between the bus and the customer file, in
 * both directions. Each transfer runs inside ErrorTrap::guard, which reports any error it catches.
 * An answer of NOK instead sets busFailed and leaves the guarded lambda early. Message 232 is
 * shown only when the guard finished without an error and a bus failure was recorded. The progress
 * window is advanced by fixed steps per slot and per timer.
 */
#include "helvan/helvantransfer.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "helvan/helvanconfig.h"
#include "helvan/helvanmessages.h"
#include "helvan/zeflink.h"
#include "common/waitpointer.h"

namespace {

constexpr int ReadTries = 3;
// Progress step for each slot. The timers use a smaller step of their own.
constexpr int SlotStep = 32;
constexpr int TimerStep = 3;

// The form and handler names used by the standard error report.
ErrorTrap::Where routine(const char *name)
{
    return {ErrorTrap::Style::Bracketed, QStringLiteral("FrmHelvanConnecte"), QString::fromLatin1(name)};
}

void reportBusFailure()
{
    Prompter::show(TexteTraduction(HelvanMessage::SystemNotAnswering), QString(), Prompter::Ok,
                   Prompter::Icon::Critical);
}

// For example, byteAt(c, 2) is c.at(1).
quint8 byteAt(const QByteArray &answer, int position) // 1-based
{
    return quint8(answer.at(position - 1));
}

} // namespace

bool transferHelvanToPc(const QList<int> &modules, FrameSender &sender, ProgressWindow &progress)
{
    ZefLink zef(sender);
    bool busFailed = false;
    // completed is false only when the guard caught an error. In that case the guard has already
    // reported it, so no further message follows.
    const bool completed = ErrorTrap::guard(routine("CmdTransfertHelvanVersPC_Click"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        try {
            progress.open(TexteTraduction(HelvanMessage::ReadingHelvan));
            for (int n : modules) {
                // Runs before the first read of the module, so a module with fewer than 32 slot
                // rows raises AppError before any command goes out.
                const QList<int> keys = HelvanConfig::slotKeys(db, n);
                for (int j = 0; j < HelvanConfig::SlotCount; ++j) {
                    const QByteArray id = zef.Lire_IdTouchZef(n, j, ReadTries);
                    // Leaving the lambda this way skips progress.close(), so the waiting window
                    // stays open after a bus failure.
                    if (FrameSender::isNok(id))
                        return void(busFailed = true);
                    const QByteArray assoc = zef.Lire_AssociationZef(n, j, ReadTries);
                    if (FrameSender::isNok(assoc))
                        return void(busFailed = true);
                    // The first byte of the seven-byte association answer is skipped, and the six
                    // bytes after it are stored.
                    HelvanConfig::writeSlot(db, n, keys.at(j), {id.left(8), assoc.mid(1, 6)});
                    progress.advance(SlotStep);
                }
                ZefModuleConfig config;
                for (int k = 0; k < ZefLink::TimerCount; ++k) {
                    const QByteArray t = zef.Lire_TimerZef(n, k, ReadTries);
                    if (FrameSender::isNok(t))
                        return void(busFailed = true);
                    config.timers[size_t(k)] = ZefLink::timerDuration(t);
                    progress.advance(TimerStep);
                }
                const QByteArray c = zef.Lire_ConfigZef(n, ReadTries);
                if (FrameSender::isNok(c))
                    return void(busFailed = true);
                config.config = byteAt(c, 2);
                // Answer bytes 3..7, which are the five button indices.
                config.buttonIndices = c.mid(2, 5);
                HelvanConfig::writeConfig(db, n, config);
            }
            progress.close();
        } catch (...) {
            progress.close();
            throw;
        }
    });
    if (completed && busFailed)
        reportBusFailure();
    return completed && !busFailed;
}

bool transferPcToHelvan(const QList<int> &modules, FrameSender &sender, ProgressWindow &progress)
{
    ZefLink zef(sender);
    bool busFailed = false;
    const bool completed = ErrorTrap::guard(routine("CmdTransfertPCVesrHelvan_Click"), [&] {
        DbConnection db(Variables::CheminFichierClient);
        progress.open(TexteTraduction(HelvanMessage::WritingHelvan));
        for (int n : modules) {
            // Every row of the module is checked before its first command.
            const QList<ZefSlot> rows = HelvanConfig::readSlots(db, n);
            const ZefModuleConfig config = HelvanConfig::readConfig(db, n);
            for (int j = 0; j < HelvanConfig::SlotCount; ++j) {
                if (FrameSender::isNok(zef.Ecrire_IdTouchZef(n, j, rows.at(j).identifier)))
                    return void(busFailed = true);
                if (FrameSender::isNok(zef.Ecrire_AssociationZef(n, j, rows.at(j).associations)))
                    return void(busFailed = true);
                progress.advance(SlotStep);
            }
            for (int k = 0; k < ZefLink::TimerCount; ++k) {
                if (FrameSender::isNok(zef.Ecrire_TimerZef(n, k, config.timers[size_t(k)])))
                    return void(busFailed = true);
                progress.advance(TimerStep);
            }
            // Sent last, after every slot and timer of the module has been accepted.
            if (FrameSender::isNok(zef.Ecrire_ConfigZef(n, config.config, config.buttonIndices)))
                return void(busFailed = true);
        }
        progress.close();
    });
    if (completed && busFailed)
        reportBusFailure();
    return completed && !busFailed;
}
