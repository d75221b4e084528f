#include "torvik/structure/programsteps.h"

#include "common/apperror.h"
#include "common/database.h"
#include "torvik/structure/nodekey.h"
#include "common/prompter.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/structuretrap.h"
#include "common/variables.h"

#include "common/numbers.h"

using StructureTrap::Wording;

namespace {

AppError noCurrentRecord()
{
    return AppError(3021,
                    QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                   "Requested operation requires a current record."),
                    QStringLiteral("Quarnel database"));
}

const QString FreeStepsJoin = QStringLiteral(
    "FROM [Boucles] INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle "
    "WHERE Boucles.Fonction = 0");

// Writes the free state into a step row (its link row is the caller's).
const QString FreeRowSql = QStringLiteral(
    "UPDATE [Boucles] SET Remarques = '', Type = 0, Fonction = 0, Nom = ?, AdrEx = 0, ZoneEx = 0, ZoneType = 0, "
    "Delai = 0, Domotique = 0, JourSireneExt = 0, JourFlash = 0, JourSireneInt = 0, NuitSireneExt = 0, "
    "NuitFlash = 0, NuitSireneInt = 0, JourSortieQel = 0, JourSortieZoneQel = 0, JourSortieDuree = 0, "
    "NuitSortieQel = 0, NuitSortieZoneQel = 0, NuitSortieDuree = 0, Twr = 1, ActivePart1 = 0, ActivePart2 = 0, "
    "ActivePart3 = 0, ActivePart4 = 0, ActivePart5 = 0, ActivePart6 = 0, ActivePart7 = 0, ActivePart8 = 0 "
    "WHERE Boucle = ?");

// The columns one allocated step receives, in the order of the values.
struct StepWrite
{
    QString remarques;
    qint16 type, fonction, adrEx, zoneEx, zoneType;
    qint32 delai;
    qint16 domotique;
    qint16 part[9];
    qint16 jsq, jszq;
    qint32 jsd;
    qint16 jse, jf, jsi;
    qint16 nsq, nszq;
    qint32 nsd;
    qint16 nse, nf, nsi;
    qint16 numCommande;
    bool writesMainStep = false; // link row gets PasPrgPrincipal
    qint16 pasPrgPrincipal = CommandNumber::NoMainStep;
};

StepWrite stepFromRecord(const TypeCommandeEnCours &r, int j, qint16 mainStep)
{
    StepWrite s{};
    s.remarques = r.Remarques.text();
    s.numCommande = r.NumCommande;
    s.type = r.Type;
    s.fonction = r.Fonction;
    s.adrEx = r.AdrEx;
    s.zoneEx = r.ZoneEx;
    s.zoneType = r.ZoneType;
    s.delai = r.Delai;
    s.domotique = r.Domotique;
    for (int k = 1; k <= 8; ++k)
        s.part[k] = r.ActivePart[k];
    // A command with a condition or group flag lives in the night columns.
    if (r.hasCondition()) {
        s.nsq = r.NuitSortieQel;
        s.nszq = r.NuitSortieZoneQel;
        s.nsd = r.NuitSortieDuree;
        s.nse = r.NuitSireneExt;
        s.nf = r.NuitFlash;
        s.nsi = r.NuitSireneInt;
    } else {
        s.jsq = r.JourSortieQel;
        s.jszq = r.JourSortieZoneQel;
        s.jsd = r.JourSortieDuree;
        s.jse = r.JourSireneExt;
        s.jf = r.JourFlash;
        s.jsi = r.JourSireneInt;
    }
    const auto secondStep = [&] {
        s.numCommande = CommandNumber::SecondStep;
        s.writesMainStep = true;
        s.pasPrgPrincipal = mainStep;
        s.remarques.clear();
    };
    switch (r.NumCommande) {
    case 2:
    case 5:
        if (j == 1) {
            s.type = 3;
        } else {
            s.type = 4;
            secondStep();
        }
        break;
    case 9:
        if (j == 2) {
            secondStep();
            s.fonction = 15;
            s.delai = 2;
            s.domotique = 2;
            s.jsq = s.nsq = r.AdrEx;
            s.jszq = s.nszq = r.ZoneEx;
            for (int k = 1; k <= 8; ++k)
                s.part[k] = 1;
        }
        break;
    case 10: s.type = 3; break;
    default: break;
    }
    return s;
}

void writeStep(DbConnection &db, qint16 boucle, const StepWrite &s, const QString &nom)
{
    QString sql = QStringLiteral("UPDATE [Boucles] SET Remarques = ?, ");
    QVariantList values{s.remarques};
    if (!nom.isEmpty()) {
        sql += QStringLiteral("Nom = ?, ");
        values << nom;
    }
    sql += QStringLiteral(
        "Type = ?, Fonction = ?, AdrEx = ?, ZoneEx = ?, ZoneType = ?, Delai = ?, Domotique = ?, "
        "ActivePart1 = ?, ActivePart2 = ?, ActivePart3 = ?, ActivePart4 = ?, "
        "ActivePart5 = ?, ActivePart6 = ?, ActivePart7 = ?, ActivePart8 = ?, "
        "JourSortieQel = ?, JourSortieZoneQel = ?, JourSortieDuree = ?, JourSireneExt = ?, JourFlash = ?, "
        "JourSireneInt = ?, NuitSortieQel = ?, NuitSortieZoneQel = ?, NuitSortieDuree = ?, NuitSireneExt = ?, "
        "NuitFlash = ?, NuitSireneInt = ?, Twr = 1 WHERE Boucle = ?");
    values << s.type << s.fonction << s.adrEx << s.zoneEx << s.zoneType << s.delai << s.domotique;
    for (int k = 1; k <= 8; ++k)
        values << s.part[k];
    values << s.jsq << s.jszq << s.jsd << s.jse << s.jf << s.jsi << s.nsq << s.nszq << s.nsd << s.nse << s.nf
           << s.nsi << boucle;
    db.exec(sql, values);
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

QString ProgramSteps::CreePasDeProgramme(TypeCommandeEnCours &record)
{
    const Allocation taken = allocate(record);
    if (taken.complete) {
        TorvikState::NavigationLibre = true;
        if (record.ZoneType == StepZone::PushButton && taken.nom.size() == 16)
            record.Nom = taken.nom;
    }
    return taken.keySuffix();
}

QString ProgramSteps::Allocation::keySuffix() const
{
    return NodeKey::stepSuffix(steps);
}

int ProgramSteps::stepsNeeded(const TypeCommandeEnCours &record)
{
    return CommandNumber::isTwoStep(record.NumCommande) ? 2 : 1;
}

QString ProgramSteps::identifierFor(const TypeCommandeEnCours &record)
{
    if (record.ZoneType != StepZone::PushButton)
        return record.Nom;
    const TorvikState::PendingIdentifier &pending = TorvikState::IdentifiantEnAttente;
    if (pending.button != 0 && pending.button == record.ZoneEx)
        return pending.identifier;
    TypeCommandeEnCours stored;
    stored.ZoneEx = record.ZoneEx;
    IdButtonExist(stored);
    if (stored.Nom.size() == 16)
        return stored.Nom;
    // Only a keypad text is the record's own; any other Nom is left over
    // from another button.
    return record.Remarques == CommandKind::RetourClavier ? record.Nom : QString();
}

ProgramSteps::Allocation ProgramSteps::allocate(const TypeCommandeEnCours &record)
{
    Allocation result;
    StructureTrap::guard("CreePasDeProgramme", Wording::ApplicatiOn, [&] {
        const QString nom = identifierFor(record);
        DbConnection db(m_path);
        const int needed = stepsNeeded(record);

        // Count first: a command must never be stored with only part of its steps.
        const int available = StepRow::toInt16(db.scalar(QStringLiteral("SELECT COUNT(*) ") + FreeStepsJoin));
        if (available < needed) {
            Prompter::show(messageNotEnoughSteps(needed, available), QStringLiteral("Sebrin"), Prompter::Ok,
                           Prompter::Icon::Warning);
            return;
        }

        QList<qint16> taken;
        db.inTransaction([&] {
            qint16 mainStep = 0;
            for (int j = 1; j <= needed; ++j) {
                const QVariant lowest = db.scalar(QStringLiteral("SELECT Boucles.Boucle ") + FreeStepsJoin
                                                  + QStringLiteral(" ORDER BY Boucles.Boucle LIMIT 1"));
                if (!lowest.isValid())
                    throw noCurrentRecord();
                const qint16 boucle = StepRow::toInt16(lowest);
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
    if (result.complete) {
        if (record.ZoneType == StepZone::PushButton && TorvikState::IdentifiantEnAttente.button == record.ZoneEx)
            TorvikState::IdentifiantEnAttente = TorvikState::PendingIdentifier(); // now on the steps
        refreshAfterChange("CreePasDeProgramme", true);
    }
    return result;
}

void ProgramSteps::refreshAfterChange(const char *routine, bool applicatiOn)
{
    if (!m_afterChange)
        return;
    StructureTrap::guard(routine, applicatiOn ? Wording::ApplicatiOn : Wording::Standard, [&] { m_afterChange(); });
}

void ProgramSteps::freeRow(DbConnection &db, qint16 boucle)
{
    QSqlQuery q = db.exec(FreeRowSql, {QString::number(boucle), boucle});
    if (q.numRowsAffected() < 1)
        throw noCurrentRecord();
}

void ProgramSteps::SupprimerPasDeProgramme(qint16 boucle)
{
    const bool released = StructureTrap::guard("SupprimerPasDeProgramme", Wording::ApplicatiOn, [&] {
        DbConnection db(m_path);
        const QVariant linked = db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM [Boucles] INNER JOIN [BoucleNumCmdTorvik] "
                           "ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle WHERE Boucles.Boucle = ?"),
            {boucle});
        if (StepRow::toInt16(linked) == 0)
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
    StructureTrap::guard("SupprimerPasDeProgrammeSecondaire", Wording::Standard, [&] {
        DbConnection db(m_path);
        db.inTransaction([&] { releaseSecondSteps(db, pasPrgPrincipal); });
    });
}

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
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        const QVariant nom = db.scalar(QStringLiteral("SELECT Nom FROM [Boucles] WHERE ZoneType = 12 AND "
                                                      "length(Nom) = 16 AND ZoneEx = ? ORDER BY Boucle LIMIT 1"),
                                       {record.ZoneEx});
        if (nom.isValid())
            record.Nom = StepRow::toText(nom);
    });
}

qint16 ProgramSteps::NbPasSurBouton(const QString &nodeKey)
{
    qint16 count = 0;
    StructureTrap::guard("NbPasSurBouton", Wording::Standard, [&] {
        const int button = NodeKey::zone(nodeKey);
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        count = StepRow::toInt16(
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM [Boucles] WHERE ZoneType = 12 AND ZoneEx = ?"), {button}));
    });
    return count;
}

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
    QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.*, BoucleNumCmdTorvik.NumCommande FROM [Boucles] "
                                         "INNER JOIN [BoucleNumCmdTorvik] ON Boucles.Boucle = BoucleNumCmdTorvik.NumBoucle "
                                         "WHERE BoucleNumCmdTorvik.NumCommande <> 255 AND Boucles.Fonction <> 0 "
                                         "AND Boucles.Boucle = ?"),
                          {step});
    if (!q.next())
        return false;
    TypeCommandeEnCours row;
    StepRow::Reader(q).read(q, row);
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
    record.Remarques = kind ? CommandKindWord(*kind) : CommandKindWord();
    return true;
}

void ProgramSteps::writeType(const QList<qint16> &steps, int type)
{
    DbConnection db(m_path);
    db.inTransaction([&] {
        for (qint16 step : steps)
            db.exec(QStringLiteral("UPDATE [Boucles] SET Type = ?, Twr = 1 WHERE Boucle = ?"), {type, step});
    });
}

void ProgramSteps::writeButtonIdentifier(int button, const QString &identifier)
{
    DbConnection db(m_path);
    db.exec(QStringLiteral("UPDATE [Boucles] SET Nom = ?, Twr = 1 WHERE ZoneEx = ? AND ZoneType = 12"),
            {identifier, button});
}

std::optional<int> ProgramSteps::findButtonByIdentifier(const QString &identifier)
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    const QVariant zone = db.scalar(QStringLiteral("SELECT ZoneEx FROM [Boucles] WHERE Nom = ? AND ZoneType = 12 "
                                                   "AND Fonction <> 0 ORDER BY Boucle LIMIT 1"),
                                    {identifier});
    if (!zone.isValid())
        return std::nullopt;
    return StepRow::toInt16(zone);
}

qint16 ProgramSteps::stepsInUse(DbConnection *connection)
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM [Boucles] WHERE Fonction <> 0");
    if (connection)
        return StepRow::toInt16(connection->scalar(count));
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return StepRow::toInt16(db.scalar(count));
}

qint16 ProgramSteps::percentOfSteps(qint16 stepsInUse)
{
    return qint16(Numbers::roundHalfEven(double(stepsInUse) / ControllerSteps * 100.0));
}

qint16 ProgramSteps::freeSteps()
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return StepRow::toInt16(db.scalar(QStringLiteral("SELECT COUNT(*) ") + FreeStepsJoin));
}

QString messageNotEnoughSteps(int needed, int available)
{
    switch (Variables::Langue) {
    case 2:
        return QStringLiteral("Not enough free program steps: this command needs %1, %2 left.\n"
                              "Nothing has been stored.")
            .arg(needed)
            .arg(available);
    case 3:
        return QStringLiteral("Nicht genug freie Programmschritte: dieser Befehl braucht %1, frei sind %2.\n"
                              "Es wurde nichts gespeichert.")
            .arg(needed)
            .arg(available);
    case 4:
        return QStringLiteral("Niet genoeg vrije programmastappen: deze opdracht heeft er %1 nodig, %2 vrij.\n"
                              "Er is niets opgeslagen.")
            .arg(needed)
            .arg(available);
    default:
        return QStringLiteral("Pas assez de pas de programme libres : cette commande en demande %1, il en reste %2.\n"
                              "Rien n'a été enregistré.")
            .arg(needed)
            .arg(available);
    }
}
