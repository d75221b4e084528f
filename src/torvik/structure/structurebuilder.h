#pragma once

#include "common/writeprogress.h"
#include "torvik/structure/typecommandeencours.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/structuretree.h"

#include <QHash>
#include <array>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <unordered_map>
#include <memory>
#include <optional>

class DbConnection;

// Builds the installation tree of the structure window from the program
// steps of a customer file: the fixed skeleton of terminals, push-buttons
// and virtual relays, then the three construction passes that hang every
// programmed command (with its condition, QEL modules and outputs) under
// its input.
//
// Rows are read in one query per pass; the second steps and the steps
// gathered under output nodes are read once per build and looked up in
// memory, so that a full installation builds at once.
class StructureBuilder
{
public:
    using MessageText = std::function<QString(int)>;

    StructureBuilder(StructureTree &tree, QString databasePath);
    ~StructureBuilder();

    // Message texts by number (default: the translation database).
    void setMessageText(MessageText text) { m_text = std::move(text); }
    // Shows how far each pass is, in even percentages: the structure window
    // hands in its write-progress window, tests a recorder.
    void setProgress(WriteProgress *progress) { m_progress = progress; }
    // Show each node's key after its text (default: the KeyNode setting).
    void setKeyNode(bool on) { m_keyNode = on; }
    bool keyNode() const { return m_keyNode; }

    // Terminal names (15 entries, terminal t at t - 1) and relay names (65
    // entries, relay index k at k).
    QStringList NomBorne;
    QStringList NomRelais;

    // Reads a name list in the order of orderColumn into names, from its
    // first entry on, as far as the rows and the list go. Raises on a
    // missing table, a Null name or more rows than the list holds; the
    // names read before stay.
    static void readNames(const QString &databasePath, const QString &table, const QString &orderColumn,
                          QStringList &names);
    static void readNames(DbConnection &db, const QString &table, const QString &orderColumn, QStringList &names);

    // Every query a build runs, in its order, with its values: what merely
    // reading the build's rows costs (the benchmark's reference).
    struct ReadStatement
    {
        QString sql;
        QVariantList values;
    };
    static QList<ReadStatement> readStatements();

    // Skeleton and passes, each with its own trap.
    void CreeBaseTreeView();
    void ConstruitStructureFromBase1();      // board terminals
    void ConstruitStructureBoutonFromBase(); // push-buttons
    void ConstruitStructureRelaisFromBase(); // virtual relays
    // The skeleton and the three passes, in that order.
    void build();
    // The same on a read-only connection to the customer file that the
    // caller opened (nullptr: the build opens its own).
    void build(DbConnection *connection);

    // Node builders, used by the passes; each traps its own errors. The
    // command, module and output builders hang their nodes under the node
    // they are given.
    void ConstruitNoeudCondition(StructureTree::Node command, int conditionIndex);
    void ConstruitNoeudQel(StructureTree::Node command);
    void ConstruitNoeudSortie(StructureTree::Node module);
    // "-" and three digits for each second step of a main step.
    QString ListePasSecondaires(qint16 mainStep);

    // The step being placed and the command whose node was built last.
    qint16 NumPasEnCours = 0;
    TypeCommandeEnCours PasEnCours;
    TypeCommandeEnCours CommandePrecedente;
    void ResetCommandePrecedente();

    // Texts as the tree shows them.
    QString message(int number) const;
    QString withKey(const QString &text, const QString &key) const;
    const QString &nomBorne(int index) const;  // AppError 9 outside the list
    const QString &nomRelais(int index) const; // AppError 9 outside the list
    static QString nomGroupeCondition(int index);   // 0..8, else AppError 9
    static QString nomGroupeTelerupteur(int index); // 0..3, else AppError 9
    // Text of an output node: message 34, its number and the relay name.
    QString outputText(const QString &outputKey) const;

    static constexpr int NomBorneSize = 15;
    static constexpr int NomRelaisSize = 65;

private:
    // Runs use with the build's connection, or a connection of its own
    // outside a build.
    template<typename Use>
    void withConnection(Use use);
    struct Pass;
    struct GatherRow;
    using GatherMatch = std::array<qint64, 17>;
    struct GatherMatchHash
    {
        size_t operator()(const GatherMatch &match) const noexcept;
    };

    // The input node a step hangs under, when the pass already holds it
    // (nullptr: found by its key, with the missing node's error), and its key.
    struct Input
    {
        StructureTree::Node node = nullptr;
        QString key;
    };
    void runPass(const Pass &pass);
    Input terminalInput();
    Input buttonInput();
    Input relayInput();
    void placeCommand(const Input &input);
    static void clearCommandFields(TypeCommandeEnCours &record);
    // "-" and three digits for the main step, then its second steps.
    QString stepsOfCommand(qint16 mainStep);

    const QList<GatherRow> &gatheredSteps();
    void loadSecondSteps();
    void loadGathered();
    void dropCaches();

    StructureTree &m_tree;
    QString m_path;
    MessageText m_text;
    WriteProgress *m_progress = nullptr;
    bool m_keyNode = false;

    // Filled once per build (see build()); outside a build every call reads afresh.
    bool m_building = false;
    // One read-only connection serves the whole build: the caller's, or
    // one of the build's own.
    DbConnection *m_buildDb = nullptr;
    std::unique_ptr<DbConnection> m_ownDb;
    // The skeleton's terminals and virtual relays as the build made them,
    // and the push-button made last, so that a step finds its input without
    // a look-up by key.
    std::array<StructureTree::Node, 15> m_terminalNodes{};
    std::array<StructureTree::Node, 64> m_relayNodes{};
    StructureTree::Node m_lastButton = nullptr;
    std::unique_ptr<QHash<qint64, QString>> m_secondSteps;
    std::unique_ptr<std::unordered_map<GatherMatch, QList<GatherRow>, GatherMatchHash>> m_gathered;
    mutable QHash<int, QString> m_texts;
    // The step reader of a build's passes.
    std::optional<StepRow::Reader> m_stepReader;
    // The output texts a build made, by relay name index.
    mutable std::array<QString, NomRelaisSize> m_outputTexts;
};
