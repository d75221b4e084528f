/*
 * Sends or fetches every audio command of each ticked module through LienPrgQelAudio, one exchange
 * per command. It drives a progress window and a wait pointer, and runs pending events between
 * steps. The caller's callbacks report the current list entry, run those events and say when to
 * stop. run guards the whole loop with the error trap and closes the progress window however it
 * ends. transferModule returns true for a module failure so the loop moves on, and false only when
 * the transfer is to stop.
 */
#include "qelaudio/audiotransfer.h"

#include "common/errortrap.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/waitpointer.h"
#include "common/writeprogress.h"
#include "link/torvikfcomrs485.h"
#include "qelaudio/audiocommandrecord.h"
#include "qelaudio/audiomessages.h"
#include "qelaudio/lienprg_qelaudio.h"

#include <QCoreApplication>

namespace {

// The window name that error reports of the transfer carry.
const QString ModuleName = QStringLiteral("FrmQelAudio");

// The write and read buttons get their own routine names, so a trapped error shows which transfer
// failed.
ErrorTrap::Where where(AudioTransfer::Direction direction)
{
    return {ErrorTrap::Style::Bracketed, ModuleName,
            direction == AudioTransfer::Direction::Write ? QStringLiteral("CmdEcrireCommandeAudio_Click")
                                                         : QStringLiteral("CmdLireCommandeAudio_Click")};
}

// The frames go over the carrier the link kind names; only the serial
// carrier has a port to take.
void takeSerialPort()
{
    if (Variables::TypeCom == LinkKind::Ip)
        return;
    reopenSerialPort();
}

} // namespace

// Holds references only, so the sender and the progress window must outlive the transfer object.
AudioTransfer::AudioTransfer(FrameSender &sender, WriteProgress &progress)
    : m_sender(sender), m_progress(progress)
{
}

void AudioTransfer::letEventsRun()
{
    // Nothing runs when no callback is set.
    if (processEvents)
        processEvents();
}

bool AudioTransfer::stopped() const
{
    // Without an abandoned callback the transfer never stops on its own.
    return abandoned && abandoned();
}

bool AudioTransfer::run(Direction direction, const QList<Module> &modules)
{
    bool completed = false;
    // The guard returns false when it caught an error; completed stays false in that case because
    // its assignment inside the lambda is never reached.
    const bool trapped = !ErrorTrap::guard(where(direction), [&] {
        WaitPointer::show();
        takeSerialPort();
        for (int i = 0; i < modules.size(); ++i) {
            // Checked before each list entry, so an abandon between modules ends the loop before
            // the next one starts.
            if (stopped())
                break;
            // Reported for every entry, ticked or not, with its index in the list.
            if (onCurrentModule)
                onCurrentModule(i);
            // Unticked entries are skipped but still get the progress reset below. A false result,
            // meaning abandoned during the module, ends the loop.
            if (modules.at(i).ticked && !transferModule(direction, modules.at(i).adresseQel))
                break;
            // After each entry, ticked or not: the bar back to 0.
            if (!m_progress.isShown())
                m_progress.show();
            m_progress.setPercent(0);
            letEventsRun();
        }
        // Rechecked here so an abandon that came during the last events still counts as not
        // completed.
        completed = !stopped();
    });
    // The progress window goes in every case, an error included.
    m_progress.close();
    WaitPointer::restoreNormal();
    // Example: three modules, the second not answering, no abandon and no error gives true.
    return completed && !trapped;
}

// False when the transfer was abandoned in the middle of the module.
bool AudioTransfer::transferModule(Direction direction, int adresseQel)
{
    // A new protocol object per module, sharing the same sender.
    LienPrgQelAudio lien(m_sender);
    // An unknown module yields no commands, so count is 0 and the loop below only checks for a
    // stop.
    const QList<AudioCommandRecord> rows = AudioCommands::readAll(adresseQel);
    const int count = int(rows.size());
    if (!m_progress.isShown())
        m_progress.show();
    letEventsRun();
    m_progress.setCaption(TexteTraduction(AudioMessage::AudioCommandTransfer));
    m_progress.setStep(TexteTraduction(AudioMessage::CurrentModule) + QStringLiteral(": QEL Audio ")
                       + QString::number(adresseQel));

    // The stop check comes before the end check, so an abandon during the last command's events
    // still returns false.
    for (int j = 0;; ++j) {
        letEventsRun();
        if (stopped())
            return false;
        if (j >= count)
            break;
        const AudioCommandRecord &row = rows.at(j);
        bool failed = false;
        if (direction == Direction::Write) {
            failed = FrameSender::isNok(lien.Ecrire_CommandeAudio(adresseQel, row));
        } else {
            // A read asks for the command by its number and decodes the answer against the same
            // address and number.
            const QByteArray answer = lien.Lire_CommandeAudio(adresseQel, row.NumCommande);
            // A short answer is the module's failure too: nothing of it is stored.
            failed = FrameSender::isNok(answer) || answer.size() < AudioCommandBytes::Size;
            // An abandon that arrives while waiting for the answer discards it; the next pass then
            // returns false.
            if (!failed && !stopped())
                AudioCommands::storeFromModule(AudioCommandBytes::decode(adresseQel, row.NumCommande, answer));
        }
        // The rest of this module's commands are skipped and the box waits for the user. True lets
        // run carry on with the next module.
        if (failed) {
            WaitPointer::restoreNormal();
            Prompter::show(TexteTraduction(AudioMessage::SystemNotAnswering), TexteTraduction(AudioMessage::Warning),
                           Prompter::Ok, Prompter::Icon::Warning);
            m_progress.close();
            return true;
        }
        // The share done before command j: with 100 commands, j = 37 gives 37, which is odd and so
        // not shown; j = 38 shows 38. The bar never reaches 100 here, and run resets it to 0 after
        // the module.
        const int percent = count > 0 ? j * 100 / count : 0;
        if (percent % 2 == 0) {
            m_progress.setPercent(percent);
            letEventsRun();
        }
    }
    return true;
}
