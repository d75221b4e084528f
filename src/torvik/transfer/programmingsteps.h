#pragma once

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <functional>

class DbConnection;
class FrameSender;
class WriteProgress;

// The programming steps of the Torvik transfer. Each sends the rows of one
// part of the customer file with the command builders, clears the to-write
// flag (Twr) of each row the controller acknowledged, shows its step and
// percentage in the write-progress window and answers:
//   true  - every command it had to send was acknowledged (or none was due);
//   false - a command failed or an error stopped it; the step has shown its
//           message and closed the progress window, and the caller stops.
// The failed row and every row after it keep their flag, and so does a row
// changed while its step ran (see AcceptedRows).
//
// Steps that trap their own errors report them with the standard error
// report and answer false, so that the transfer stops rather than report
// success with rows unsent. The others (relay masks, identity, terminals)
// let the error reach the caller's trap.
class ProgrammingSteps
{
public:
    // SeulementModifies: -1 only the marked rows, 0 every row.
    enum class Selection : qint16 { ChangedOnly = -1, All = 0 };

    ProgrammingSteps(QString databasePath, FrameSender &sender, WriteProgress &progress);

    // Lets pending window events run (default: the application's event loop).
    void setEventPump(std::function<void()> pump) { m_pump = std::move(pump); }

    bool Ecrire_PasDeProgramme(Selection SeulementModifies);
    bool Ecrire_Parts(Selection SeulementModifies);
    bool Ecrire_GroupeConfig(Selection SeulementModifies);
    bool Ecrire_Sorties();
    bool Ecrire_Users();
    // The display messages of the interface language (Variables::Langue);
    // a language the program does not know sends the French ones.
    bool Ecrire_Message();
    bool Ecrire_Divers();
    bool Ecrire_ZoneSurPCB(Selection SeulementModifies);
    bool Ecrire_LienPasPrgCommandeTorvik();

    // Message table of an interface language.
    static QString messageTable(qint16 langue);

private:
    using RowSender = std::function<QString(const QSqlRecord &row, int ordinal)>;

    // The contract's common run: progress label, each row sent, its flag
    // cleared by keyColumn when flagTable is not empty, percentage per row.
    bool sendRows(DbConnection &db, const QString &selection, int stepMessage, const QString &flagTable,
                  const QString &keyColumn, const RowSender &send);
    // Progress window shown (when it is not), events, step label.
    void beginStep(int stepMessage);
    // The step's failure: message, progress window closed, normal pointer.
    bool fail();
    void pump();
    // Runs a step with its own trap: an error is reported and fails it.
    bool trapped(const char *routine, bool bracketed, const std::function<bool()> &body);
    static QList<QSqlRecord> rows(DbConnection &db, const QString &sql);

    QString m_path;
    FrameSender &m_sender;
    WriteProgress &m_progress;
    std::function<void()> m_pump;
};
