#include "torvik/transfer/programmingsteps.h"

#include "common/database.h"
#include "common/errortrap.h"
#include "common/translation.h"
#include "common/variables.h"
#include "common/writeprogress.h"
#include "link/lienprg_rs485.h"
#include "torvik/transfer/acceptedrows.h"
#include "torvik/transfer/transfermessages.h"
#include "torvik/transfer/transferwarning.h"

#include <QCoreApplication>
#include <QSqlQuery>

ProgrammingSteps::ProgrammingSteps(QString databasePath, FrameSender &sender, WriteProgress &progress)
    : m_path(std::move(databasePath))
    , m_sender(sender)
    , m_progress(progress)
    , m_pump([] { QCoreApplication::processEvents(); })
{
}

void ProgrammingSteps::pump()
{
    if (m_pump)
        m_pump();
}

void ProgrammingSteps::beginStep(int stepMessage)
{
    if (!m_progress.isShown())
        m_progress.show();
    pump();
    m_progress.setStep(TexteTraduction(stepMessage));
}

bool ProgrammingSteps::fail()
{
    warnAndCloseProgress(m_progress, TransferMessage::ControllerDoesNotAnswer);
    return false;
}

bool ProgrammingSteps::trapped(const char *routine, bool bracketed, const std::function<bool()> &body)
{
    bool result = false;
    const ErrorTrap::Where where{bracketed ? ErrorTrap::Style::Bracketed : ErrorTrap::Style::Plain,
                                QStringLiteral("Routines"), QString::fromLatin1(routine)};
    if (!ErrorTrap::guard(where, [&] { result = body(); }))
        return false;
    return result;
}

QList<QSqlRecord> ProgrammingSteps::rows(DbConnection &db, const QString &sql)
{
    QSqlQuery query = db.exec(sql);
    QList<QSqlRecord> result;
    while (query.next())
        result.append(query.record());
    return result;
}

bool ProgrammingSteps::sendRows(DbConnection &db, const QString &selection, int stepMessage, const QString &flagTable,
                                const QString &keyColumn, const RowSender &send)
{
    // The whole selection is read first, so that no statement stays open
    // on the file while the rows go out.
    const QList<QSqlRecord> selected = rows(db, selection);
    const int n = int(selected.size());
    beginStep(stepMessage);
    // The flags of the accepted rows are cleared when the sending is over,
    // however it ends, and only on rows still as they were sent: no
    // transaction stays open while window events run, so an edit made
    // meanwhile is written and keeps its flag. A program killed mid-step
    // leaves rows flagged that were accepted, never the reverse.
    AcceptedRows accepted(flagTable, keyColumn);
    bool allAccepted = true;
    try {
        for (int i = 0; i < n; ++i) {
            const QSqlRecord &row = selected.at(i);
            Variables::RetourCom = send(row, i);
            if (Variables::RetourCom == LinkResult::ComNok) {
                allAccepted = false;
                break;
            }
            if (!flagTable.isEmpty())
                accepted.add(row);
            const int percent = i * 100 / n;
            if (percent % 2 == 0) {
                m_progress.setPercent(percent);
                pump();
            }
            pump();
        }
    } catch (...) {
        try {
            accepted.clearFlags(db);
        } catch (...) {
        }
        throw;
    }
    accepted.clearFlags(db);
    return allAccepted ? true : fail();
}

QString ProgrammingSteps::messageTable(qint16 langue)
{
    switch (langue) {
    case 2: return QStringLiteral("Messages_E");
    case 3: return QStringLiteral("Messages_D");
    case 4: return QStringLiteral("Messages_NL");
    default: return QStringLiteral("Messages"); // French, and any language not known here
    }
}
