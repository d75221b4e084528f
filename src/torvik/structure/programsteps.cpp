/*
 * Moves program steps between free and used. Allocation works out the Nom to write and counts the
 * free steps. Then, in one transaction, it takes the lowest free step for each step the command
 * needs, shapes each one with stepFromRecord and writes it and its link row with writeStep; a
 * second step's link row names the first step taken as its main step. Release frees a linked step
 * and clears its command number, then frees every step whose link row names it. Allocation,
 * release and the button look-ups run under StructureTrap::guard, which traps and reports errors
 * so the method returns what it has so far; mainSteps, loadCommand and the plain writers leave
 * errors to the caller. The pending push-button identifier in TorvikState is read here and cleared
 * once the steps carry it.
 */
#include "torvik/structure/programsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/numbers.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/stepmessages.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/structuretrap.h"

using StructureTrap::Wording;

namespace {

// Builds the error raised when an expected row is missing: no free step found during allocation,
// no Boucles row to free, or no link row for the step being released. It is always thrown inside a
// guard, which reports it.
AppError noCurrentRecord()
{
    return AppError(3021,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                   "Requested operation requires a current record."),
                    QStringLiteral("Quarnel database"));
}

// What one allocated step receives: the step record and its link row.
struct StepWrite
{
    TypeCommandeEnCours row; // the columns StepRow::writeTaken writes
    // Command number for the link row; it stays the record's own number unless this step becomes a
    // second step.
    qint16 numCommande = 0;
    bool writesMainStep = false; // link row gets PasPrgPrincipal
    // Written only when writesMainStep is set; otherwise the link row's PasPrgPrincipal is left as
    // stored.
    qint16 pasPrgPrincipal = CommandNumber::NoMainStep;
};

// Builds the write for step j (1 or 2) of a command; mainStep is the Boucle taken for step 1, so
// it only matters when j is 2. Only one of the day and night output groups is copied, and the
// other keeps the value the row starts with. Example: command 2 gives Type 3 on step 1, and on
// step 2 it gives Type 4 with link command SecondStep pointing at step 1.
StepWrite stepFromRecord(const TypeCommandeEnCours &r, int j, qint16 mainStep)
{
    StepWrite w;
    TypeCommandeEnCours &s = w.row;
    s.Remarques = r.Remarques;
    w.numCommande = r.NumCommande;
    s.Type = r.Type;
    s.Fonction = r.Fonction;
    s.AdrEx = r.AdrEx;
    s.ZoneEx = r.ZoneEx;
    s.ZoneType = r.ZoneType;
    s.Delai = r.Delai;
    s.Domotique = r.Domotique;
    // ActivePart is indexed 1 to 8, like the columns ActivePart1 to ActivePart8.
    for (int k = 1; k <= 8; ++k)
        s.ActivePart[k] = r.ActivePart[k];
    // A command with a condition or group flag lives in the night columns.
    if (r.hasCondition()) {
        s.NuitSortieQel = r.NuitSortieQel;
        s.NuitSortieZoneQel = r.NuitSortieZoneQel;
        s.NuitSortieDuree = r.NuitSortieDuree;
        s.NuitSireneExt = r.NuitSireneExt;
        s.NuitFlash = r.NuitFlash;
        s.NuitSireneInt = r.NuitSireneInt;
    } else {
        s.JourSortieQel = r.JourSortieQel;
        s.JourSortieZoneQel = r.JourSortieZoneQel;
        s.JourSortieDuree = r.JourSortieDuree;
        s.JourSireneExt = r.JourSireneExt;
        s.JourFlash = r.JourFlash;
        s.JourSireneInt = r.JourSireneInt;
    }
    // Turns this write into a second step: its link row gets SecondStep and names the main step,
    // and Remarques is emptied so the kind word sits on the main step alone.
    const auto secondStep = [&] {
        w.numCommande = CommandNumber::SecondStep;
        w.writesMainStep = true;
        w.pasPrgPrincipal = mainStep;
        s.Remarques.clear();
    };
    // Command numbers not listed here write the record as copied above, on every step.
    switch (r.NumCommande) {
    case 2:
    case 5:
        if (j == 1) {
            s.Type = 3;
        } else {
            s.Type = 4;
            secondStep();
        }
        break;
    case 9:
        // Step 1 of command 9 keeps the record as copied. Step 2 is a second step whose day and
        // night outputs are the record's own input (AdrEx, ZoneEx), with every ActivePart set.
        if (j == 2) {
            secondStep();
            s.Fonction = 15;
            s.Delai = 2;
            s.Domotique = 2;
            s.JourSortieQel = s.NuitSortieQel = r.AdrEx;
            s.JourSortieZoneQel = s.NuitSortieZoneQel = r.ZoneEx;
            for (int k = 1; k <= 8; ++k)
                s.ActivePart[k] = 1;
        }
        break;
    case 10: s.Type = 3; break;
    default: break;
    }
    return w;
}

// s is taken by value, so setting Nom leaves the caller's StepWrite alone. An empty nom skips the
// Nom column, so the row keeps the Nom it had. The link row gets PasPrgPrincipal only for a second
// step.
void writeStep(DbConnection &db, qint16 boucle, StepWrite s, const QString &nom)
{
    s.row.Nom = nom;
    StepRow::writeTaken(db, boucle, s.row, !nom.isEmpty());
    if (s.writesMainStep)
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ?, PasPrgPrincipal = ? WHERE NumBoucle = ?"),
                {s.numCommande, s.pasPrgPrincipal, boucle});
    else
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ? WHERE NumBoucle = ?"),
                {s.numCommande, boucle});
}

} // namespace

ProgramSteps::ProgramSteps(QString databasePath)
    : m_path(std::move(databasePath))
{
}

// Only a complete push-button allocation with a 16-character Nom changes the record. After a
// failed allocation the step list is empty, and the suffix is built from that empty list.
QString ProgramSteps::CreePasDeProgramme(TypeCommandeEnCours &record)
{
    const Allocation taken = allocate(record);
    if (taken.complete && record.ZoneType == StepZone::PushButton && taken.nom.size() == 16)
        record.Nom = taken.nom;
    return taken.keySuffix();
}

QString ProgramSteps::Allocation::keySuffix() const
{
    return NodeKey::stepSuffix(steps);
}

// Example: NumCommande 5 needs 2 steps and NumCommande 10 needs 1, as CommandNumber::isTwoStep
// decides.
int ProgramSteps::stepsNeeded(const TypeCommandeEnCours &record)
{
    return CommandNumber::isTwoStep(record.NumCommande) ? 2 : 1;
}

// For a push-button the order is: the pending identifier for this very button, then a 16-character
// Nom already on the button's steps, then the record's own Nom only when it is a keypad return. A
// pending entry for button 0 never matches.
QString ProgramSteps::identifierFor(const TypeCommandeEnCours &record)
{
    if (record.ZoneType != StepZone::PushButton)
        return record.Nom;
    const TorvikState::PendingIdentifier &pending = TorvikState::IdentifiantEnAttente;
    if (pending.button != 0 && pending.button == record.ZoneEx)
        return pending.identifier;
    TypeCommandeEnCours stored;
    stored.ZoneEx = record.ZoneEx;
    // Reads into a fresh record so the caller's Nom is untouched; IdButtonExist traps its own
    // errors and leaves stored.Nom as it was.
    IdButtonExist(stored);
    if (stored.Nom.size() == 16)
        return stored.Nom;
    // Only a keypad text is the record's own; any other Nom is left over
    // from another button.
    return record.Remarques == CommandKind::RetourClavier ? record.Nom : QString();
}

// Nothing is written until the count shows enough free steps. In the transaction, each pass asks
// again for the lowest free step, so it sees the rows written by earlier passes. result is filled
// only after the transaction returns, so any trapped throw leaves complete false and steps empty.
ProgramSteps::Allocation ProgramSteps::allocate(const TypeCommandeEnCours &record)
{
    Allocation result;
    StructureTrap::guard("CreePasDeProgramme", Wording::ApplicatiOn, [&] {
        const QString nom = identifierFor(record);
        DbConnection db(m_path);
        const int needed = stepsNeeded(record);

        // Count first: a command must never be stored with only part of its steps.
        const int available = StepRow::countFree(db);
        if (available < needed) {
            Prompter::show(messageNotEnoughSteps(needed, available), QStringLiteral("Sebrin"), Prompter::Ok,
                           Prompter::Icon::Warning);
            return;
        }

        QList<qint16> taken;
        db.inTransaction([&] {
            qint16 mainStep = 0;
            for (int j = 1; j <= needed; ++j) {
                const QVariant lowest = StepRow::lowestFree(db);
                // The throw leaves the lambda before result is set, so the allocation counts as
                // failed.
                if (!lowest.isValid())
                    throw noCurrentRecord();
                const qint16 boucle = StepRow::toInt16(lowest);
                // The first step taken is the main step that a second step's link row will name.
                if (j == 1)
                    mainStep = boucle;
                writeStep(db, boucle, stepFromRecord(record, j, mainStep), nom);
                taken << boucle;
            }
        });
        result.steps = taken;
        result.complete = true;
        result.nom = nom;
    });
    // The pending identifier is dropped only after a successful write, because identifierFor then
    // finds it on the button's steps; a failed allocation keeps it for the next try.
    if (result.complete) {
        if (record.ZoneType == StepZone::PushButton && TorvikState::IdentifiantEnAttente.button == record.ZoneEx)
            TorvikState::IdentifiantEnAttente = TorvikState::PendingIdentifier(); // now on the steps
        refreshAfterChange("CreePasDeProgramme", true);
    }
    return result;
}

// Does nothing without a callback. Its errors are trapped under the caller's routine name, with
// the ApplicatiOn wording when asked.
void ProgramSteps::refreshAfterChange(const char *routine, bool applicatiOn)
{
    if (!m_afterChange)
        return;
    StructureTrap::guard(routine, applicatiOn ? Wording::ApplicatiOn : Wording::Standard, [&] { m_afterChange(); });
}

// writeFree returns the rows changed; zero means no Boucles row has that number, which is reported
// as a missing record.
void ProgramSteps::freeRow(DbConnection &db, qint16 boucle)
{
    if (StepRow::writeFree(db, boucle) < 1)
        throw noCurrentRecord();
}

// A step without a link row is left untouched. Second steps are released, and the callback run,
// only when the guard around the main release returns true.
void ProgramSteps::SupprimerPasDeProgramme(qint16 boucle)
{
    const bool released = StructureTrap::guard("SupprimerPasDeProgramme", Wording::ApplicatiOn, [&] {
        DbConnection db(m_path);
        if (!StepRow::isLinked(db, boucle))
            throw noCurrentRecord();
        db.inTransaction([&] {
            freeRow(db, boucle);
            db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = 0 WHERE NumBoucle = ?"), {boucle});
        });
    });
    if (!released)
        return;
    SupprimerPasDeProgrammeSecondaire(boucle);
    refreshAfterChange("SupprimerPasDeProgramme", true);
}

void ProgramSteps::SupprimerPasDeProgrammeSecondaire(qint16 pasPrgPrincipal)
{
    // 255 stands for "no main step" in every link row that is not a second
    // step: releasing its "second steps" would free the whole installation.
    if (pasPrgPrincipal == CommandNumber::NoMainStep)
        return;
    // Own guard, connection and transaction, so a failure here does not undo the main step already
    // freed by SupprimerPasDeProgramme.
    StructureTrap::guard("SupprimerPasDeProgrammeSecondaire", Wording::Standard, [&] {
        DbConnection db(m_path);
        db.inTransaction([&] { releaseSecondSteps(db, pasPrgPrincipal); });
    });
}

// Collects every step naming the main step, in step order, and finishes the SELECT before changing
// any row, so no update runs while its result is open. Each second step's link row goes back to
// NumCommande 0 and NoMainStep, and then its Boucles row is freed; a missing row throws and stops
// the loop.
void ProgramSteps::releaseSecondSteps(DbConnection &db, qint16 pasPrgPrincipal)
{
    QList<qint16> seconds;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT NumBoucle FROM [BoucleNumCmdTorvik] WHERE PasPrgPrincipal = ? ORDER BY NumBoucle"),
        {pasPrgPrincipal});
    while (q.next())
        seconds << StepRow::toInt16(q.value(0));
    q.finish();
    for (qint16 second : std::as_const(seconds)) {
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = 0, PasPrgPrincipal = ? WHERE NumBoucle = ?"),
                {CommandNumber::NoMainStep, second});
        freeRow(db, second);
    }
}

void ProgramSteps::IdButtonExist(TypeCommandeEnCours &record)
{
    StructureTrap::guard("IdButtonExist", Wording::Standard, [&] {
        // Read-only. The record's Nom changes only when the button has a stored identifier; a
        // trapped error leaves it as it was.
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        if (const std::optional<QString> nom = StepRow::buttonIdentifier(db, record.ZoneEx))
            record.Nom = *nom;
    });
}

qint16 ProgramSteps::NbPasSurBouton(const QString &nodeKey)
{
    qint16 count = 0;
    // count is set only at the end, so a key that cannot be read or a failed query returns 0.
    StructureTrap::guard("NbPasSurBouton", Wording::Standard, [&] {
        const int button = NodeKey::zone(nodeKey);
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        count = StepRow::countOnButton(db, button);
    });
    return count;
}

// Not trapped. Example: steps {12, 13, 12}, where 13's link row holds SecondStep, give {12}. A
// step whose look-up yields no valid value is left out.
QList<qint16> ProgramSteps::mainSteps(const QList<qint16> &steps)
{
    QList<qint16> mains;
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    for (qint16 step : steps) {
        if (mains.contains(step))
            continue;
        const QVariant number =
            db.scalar(QStringLiteral("SELECT NumCommande FROM [BoucleNumCmdTorvik] WHERE NumBoucle = ?"), {step});
        if (number.isValid() && StepRow::toInt16(number) != CommandNumber::SecondStep)
            mains << step;
    }
    return mains;
}

bool ProgramSteps::loadCommand(qint16 step, TypeCommandeEnCours &record)
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    TypeCommandeEnCours row;
    if (!StepRow::readMainStep(db, step, row))
        return false;
    // Nom and the four output columns are copied out before the assignment and put back after it,
    // so only the other fields come from the stored row.
    const QString nom = record.Nom;
    const qint16 jsq = record.JourSortieQel, nsq = record.NuitSortieQel;
    const qint16 jszq = record.JourSortieZoneQel, nszq = record.NuitSortieZoneQel;
    record = row;
    record.Nom = nom;
    record.JourSortieQel = jsq;
    record.NuitSortieQel = nsq;
    record.JourSortieZoneQel = jszq;
    record.NuitSortieZoneQel = nszq;
    const std::optional<CommandKind> kind = CommandNumber::kindOf(row.NumCommande);
    // A command number with no kind gives a default-built kind word.
    record.Remarques = kind ? CommandKindWord(*kind) : CommandKindWord();
    return true;
}

// All steps are written in one transaction; a step with no row changes nothing and raises no
// error.
void ProgramSteps::writeType(const QList<qint16> &steps, int type)
{
    DbConnection db(m_path);
    db.inTransaction([&] {
        for (qint16 step : steps)
            StepRow::writeType(db, step, type);
    });
}

void ProgramSteps::writeButtonIdentifier(int button, const QString &identifier)
{
    DbConnection db(m_path);
    StepRow::writeButtonIdentifier(db, button, identifier);
}

std::optional<int> ProgramSteps::findButtonByIdentifier(const QString &identifier)
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return StepRow::buttonWithIdentifier(db, identifier);
}

// Counts every row with a nonzero Fonction, second steps included, on the caller's connection when
// one is given.
qint16 ProgramSteps::stepsInUse(DbConnection *connection)
{
    if (connection)
        return StepRow::countInUse(*connection);
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return StepRow::countInUse(db);
}

qint16 ProgramSteps::percentOfSteps(qint16 stepsInUse)
{
    // Example: 100 steps in use give 100 / 255 * 100 = 39.2, so 39; 51 give exactly 20.
    return qint16(Numbers::roundHalfEven(double(stepsInUse) / ControllerSteps * 100.0));
}

// Counted through the link join, so a free row without a link row is left out, just as allocate
// never takes one.
qint16 ProgramSteps::freeSteps()
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return StepRow::countFree(db);
}

QString messageNotEnoughSteps(int needed, int available)
{
    // needed fills %1 and available fills %2, in the order of the arg calls.
    return TexteTraduction(StepMessage::NotEnoughSteps).arg(needed).arg(available);
}
