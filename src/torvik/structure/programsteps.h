#pragma once

#include "torvik/structure/typecommandeencours.h"
#include "torvik/structure/torvikstate.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class DbConnection;

// Allocation and release of the Torvik program steps of a customer file
// (the step rows with their link table BoucleNumCmdTorvik), and the small
// queries on them. The only code that moves step rows between free and
// used; the rows themselves are read and written through StepRow.
//
// Each operation opens its own connection and traps its own errors the way
// the structure window's routines do (reported, logged, then it returns).
class ProgramSteps
{
public:
    explicit ProgramSteps(QString databasePath);
    const QString &path() const { return m_path; }

    // Run after every allocation and every release of a main step, so that
    // the resources gauge follows; errors it raises are reported by the
    // caller's trap.
    void setAfterChange(std::function<void()> refresh) { m_afterChange = std::move(refresh); }

    // Takes the lowest free steps the command needs (two for command
    // numbers 2, 5 and 9, else one), writes the record into them and
    // returns "-" and the three-digit number of each step, the main step
    // first. All or nothing: when fewer steps are free than the command
    // needs, nothing is written, the user is told, and "" comes back.
    // A push-button command without an identifier takes the one stored
    // on the button.
    QString CreePasDeProgramme(TypeCommandeEnCours &record);
    QString CreePasDeProgramme() { return CreePasDeProgramme(CommandeEnCours); }

    // The steps taken for one command, and whether the command got all
    // the steps it needs (when not, none was taken).
    struct Allocation
    {
        QList<qint16> steps;
        bool complete = false;
        QString nom; // the Nom written (a push-button's identifier)
        QString keySuffix() const; // "-" and three digits per step
    };
    // Takes the steps like CreePasDeProgramme, leaving the record as it
    // is. A push-button step gets the identifier learnt for that button
    // (pending or already on its steps), never another's.
    Allocation allocate(const TypeCommandeEnCours &record);
    // How many steps a command needs.
    static int stepsNeeded(const TypeCommandeEnCours &record);

    // --- Reading and rewriting commands in their steps ---------------------

    // The main steps among these (a second step's link row has command
    // number 255), in the given order, each once.
    QList<qint16> mainSteps(const QList<qint16> &steps);
    // Loads the command of a main step into the record: input, kind,
    // parameters, condition flags and Remarques (the kind word of its
    // command number); Nom and the output columns stay. False when the
    // step is no main step in use.
    bool loadCommand(qint16 step, TypeCommandeEnCours &record);
    // Writes Type (Twr 1) into the listed steps.
    void writeType(const QList<qint16> &steps, int type);
    // Writes the identifier (Twr 1) into every step of a push-button.
    void writeButtonIdentifier(int button, const QString &identifier);
    // The push-button whose steps carry this identifier (the lowest step's).
    std::optional<int> findButtonByIdentifier(const QString &identifier);

    // Frees one step, then the second steps that name it as main step.
    void SupprimerPasDeProgramme(qint16 boucle);
    // Frees every step whose link row names this main step.
    void SupprimerPasDeProgrammeSecondaire(qint16 pasPrgPrincipal);

    // Copies into the record the identifier already stored on the steps of
    // its push-button (ZoneEx), when the button has one.
    void IdButtonExist(TypeCommandeEnCours &record);
    // Step rows (second steps included) of the push-button whose number
    // stands in the zone field of a node key.
    qint16 NbPasSurBouton(const QString &nodeKey);

    // Steps in use and their share of the controller's 255 steps, in whole
    // percent. No trap: errors go to the caller's. Read on the given
    // connection (nullptr: one of its own).
    qint16 stepsInUse(DbConnection *connection = nullptr);
    static qint16 percentOfSteps(qint16 stepsInUse);

    // Free steps that the allocation may take (those with a link row).
    qint16 freeSteps();

    static constexpr int ControllerSteps = 255;

private:
    QString identifierFor(const TypeCommandeEnCours &record);
    void freeRow(DbConnection &db, qint16 boucle);
    void releaseSecondSteps(DbConnection &db, qint16 pasPrgPrincipal);
    void refreshAfterChange(const char *routine, bool applicatiOn);

    QString m_path;
    std::function<void()> m_afterChange;
};

// Tells the user that the installation has too few free program steps for
// a command (the text in the interface language).
QString messageNotEnoughSteps(int needed, int available);
