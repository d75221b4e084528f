/*
 * Builds the structure tree of a customer file from its program step rows. `build` drops the
 * caches, sets `m_building` and opens one read-only connection. It then runs the skeleton of
 * terminals, push-buttons and virtual relays, followed by three passes in a fixed order:
 * terminals, push-buttons, virtual relays. Each pass reads its steps into `PasEnCours` and asks a
 * per-pass input finder for the parent node. `placeCommand` then compares the step with
 * `CommandePrecedente` to decide whether it starts a new command node or continues the last one,
 * adding condition, module and output nodes below. Texts, node pointers, second steps and output
 * step groups are cached only while `m_building` is set, and dropped at both ends of a build.
 */
#include "torvik/structure/structurebuilder.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/nametext.h"
#include "torvik/structure/nodeappearance.h"
#include "torvik/structure/nodekey.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/structureimages.h"
#include "torvik/structure/structuretrap.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QHashFunctions>
#include <QSqlQuery>
#include <QStringBuilder>
#include <algorithm>
#include <climits>
#include <tuple>

using StructureTrap::Wording;
using Relation = StructureTree::Relation;
namespace Img = StructureImages;

// One step that an output node may show: its relay in the day and night
// columns (LLONG_MIN for Null, which sorts first and matches no relay).
struct StructureBuilder::GatherRow
{
    qint64 jourZone;
    qint64 nuitZone;
    // The step number, appended to the key of the output node it falls on.
    qint16 boucle;
    // Whether any of the eight condition flags is nonzero; it chooses whether
    // `ConstruitNoeudSortie` groups the row by its night relay or by its day relay.
    bool hasCondition;
};

namespace {

// The error the bounds checks of the name lists throw.
AppError subscriptOutOfRange()
{
    return AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
}

AppError objectNotSet()
{
    // Thrown when a node that must already have a child has none.
    return AppError(91, QStringLiteral("Object variable or With block variable not set"));
}

// The nodes a step makes, about: room reserved for them before a pass.
constexpr int NodesPerStep = 6;
// Beyond this many steps in a pass (a damaged count) the tree grows as it goes.
constexpr qint64 MostStepsReservedFor = 1 << 16;

// Each second step with its main step; `loadSecondSteps` groups the `NumBoucle` values under
// `PasPrgPrincipal`, and the sort puts each main step's list in step order.
const QString SecondStepsQuery = QStringLiteral(
    "SELECT NumBoucle, PasPrgPrincipal FROM [BoucleNumCmdTorvik] WHERE PasPrgPrincipal IS NOT NULL ORDER BY NumBoucle");

// The three passes, in the order the build runs them.
struct PassQuery
{
    qint16 zoneType;
    bool sortsOnAdrEx;
};
constexpr PassQuery TerminalPass{StepZone::Terminal, true};
constexpr PassQuery PushButtonPass{StepZone::PushButton, false};
constexpr PassQuery VirtualRelayPass{StepZone::VirtualRelay, true};
// `readStatements` walks this array; `build` calls the three passes by name in the same order.
constexpr PassQuery PassQueries[] = {TerminalPass, PushButtonPass, VirtualRelayPass};

// Whether a row continues the previous command: every command field is compared except
// `NumCommande` and the two output modules. So rows differing only in `JourSortieQel` (say 1 then
// 2) share one command node and each add their own module node.
bool sameCommand(const TypeCommandeEnCours &a, const TypeCommandeEnCours &b)
{
    if (a.Fonction != b.Fonction || a.Delai != b.Delai || a.Domotique != b.Domotique
        || a.JourSireneExt != b.JourSireneExt || a.JourFlash != b.JourFlash || a.JourSireneInt != b.JourSireneInt
        || a.NuitSireneExt != b.NuitSireneExt || a.NuitFlash != b.NuitFlash || a.NuitSireneInt != b.NuitSireneInt
        || a.JourSortieDuree != b.JourSortieDuree || a.NuitSortieDuree != b.NuitSortieDuree)
        return false;
    for (int k = 1; k <= 8; ++k) {
        if (a.ActivePart[k] != b.ActivePart[k])
            return false;
    }
    return true;
}

// A stored whole number as is; anything else through `QVariant::toLongLong`, which gives 0 for a
// Null or for a text that is no number.
qint64 whole(const QVariant &value)
{
    if (const std::optional<qint64> n = StepRow::storedWhole(value))
        return *n;
    return value.toLongLong();
}

// Like `whole`, but a Null becomes `LLONG_MIN` so that it can never equal an output number 1 to 8.
qint64 nullable(const QVariant &value)
{
    if (const std::optional<qint64> n = StepRow::storedWhole(value))
        return *n;
    return value.isNull() ? LLONG_MIN : value.toLongLong();
}

} // namespace

// A pass: its query, the routine name and wording its errors are reported under, and the member
// that finds the input node of the current step.
struct StructureBuilder::Pass
{
    PassQuery query;
    const char *routine;
    Wording wording;
    Input (StructureBuilder::*input)();
};

StructureBuilder::StructureBuilder(StructureTree &tree, QString databasePath)
    : m_tree(tree)
    , m_path(std::move(databasePath))
    , m_text([](int number) { return TexteTraduction(number); })
    , m_keyNode(Variables::KeyNode != 0)
{
    // Both lists start with null entries at their fixed sizes, so that the bounds checks of
    // `nomBorne` and `nomRelais` hold before any names are read.
    NomBorne.fill(QString(), NomBorneSize);
    NomRelais.fill(QString(), NomRelaisSize);
}

StructureBuilder::~StructureBuilder() = default;

// --- Names and texts -------------------------------------------------------

void StructureBuilder::readNames(const QString &databasePath, const QString &table, const QString &orderColumn,
                                 QStringList &names)
{
    DbConnection db(databasePath, DbConnection::Mode::ReadOnly);
    readNames(db, table, orderColumn, names);
}

// Every statement a build runs, with its bound values: per pass the count and the narrow row query
// (two each, six in all), then the second steps and the output steps.
QList<StructureBuilder::ReadStatement> StructureBuilder::readStatements()
{
    QList<ReadStatement> statements;
    for (const PassQuery &pass : PassQueries) {
        statements.append({StepRow::passCountQuery(), {pass.zoneType}});
        statements.append({StepRow::passQuery(pass.sortsOnAdrEx), {pass.zoneType}});
    }
    statements.append({SecondStepsQuery, {}});
    statements.append({StepRow::outputStepsQuery(), StepRow::outputStepsValues()});
    return statements;
}

void StructureBuilder::readNames(DbConnection &db, const QString &table, const QString &orderColumn,
                                 QStringList &names)
{
    // Row i of the ordered names goes to `names[i]`; when there are fewer rows than entries, the
    // remaining entries keep what they held.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Nom FROM ") + Database::quoteName(table) + QStringLiteral(" ORDER BY ")
                          + Database::quoteName(orderColumn));
    for (int i = 0; q.next(); ++i) {
        // More rows than the list has room for is an error rather than a growth of the list.
        if (i >= names.size())
            throw subscriptOutOfRange();
        names[i] = NameText::bounded(StepRow::toText(q.value(0)));
    }
}

QString StructureBuilder::message(int number) const
{
    // A build asks for the same few texts over and over.
    if (!m_building)
        return m_text(number);
    // During a build each text number is fetched once and kept in `m_texts` until `dropCaches`;
    // outside a build every call asks `m_text` again.
    auto found = m_texts.constFind(number);
    if (found == m_texts.cend())
        found = m_texts.insert(number, m_text(number));
    return *found;
}

QString StructureBuilder::withKey(const QString &text, const QString &key) const
{
    // With key display on, the text is followed by a space and the node's key.
    return m_keyNode ? text % QLatin1Char(' ') % key : text;
}

const QString &StructureBuilder::nomBorne(int index) const
{
    if (index < 0 || index >= NomBorne.size())
        throw subscriptOutOfRange();
    return NomBorne.at(index);
}

const QString &StructureBuilder::nomRelais(int index) const
{
    if (index < 0 || index >= NomRelais.size())
        throw subscriptOutOfRange();
    return NomRelais.at(index);
}

QString StructureBuilder::nomGroupeCondition(int index)
{
    // Valid indexes are 0 to 8 inclusive; `QList::value` gives an empty string when the list is
    // shorter.
    if (index < 0 || index > 8)
        throw subscriptOutOfRange();
    return Variables::NomGroupeCondition.value(index);
}

QString StructureBuilder::nomGroupeTelerupteur(int index)
{
    // Valid indexes are 0 to 3 inclusive.
    if (index < 0 || index > 3)
        throw subscriptOutOfRange();
    return Variables::NomGroupeTelerupteur.value(index);
}

QString StructureBuilder::outputText(const QString &outputKey) const
{
    const int output = NodeKey::outputNumber(outputKey);
    const int relayIndex = NodeKey::relayNameIndex(NodeKey::moduleNumber(outputKey), output);
    // Outputs 1 to 8 have a text that depends on the relay alone: a build
    // makes each one once (after its name was found) and shares it between
    // the modules of that number.
    const bool shared = m_building && output >= 1 && output <= 8 && relayIndex >= 0
                        && relayIndex < int(m_outputTexts.size());
    if (shared && !m_outputTexts[relayIndex].isNull())
        return m_outputTexts[relayIndex];
    // Throws when the key gives no relay index in range, -1 included.
    const QString &relay = nomRelais(relayIndex);
    // A number of one digit goes in with the rest, without a string of its own.
    if (shared) {
        m_outputTexts[relayIndex] =
            message(34) % QLatin1Char(' ') % QChar(u'0' + output) % QStringLiteral(" (") % relay % QLatin1Char(')');
        return m_outputTexts[relayIndex];
    }
    if (output >= 0 && output <= 9)
        return message(34) % QLatin1Char(' ') % QChar(u'0' + output) % QStringLiteral(" (") % relay % QLatin1Char(')');
    // Example: output 12 on relay index 10 gives the text of message 34, then " 12 (", then
    // `NomRelais[10]`, then ")".
    return message(34) % QLatin1Char(' ') % QString::number(output) % QStringLiteral(" (") % relay % QLatin1Char(')');
}

// --- Skeleton --------------------------------------------------------------

void StructureBuilder::CreeBaseTreeView()
{
    // Errors are reported under this routine's name. The texts are fetched once, before the loops
    // that use them 14 and 64 times.
    StructureTrap::guard("CreeBaseTreeView", Wording::ApplicatiOn, [&] {
        const QString relayText = message(34);
        const QString typeText = message(95);
        const QString groupText = message(99);
        const QString terminalText = message(103);
        // The tree and the node caches are cleared together, so that no pointer to a removed node
        // survives.
        m_tree.clear();
        m_terminalNodes.fill(nullptr);
        m_relayNodes.fill(nullptr);

        const QString terminalsRoot = NodeKey::root(NodeKey::Section::Terminals);
        m_tree.setBold(m_tree.add(QString(), Relation::Child, terminalsRoot,
                                  withKey(message(120) + QLatin1Char(' '), terminalsRoot), Img::TerminalsRoot),
                       true);
        for (int t = 1; t <= 14; ++t) {
            const QString key = NodeKey::terminal(t);
            const QString text = terminalText % QLatin1Char(' ') % QString::number(t) % QStringLiteral(" (")
                                 % nomBorne(t - 1) % QLatin1Char(')');
            auto *terminal = m_tree.add(terminalsRoot, Relation::Child, key, withKey(text, key), Img::Terminal);
            // `m_terminalNodes` is indexed by terminal number 1 to 14 and is filled only during a
            // build; `terminalInput` falls back to a key lookup otherwise.
            if (m_building)
                m_terminalNodes[t] = terminal;
            m_tree.ensureVisible(terminal);
            // Every terminal starts with a type node of kind 4; `terminalInput` repaints and
            // rekeys it from the step's Type when the terminal is first met.
            const QString typeKey = NodeKey::terminalType(4, t);
            m_tree.add(terminal, Relation::Child, typeKey, withKey(typeText, typeKey), Img::TypeNormallyClosed);
        }

        const QString buttonsRoot = NodeKey::root(NodeKey::Section::PushButtons);
        m_tree.setBold(m_tree.add(QString(), Relation::Child, buttonsRoot, withKey(message(164), buttonsRoot),
                                  Img::PushButtonsRoot),
                       true);

        const QString relaysRoot = NodeKey::root(NodeKey::Section::VirtualRelays);
        m_tree.setBold(m_tree.add(QString(), Relation::Child, relaysRoot, withKey(message(121), relaysRoot),
                                  Img::VirtualRelaysRoot),
                       true);
        int k = 0;
        for (int g = 1; g <= 8; ++g) {
            const QString groupKey = NodeKey::relayGroup(g);
            auto *group = m_tree.add(relaysRoot, Relation::Child, groupKey,
                                     withKey(groupText % QLatin1Char(' ') % QString::number(g), groupKey),
                                     Img::ModuleOrGroup);
            m_tree.ensureVisible(group);
            // k numbers the relays across groups: group g, relay r is k = (g - 1) * 8 + r - 1, so
            // group 2, relay 3 is relay 10.
            for (int r = 1; r <= 8; ++r, ++k) {
                const QString key = NodeKey::virtualRelay(k);
                // The relay's key follows its closing parenthesis directly.
                QString text = relayText % QLatin1Char(' ') % QString::number(r) % QStringLiteral(" (")
                               % nomRelais(k) % QLatin1Char(')');
                // Unlike `withKey`, no space is put before the key here.
                if (m_keyNode)
                    text += key;
                auto *relay = m_tree.add(group, Relation::Child, key, text, Img::VirtualRelay);
                if (m_building)
                    m_relayNodes[k] = relay;
            }
        }
    });
}

// --- Passes ----------------------------------------------------------------

void StructureBuilder::build()
{
    // With no connection given, the build opens its own.
    build(nullptr);
}

void StructureBuilder::build(DbConnection *connection)
{
    // Nothing from an earlier build or an earlier read outside a build is kept.
    dropCaches();
    m_building = true;
    struct EndOfBuild
    {
        StructureBuilder &builder;
        // Runs on every exit, a thrown error included. Because `end` is declared before `batch`
        // and `texts`, it is destroyed after them: the tree batch ends before the caches are
        // dropped.
        ~EndOfBuild()
        {
            builder.m_building = false;
            builder.dropCaches();
        }
    } end{*this};
    // The view takes the finished tree at once.
    const StructureTree::Batch batch(m_tree);
    // The translation database is checked once for the build's texts, not
    // at each of them.
    const Translation::LookupBatch texts;
    // A file that cannot be opened is each pass's own error, as before.
    if (connection) {
        // The caller's connection serves every pass and is not owned here.
        m_buildDb = connection;
    } else {
        // An open failure is swallowed: `m_buildDb` stays null, so `withConnection` opens a
        // connection for each use and each pass reports its own error.
        try {
            m_ownDb = std::make_unique<DbConnection>(m_path, DbConnection::Mode::ReadOnly);
            m_buildDb = m_ownDb.get();
        } catch (const AppError &) {
        }
    }
    // The skeleton comes first because the passes look up its terminal, type, push-button root and
    // relay nodes.
    CreeBaseTreeView();
    ConstruitStructureFromBase1();
    ConstruitStructureBoutonFromBase();
    ConstruitStructureRelaisFromBase();
}

// During a build with an open connection, that connection is reused; otherwise a read-only
// connection is opened for this call alone and closes when `use` returns.
template<typename Use>
void StructureBuilder::withConnection(Use use)
{
    if (m_building && m_buildDb) {
        use(*m_buildDb);
        return;
    }
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    use(db);
}

void StructureBuilder::ConstruitStructureFromBase1()
{
    runPass({TerminalPass, "ConstruitStructureFromBase1", Wording::ApplicatiOn,
             &StructureBuilder::terminalInput});
}

void StructureBuilder::ConstruitStructureBoutonFromBase()
{
    runPass({PushButtonPass, "ConstruitStructureBoutonFromBase", Wording::ApplicatiOn,
             &StructureBuilder::buttonInput});
}

void StructureBuilder::ConstruitStructureRelaisFromBase()
{
    runPass({VirtualRelayPass, "ConstruitStructureRelaisFromBase", Wording::Standard,
             &StructureBuilder::relayInput});
}

void StructureBuilder::runPass(const Pass &pass)
{
    // `progressShown` makes `closeProgress` act once even though it runs both in the error
    // handlers and after them.
    bool progressShown = false;
    const auto closeProgress = [&] {
        if (progressShown && m_progress)
            m_progress->close();
        progressShown = false;
    };
    try {
        withConnection([&](DbConnection &db) {
            const qint64 count = db.scalar(StepRow::passCountQuery(), {pass.query.zoneType}).toLongLong();
            // A pass with no steps runs no row query and shows no progress.
            if (count != 0) {
                // Room for about six nodes per step, with the count capped at 65536: 1000 steps
                // reserve 6000 more nodes.
                m_tree.reserve(m_tree.count() + int(qMin<qint64>(count, MostStepsReservedFor)) * NodesPerStep);
                // Only the columns a step is read from, which the sort then
                // carries along; a file that lacks one of them is read whole
                // again, so that the reading names the missing column. Any
                // other failure (a busy or damaged file) is not tried twice.
                QSqlQuery rows;
                try {
                    rows = db.exec(StepRow::passQuery(pass.query.sortsOnAdrEx), {pass.query.zoneType});
                } catch (const AppError &error) {
                    // Only an error whose description contains "no such column" is retried, with
                    // every column selected, so that the `Reader` constructor raises AppError 3265
                    // naming the column.
                    if (!error.description().contains(QLatin1String("no such column")))
                        throw;
                    rows = db.exec(StepRow::passQuery(pass.query.sortsOnAdrEx, true), {pass.query.zoneType});
                }
                // The passes select the same columns: their positions are
                // found once a build.
                if (!m_stepReader || !m_stepReader->fits(rows))
                    m_stepReader.emplace(rows, StepRow::Use::Construction);
                const StepRow::Reader &reader = *m_stepReader;
                if (m_progress) {
                    m_progress->show();
                    m_progress->setCaption(message(112));
                    progressShown = true;
                }
                // Each pass starts with no previous command and no last push-button node.
                ResetCommandePrecedente();
                m_lastButton = nullptr;
                int shown = -1;
                for (qint64 i = 0; rows.next(); ++i) {
                    reader.read(rows, PasEnCours);
                    NumPasEnCours = PasEnCours.Boucle;
                    // The input finder may add or repaint nodes and updates `CommandePrecedente`'s
                    // input fields before `placeCommand` compares the command fields.
                    placeCommand((this->*pass.input)());
                    // Each even percentage once: a repaint per row would cost
                    // more than the build itself.
                    const int percent = int(i * 100 / count);
                    if (percent % 2 == 0 && percent != shown && m_progress) {
                        m_progress->setPercent(percent);
                        shown = percent;
                    }
                }
            }
        });
    } catch (const AppError &e) {
        closeProgress();
        ErrorTrap::report(StructureTrap::where(pass.routine, pass.wording), e);
    } catch (const std::exception &e) {
        closeProgress();
        ErrorTrap::report(StructureTrap::where(pass.routine, pass.wording), e);
    }
    closeProgress();
}

void StructureBuilder::ResetCommandePrecedente()
{
    // The next row is compared with a default-constructed record.
    CommandePrecedente = TypeCommandeEnCours();
}

// Zeroes every command field but leaves the input fields (`AdrEx`, `ZoneEx`), which the input
// finders set just before calling this.
void StructureBuilder::clearCommandFields(TypeCommandeEnCours &r)
{
    r.NumCommande = r.Fonction = r.Delai = r.Domotique = 0;
    r.JourSireneExt = r.JourFlash = r.JourSireneInt = 0;
    r.NuitSireneExt = r.NuitFlash = r.NuitSireneInt = 0;
    r.JourSortieQel = r.NuitSortieQel = r.JourSortieZoneQel = r.NuitSortieZoneQel = 0;
    r.JourSortieDuree = r.NuitSortieDuree = 0;
    for (int k = 1; k <= 8; ++k)
        r.ActivePart[k] = 0;
}

// On a new input (`AdrEx` or `ZoneEx` changed), records it, clears the command fields and repaints
// the terminal's type node from the step's Type. The picture and text change only when the look
// has a picture; the key always takes the kind. Commands are placed under the terminal's last
// child.
StructureBuilder::Input StructureBuilder::terminalInput()
{
    const qint16 zone = PasEnCours.ZoneEx;
    if (PasEnCours.AdrEx != CommandePrecedente.AdrEx || zone != CommandePrecedente.ZoneEx) {
        CommandePrecedente.AdrEx = PasEnCours.AdrEx;
        CommandePrecedente.ZoneEx = zone;
        clearCommandFields(CommandePrecedente);
        auto *typeNode = m_tree.node(NodeKey::terminalType(4, zone));
        const int type = PasEnCours.Type;
        const NodeAppearance::Look look = NodeAppearance::terminalType(type, [this](int n) { return message(n); });
        if (look.picture != 0) {
            m_tree.setPicture(typeNode, look.picture);
            m_tree.setText(typeNode, look.text);
        }
        const QString newKey = NodeKey::withKind(m_tree.key(typeNode), type);
        m_tree.setKey(typeNode, newKey);
        if (m_keyNode)
            m_tree.setText(typeNode, m_tree.text(typeNode) + QLatin1Char(' ') + newKey);
    }
    // The cached pointer is used only for zones 1 to 14 and only when set; otherwise the node is
    // looked up by key.
    StructureTree::Node terminal = zone >= 1 && zone <= 14 ? m_terminalNodes[zone] : nullptr;
    if (!terminal)
        terminal = m_tree.node(NodeKey::terminal(zone));
    auto *last = m_tree.lastChild(terminal);
    // A terminal with no child node raises error 91.
    if (!last)
        throw objectNotSet();
    return {last, m_tree.key(last)};
}

// The same zone with a node already made in this pass reuses that node. A new zone adds a
// push-button node, whose look depends on whether `Nom` is 16 characters long. When the zone is
// unchanged but no node was made, only the key is returned, and `placeCommand` looks the node up.
StructureBuilder::Input StructureBuilder::buttonInput()
{
    const qint16 zone = PasEnCours.ZoneEx;
    if (zone == CommandePrecedente.ZoneEx && m_lastButton)
        return {m_lastButton, m_tree.key(m_lastButton)};
    const QString key = NodeKey::pushButton(zone);
    if (zone != CommandePrecedente.ZoneEx) {
        CommandePrecedente.ZoneEx = zone;
        clearCommandFields(CommandePrecedente);
        const NodeAppearance::Look look =
            NodeAppearance::pushButton(zone, PasEnCours.Nom.size() == 16, true, [this](int n) { return message(n); });
        auto *button = m_tree.add(NodeKey::root(NodeKey::Section::PushButtons), Relation::Child, key,
                                  withKey(look.text, key), look.picture);
        m_tree.ensureVisible(button);
        m_lastButton = button;
        return {button, key};
    }
    return {nullptr, key};
}

StructureBuilder::Input StructureBuilder::relayInput()
{
    if (PasEnCours.AdrEx != CommandePrecedente.AdrEx || PasEnCours.ZoneEx != CommandePrecedente.ZoneEx) {
        CommandePrecedente.AdrEx = PasEnCours.AdrEx;
        CommandePrecedente.ZoneEx = PasEnCours.ZoneEx;
        clearCommandFields(CommandePrecedente);
    }
    // The relay's position among the 64 skeleton relays; an index out of range or without a cached
    // node leaves only the key, for `placeCommand` to look up.
    const int relay = NodeKey::relayIndex(PasEnCours.AdrEx, PasEnCours.ZoneEx);
    if (relay >= 0 && relay < int(m_relayNodes.size()) && m_relayNodes[relay])
        return {m_relayNodes[relay], m_tree.key(m_relayNodes[relay])};
    return {nullptr, NodeKey::virtualRelay(relay)};
}

// --- Command nodes ---------------------------------------------------------

void StructureBuilder::placeCommand(const Input &in)
{
    StructureTrap::guard("ConstruitNoeudFonction", Wording::ApplicatiOn, [&] {
        TypeCommandeEnCours &step = PasEnCours;
        TypeCommandeEnCours &previous = CommandePrecedente;
        const int group = step.remoteSwitchGroup();
        const int k = step.conditionIndex();
        const QString &parentKey = in.key;
        // The input node comes from the finder when it gave one, else from its key.
        auto *input = in.node ? in.node : m_tree.node(parentKey);

        // A continuing row adds at most a module node, under the input's last child, which is the
        // previous row's command node.
        if (sameCommand(step, previous)) {
            auto *last = m_tree.lastChild(input);
            if (!last)
                throw objectNotSet();
            ConstruitNoeudQel(last);
            return;
        }

        previous.Fonction = step.Fonction;
        previous.Delai = step.Delai;
        previous.Domotique = step.Domotique;
        previous.JourSireneExt = step.JourSireneExt;
        previous.JourFlash = step.JourFlash;
        previous.JourSireneInt = step.JourSireneInt;
        previous.NuitSireneExt = step.NuitSireneExt;
        previous.NuitFlash = step.NuitFlash;
        previous.NuitSireneInt = step.NuitSireneInt;
        previous.JourSortieDuree = step.JourSortieDuree;
        previous.NuitSortieDuree = step.NuitSortieDuree;
        // A new command always gets its first module node.
        previous.JourSortieQel = 0;
        previous.NuitSortieQel = 0;

        // Commands are numbered from 1 among the input's children: an input with two children
        // gives ordinal 3.
        const int ordinal = m_tree.childCount(input) + 1;
        const std::optional<CommandKind> kind = CommandNumber::kindOf(step.NumCommande);
        // `Remarques` of the current step takes the kind's word, or the default word when
        // `NumCommande` names no kind; with no kind, no node is made.
        step.Remarques = kind ? CommandKindWord(*kind) : CommandKindWord();
        if (!kind)
            return;

        const bool withOutputs = NodeAppearance::hasOutputs(kind);
        // Commands without outputs carry their steps in the key: the main step, then its second
        // steps.
        const QString key = withOutputs
                                ? NodeKey::command(step.Fonction, parentKey, ordinal)
                                : NodeKey::commandWithSteps(step.Fonction, parentKey, ordinal, stepsOfCommand(NumPasEnCours));
        const NodeAppearance::Look look =
            NodeAppearance::command(kind, k, group, step.Nom, [this](int n) { return message(n); });
        const QString &text = look.text;
        const int picture = look.picture;
        auto *command = m_tree.add(input, Relation::Child, key, withKey(text, key), picture);

        // A condition node is made only for a condition index other than 0, on commands with
        // outputs or of the `TelerupteurMultiRelais` kind.
        if (k != 0 && (withOutputs || kind == CommandKind::TelerupteurMultiRelais))
            ConstruitNoeudCondition(command, k);
        if (withOutputs)
            ConstruitNoeudQel(command);
    });
}

QString StructureBuilder::stepsOfCommand(qint16 mainStep)
{
    QString steps;
    NodeKey::appendStep(steps, mainStep);
    // The main step comes first, then the second steps in step order.
    return steps + ListePasSecondaires(mainStep);
}

QString StructureBuilder::ListePasSecondaires(qint16 mainStep)
{
    // Loaded once per build; outside a build the steps are read again on every call. `value` gives
    // an empty string for a main step with no second steps.
    if (!m_secondSteps || !m_building)
        loadSecondSteps();
    return m_secondSteps->value(mainStep);
}

void StructureBuilder::loadSecondSteps()
{
    auto seconds = std::make_unique<QHash<qint64, QString>>();
    withConnection([&](DbConnection &db) {
        QSqlQuery q = db.exec(SecondStepsQuery);
        while (q.next())
            NodeKey::appendStep((*seconds)[whole(q.value(1))], StepRow::toInt16(q.value(0)));
    });
    // The cache is replaced only after every row was read.
    m_secondSteps = std::move(seconds);
}

// --- Condition, module and output nodes ------------------------------------

void StructureBuilder::ConstruitNoeudCondition(StructureTree::Node command, int conditionIndex)
{
    StructureTrap::guard("ConstruitNoeudCondition", Wording::ApplicatiOn, [&] {
        // Only a command without children gets a condition node, so a condition node is always the
        // command's first child.
        if (m_tree.childCount(command) > 0)
            return;
        const NodeAppearance::Look look =
            NodeAppearance::condition(conditionIndex, [this](int n) { return message(n); });
        const QString key = NodeKey::condition(m_tree.key(command));
        m_tree.add(command, Relation::Child, key, withKey(look.text, key), look.picture);
    });
}

void StructureBuilder::ConstruitNoeudQel(StructureTree::Node command)
{
    StructureTrap::guard("ConstruitNoeudQel", Wording::ApplicatiOn, [&] {
        const TypeCommandeEnCours &step = PasEnCours;
        TypeCommandeEnCours &previous = CommandePrecedente;
        const bool condition = step.hasCondition();
        // With a condition the night module decides; otherwise the day module does.
        const bool moduleChanged = condition ? step.NuitSortieQel != previous.NuitSortieQel
                                             : step.JourSortieQel != previous.JourSortieQel;
        // The flags are copied on every row, so the next `sameCommand` compares against this row's
        // flags.
        for (int k = 1; k <= 8; ++k)
            previous.ActivePart[k] = step.ActivePart[k];
        // Rows with the module of the previous row share its module node: day modules 1, 1, 2 give
        // two module nodes.
        if (!moduleChanged)
            return;
        previous.JourSortieQel = step.JourSortieQel;
        previous.NuitSortieQel = step.NuitSortieQel;

        const int module = condition ? step.NuitSortieQel : step.JourSortieQel;
        const QString key = NodeKey::module(m_tree.key(command), module);
        const NodeAppearance::Look look = NodeAppearance::module(module, [this](int n) { return message(n); });
        ConstruitNoeudSortie(m_tree.add(command, Relation::Child, key, withKey(look.text, key), look.picture));
    });
}

void StructureBuilder::ConstruitNoeudSortie(StructureTree::Node module)
{
    StructureTrap::guard("ConstruitNoeudSortie", Wording::ApplicatiOn, [&] {
        // The steps sharing the current step's input, command fields and modules, sorted by day
        // relay, night relay, then step.
        const QList<GatherRow> &rows = gatheredSteps();
        if (m_tree.childCount(module) > 0)
            return;
        const QString moduleKey = m_tree.key(module);
        qsizetype at = 0;
        // Makes outputs 1 to 8 in order, consuming the sorted rows in runs. Example, day rows with
        // relays 2, 2, 5 and steps 10, 11, 12: output 2 takes steps 10 and 11, output 5 takes step
        // 12, and the others are free with a count of 0.
        for (int r = 1; r <= 8; ++r) {
            // The steps on this output: the rows from `at` to `end`.
            qsizetype end = at;
            if (at < rows.size() && (rows[at].jourZone == r || rows[at].nuitZone == r)) {
                const bool night = rows[at].hasCondition;
                const qint64 relay = night ? rows[at].nuitZone : rows[at].jourZone;
                while (++end < rows.size() && (night ? rows[end].nuitZone : rows[end].jourZone) == relay) {
                }
            }
            const bool used = end > at;
            // The key carries the output's position (its child number) and the count of steps on
            // it, before the steps are appended.
            QString key = NodeKey::output(moduleKey, m_tree.childCount(module) + 1, int(end - at));
            for (; at < end; ++at)
                NodeKey::appendStep(key, rows[at].boucle);
            const int picture = used ? Img::OutputUsed : Img::OutputFree;
            QString text = outputText(key);
            if (m_keyNode)
                text = withKey(text, key);
            m_tree.add(module, Relation::Child, std::move(key), std::move(text), picture);
        }
    });
}

size_t StructureBuilder::GatherMatchHash::operator()(const GatherMatch &match) const noexcept
{
    // A multiply-and-add over the fields, mixed once at the end: the build
    // looks a match up for each module it makes.
    std::size_t hash = 0;
    // Each field is folded in as h = h * 1000003 + field, and `qHash` mixes the total once.
    for (const qint64 field : match)
        hash = hash * 1000003u + std::size_t(field);
    return qHash(hash);
}

const QList<StructureBuilder::GatherRow> &StructureBuilder::gatheredSteps()
{
    // Loaded once per build; outside a build the output steps are read again on every call.
    if (!m_gathered || !m_building)
        loadGathered();
    const TypeCommandeEnCours &s = PasEnCours;
    // The 16 fields follow the query's column order after Boucle; the 17th is 0, as `loadGathered`
    // leaves it.
    const GatherMatch match{s.ZoneType,        s.AdrEx,           s.ZoneEx,        s.Domotique,
                            s.JourSortieDuree, s.NuitSortieDuree, s.ActivePart[1], s.ActivePart[2],
                            s.ActivePart[3],   s.ActivePart[4],   s.ActivePart[5], s.ActivePart[6],
                            s.ActivePart[7],   s.ActivePart[8],   s.JourSortieQel, s.NuitSortieQel,
                            0};
    // An unmatched step gets an empty list that outlives the call; a found list stays valid until
    // the cache is dropped or reloaded.
    static const QList<GatherRow> none;
    const auto found = m_gathered->find(match);
    return found == m_gathered->end() ? none : found->second;
}

void StructureBuilder::loadGathered()
{
    auto gathered = std::make_unique<std::unordered_map<GatherMatch, QList<GatherRow>, GatherMatchHash>>();
    withConnection([&](DbConnection &db) {
        QSqlQuery q = db.exec(StepRow::outputStepsQuery(), StepRow::outputStepsValues());
        while (q.next()) {
            // Value-initialised, so the 17th field stays 0 and agrees with the key `gatheredSteps`
            // builds.
            GatherMatch match{};
            bool comparable = true;
            for (int c = 0; c < 16; ++c) {
                const QVariant v = q.value(c + 1);
                if (const std::optional<qint64> n = StepRow::storedWhole(v)) {
                    match[c] = *n;
                    continue;
                }
                // A Null in any of the 16 columns excludes the row, since it can equal no step.
                comparable = comparable && !v.isNull();
                match[c] = v.toLongLong();
            }
            if (!comparable)
                continue; // a Null equals nothing
            bool condition = false;
            // Fields 6 to 13 are the eight condition flags.
            for (int c = 6; c < 14; ++c)
                condition = condition || match[c] != 0;
            (*gathered)[match].append(GatherRow{nullable(q.value(17)), nullable(q.value(18)),
                                                StepRow::toInt16(q.value(0)), condition});
        }
    });
    for (auto &[match, rows] : *gathered) {
        // Within each group the rows are ordered by day relay, night relay, then step, so the rows
        // of one relay are adjacent for the output walk.
        std::sort(rows.begin(), rows.end(), [](const GatherRow &a, const GatherRow &b) {
            return std::tie(a.jourZone, a.nuitZone, a.boucle) < std::tie(b.jourZone, b.nuitZone, b.boucle);
        });
    }
    m_gathered = std::move(gathered);
}

void StructureBuilder::dropCaches()
{
    // Drops the connection (closing an owned one), the node pointers (which would dangle once the
    // tree is cleared), the text caches, the column reader and both step caches.
    m_buildDb = nullptr;
    m_ownDb.reset();
    m_terminalNodes.fill(nullptr);
    m_relayNodes.fill(nullptr);
    m_lastButton = nullptr;
    m_texts.clear();
    m_outputTexts.fill(QString());
    m_stepReader.reset();
    m_secondSteps.reset();
    m_gathered.reset();
}
