/*
 * Copies the generated template into the test folder, makes the copy the open customer file, and
 * writes program steps into it from one-line descriptions. use() turns the words of a line into
 * Boucles columns and link-row columns. It picks day or night column names by whether any
 * ActivePart flag was set, then writes one UPDATE on Boucles and one UPDATE for each link column.
 * row(), freeRow() and expectedRow() all build maps with strings kept as strings and other values
 * as 64-bit integers, so a test can compare the stored row with a free row that has its changes
 * applied. Every call opens its own connection on the file's path.
 */
#include "stepfixture.h"

#include "common/database.h"
#include "common/programfolder.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Columns of BoucleNumCmdTorvik; a Column=value word that names one of them updates the link row
// instead of Boucles.
const QStringList LinkColumns = {QStringLiteral("NumCommande"), QStringLiteral("PasPrgPrincipal")};

// Gives a qlonglong when the whole text is an integer and the text otherwise: "12" gives 12 and
// "-3" gives -3, while "1.5" or an empty text stays a string.
QVariant parsedValue(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text);
}

// For each kind word: its Fonction and the command number it takes when the step's input is a
// terminal, a virtual relay or a push-button.
struct Kind
{
    const char *word;
    int fonction;
    int terminal, relay, button; // command numbers by input
};

// For example, EteindGroupe gets command 8 on a terminal, 9 on a virtual relay and 10 on a button.
const Kind Kinds[] = {
    {"Telerupteur1Relais", 15, 1, 2, 1},     {"TelerupteurMultiRelais", 15, 3, 3, 3},
    {"Tempo", 15, 4, 5, 4},                  {"RetourClavier", 8, 6, 6, 6},
    {"ActiveCondition", 16, 7, 7, 7},        {"EteindGroupe", 16, 8, 9, 10},
};

} // namespace

QString testMessage(int number)
{
    return QLatin1Char('#') + QString::number(number);
}

StepFixture::StepFixture(const TestEnvironment &env)
{
    QDir().mkpath(env.path(QStringLiteral("ApplicationFiles")));
    m_path = env.path(QStringLiteral("ApplicationFiles/Client.mmi"));
    // QFile::copy does not overwrite, so a file left from an earlier run is removed first.
    QFile::remove(m_path);
    if (!QFile::copy(env.path(QStringLiteral("Reference.min")), m_path))
        qFatal("The generated template Reference.min is missing");
    // Makes the copy writable by its owner even when the template is read-only.
    QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Variables::CheminFichierClient = m_path;
    Variables::NomFichierClient = QStringLiteral("Client");
}

void StepFixture::use(const QStringList &lines)
{
    for (const QString &line : lines)
        use(line);
}

void StepFixture::use(const QString &line)
{
    // The first word is the step number; a line with no words gives step 0.
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int boucle = words.value(0).toInt();
    QVariantMap columns;
    QVariantMap link;
    QVariantMap explicitColumns;
    // Remembered so that a kind word after the input word picks the command number for that input.
    // A kind word that comes before any input word sees 0 and gets the button number.
    int zoneType = 0;
    int part = 0;
    // duration -1 means no d word was given; d0 still writes a zero duration.
    int group = 0, module = 0, relay = 0, duration = -1;
    // "T3" gives ZoneEx 3 with Type 4, and "T3:-1" gives Type -1.
    static const QRegularExpression terminal(QStringLiteral("^T(\\d+)(?::(-?\\d+))?$"));
    static const QRegularExpression virtualRelay(QStringLiteral("^R(\\d+)\\.(\\d+)$"));
    static const QRegularExpression button(QStringLiteral("^B(\\d+)$"));
    // Module and relay are held until after the loop, because their column names depend on the
    // final day or night choice.
    static const QRegularExpression output(QStringLiteral("^o(\\d+)\\.(\\d+)$"));
    QVariantMap flags;
    for (const QString &word : words.mid(1)) {
        QRegularExpressionMatch m;
        if ((m = terminal.match(word)).hasMatch()) {
            zoneType = 9;
            columns.insert("ZoneType", 9);
            columns.insert("AdrEx", 0);
            columns.insert("ZoneEx", m.captured(1).toInt());
            columns.insert("Type", m.captured(2).isEmpty() ? 4 : m.captured(2).toInt());
        } else if ((m = virtualRelay.match(word)).hasMatch()) {
            zoneType = 11;
            columns.insert("ZoneType", 11);
            columns.insert("AdrEx", m.captured(1).toInt());
            columns.insert("ZoneEx", m.captured(2).toInt());
            columns.insert("Type", 3);
        } else if ((m = button.match(word)).hasMatch()) {
            zoneType = 12;
            columns.insert("ZoneType", 12);
            columns.insert("AdrEx", 0);
            columns.insert("ZoneEx", m.captured(1).toInt());
            columns.insert("Type", 4);
        } else if ((m = output.match(word)).hasMatch()) {
            module = m.captured(1).toInt();
            relay = m.captured(2).toInt();
        } else if (word.startsWith(QLatin1String("second:"))) {
            columns.insert("Remarques", QString());
            link.insert("NumCommande", 255);
            link.insert("PasPrgPrincipal", word.mid(7).toInt());
        } else if (word.contains(QLatin1Char('='))) {
            // The name is the text before the first '=' and the value the rest, so "Nom=a=b" sets
            // Nom to "a=b".
            const QString name = word.section(QLatin1Char('='), 0, 0);
            const QVariant value = parsedValue(word.section(QLatin1Char('='), 1));
            if (LinkColumns.contains(name))
                link.insert(name, value);
            else
                explicitColumns.insert(name, value);
        } else if (word.size() > 1 && word[0] == QLatin1Char('c') && word[1].isDigit()) {
            part = word.mid(1).toInt();
            // Any c word makes the flags non-empty and so moves outputs, durations and sirens to
            // the night columns.
            flags.insert(QStringLiteral("ActivePart") + QString::number(part), 1);
        } else if (word.size() > 1 && word[0] == QLatin1Char('g') && word[1].isDigit()) {
            // Only groups 1 to 3 write a column below; any other group number is accepted and
            // writes nothing.
            group = word.mid(1).toInt();
        } else if (word.size() > 1 && word[0] == QLatin1Char('d') && word[1].isDigit()) {
            duration = word.mid(1).toInt();
        } else {
            bool known = false;
            for (const Kind &kind : Kinds) {
                if (word == QLatin1String(kind.word)) {
                    known = true;
                    columns.insert("Remarques", word);
                    columns.insert("Fonction", kind.fonction);
                    link.insert("NumCommande", zoneType == 9 ? kind.terminal
                                               : zoneType == 11 ? kind.relay
                                                                : kind.button);
                    // RetourClavier sets all eight parts, so its outputs always go to night
                    // columns.
                    if (word == QLatin1String("RetourClavier")) {
                        for (int k = 1; k <= 8; ++k)
                            flags.insert(QStringLiteral("ActivePart") + QString::number(k), 1);
                    }
                }
            }
            // A word that matches no pattern or kind stops the test run.
            if (!known)
                qFatal("StepFixture: unknown word %s", qPrintable(word));
        }
    }
    const QString set = flags.isEmpty() ? QStringLiteral("Jour") : QStringLiteral("Nuit");
    columns.insert(flags);
    if (group == 1)
        columns.insert(set == QLatin1String("Jour") ? "JourSireneExt" : "NuitSireneExt", 1);
    if (group == 2)
        columns.insert(set + QStringLiteral("Flash"), 1);
    if (group == 3)
        columns.insert(set == QLatin1String("Jour") ? "JourSireneInt" : "NuitSireneInt", 1);
    // Only when a module was given: "o0.5" writes neither module nor relay.
    if (module) {
        columns.insert(set + QStringLiteral("SortieQel"), module);
        columns.insert(set + QStringLiteral("SortieZoneQel"), relay);
    }
    if (duration >= 0)
        columns.insert(set + QStringLiteral("SortieDuree"), duration);
    columns.insert(explicitColumns);

    DbConnection db(m_path);
    QStringList assignments;
    QVariantList values;
    // Assignments and values are built in the same loop over the map, so each placeholder lines up
    // with its value.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        assignments << Database::quoteName(it.key()) + QStringLiteral(" = ?");
        values << it.value();
    }
    // A line with only a step number or only link columns leaves Boucles untouched.
    if (!assignments.isEmpty()) {
        values << boucle;
        db.exec(QStringLiteral("UPDATE [Boucles] SET ") + assignments.join(QStringLiteral(", "))
                    + QStringLiteral(" WHERE Boucle = ?"),
                values);
    }
    for (auto it = link.cbegin(); it != link.cend(); ++it)
        db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET ") + Database::quoteName(it.key())
                    + QStringLiteral(" = ? WHERE NumBoucle = ?"),
                {it.value(), boucle});
}

void StepFixture::useAllBut(const QList<int> &freeSteps)
{
    DbConnection db(m_path);
    QStringList placeholders;
    QVariantList values;
    for (int step : freeSteps) {
        placeholders << QStringLiteral("?");
        values << step;
    }
    // With no free steps the filter is "1", so every row is updated.
    const QString notFree = placeholders.isEmpty() ? QStringLiteral("1")
                                                   : QStringLiteral("Boucle NOT IN (") + placeholders.join(',') + ')';
    // Each matched step becomes an ActiveCondition push-button step on button 200 under condition
    // 5.
    db.exec(QStringLiteral("UPDATE [Boucles] SET Remarques = 'ActiveCondition', Fonction = 16, ZoneType = 12, "
                           "ZoneEx = 200, Type = 4, ActivePart5 = 1 WHERE ")
                + notFree,
            values);
    // The same filter is used on the link table with Boucle renamed to NumBoucle; the rename works
    // on a copy because notFree is const.
    db.exec(QStringLiteral("UPDATE [BoucleNumCmdTorvik] SET NumCommande = 7 WHERE ")
                + QString(notFree).replace(QStringLiteral("Boucle"), QStringLiteral("NumBoucle")),
            values);
}

QVariantMap StepFixture::row(int boucle) const
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    // The LEFT JOIN still returns a step that has no link row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT Boucles.*, BoucleNumCmdTorvik.NumCommande, "
                                         "BoucleNumCmdTorvik.PasPrgPrincipal FROM [Boucles] "
                                         "LEFT JOIN [BoucleNumCmdTorvik] ON NumBoucle = Boucle WHERE Boucle = ?"),
                          {boucle});
    QVariantMap out;
    // An unknown step gives an empty map.
    if (!q.next())
        return out;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i) {
        const QVariant v = q.value(i);
        // Non-string values are turned into 64-bit integers, so they compare equal to freeRow()
        // and expectedRow() whatever integer type the driver returns.
        out.insert(r.fieldName(i), v.typeId() == QMetaType::QString ? v : QVariant(v.toLongLong()));
    }
    return out;
}

// A template step: every numeric column 0, Nom the step number as text, empty Remarques, Twr 1 and
// PasPrgPrincipal 255, with link columns in the same map.
QVariantMap StepFixture::freeRow(int boucle)
{
    static const QStringList numeric = {
        "Type", "Fonction", "AdrEx", "ZoneEx", "ZoneType", "Delai", "Analyse", "Confirm", "Eject", "Rearm",
        "Domotique", "JourSireneExt", "JourFlash", "JourSireneInt", "Jourteleph", "JourCodeurBuzzer",
        "JourSortieQel", "JourSortieZoneQel", "JourSortieDuree", "JourRelClav", "JourRelClavDuree",
        "NuitSireneExt", "NuitFlash", "NuitSireneInt", "nuitteleph", "NuitCodeurBuzzer", "NuitSortieQel",
        "NuitSortieZoneQel", "NuitSortieDuree", "NuitRelClav", "NuitRelClavDuree", "ActivePart1", "ActivePart2",
        "ActivePart3", "ActivePart4", "ActivePart5", "ActivePart6", "ActivePart7", "ActivePart8", "SuppDef",
        "SuppTemp", "ordreaffichage", "NumCommande"};
    QVariantMap out;
    for (const QString &name : numeric)
        out.insert(name, qlonglong(0));
    out.insert("Boucle", qlonglong(boucle));
    out.insert("Nom", QString::number(boucle));
    out.insert("Remarques", QString());
    out.insert("Twr", qlonglong(1));
    out.insert("PasPrgPrincipal", qlonglong(255));
    return out;
}

QVariantMap StepFixture::expectedRow(int boucle, const QString &changes)
{
    QVariantMap out = freeRow(boucle);
    for (const QString &word : changes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = word.section(QLatin1Char('='), 0, 0);
        const QString text = word.section(QLatin1Char('='), 1);
        // A column that is a string in the free row keeps the text, so "Nom=12" stays "12". Any
        // other column, including one missing from the free row, goes through parsedValue(), so
        // "Delai=2" gives the integer 2.
        out.insert(name, out.value(name).typeId() == QMetaType::QString ? QVariant(text) : parsedValue(text));
    }
    return out;
}

void StepFixture::exec(const QString &sql, const QVariantList &values) const
{
    // Opens a read-write connection for each call.
    DbConnection db(m_path);
    db.exec(sql, values);
}

QVariant StepFixture::scalar(const QString &sql, const QVariantList &values) const
{
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    return db.scalar(sql, values);
}

QString StepFixture::snapshot() const
{
    // Every value of every row in both tables, each followed by '|', one row per line in step
    // order. Two snapshots match only when both tables hold the same values as text.
    DbConnection db(m_path, DbConnection::Mode::ReadOnly);
    QString out;
    for (const QString &sql : {QStringLiteral("SELECT * FROM [Boucles] ORDER BY Boucle"),
                               QStringLiteral("SELECT * FROM [BoucleNumCmdTorvik] ORDER BY NumBoucle")}) {
        QSqlQuery q = db.exec(sql);
        while (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                out += q.value(i).toString() + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}
