// The translation catalogue against the numbers the program uses.
//
// The interface shows no text of its own: every caption, menu and message
// is fetched by number from Sebrin.001, which the build generates from
// data/translation/messages.tsv. A number missing from the catalogue shows
// as an empty caption or an empty message box, and nothing else reports it,
// so these checks are the only guard:
//   - every number of the interface (message_numbers.txt) has a row with a
//     text in all four languages in the generated database;
//   - every literal number that the sources hand to the translation has a row;
//   - the catalogue source itself is well formed (one row per number).

#include "common/database.h"
#include "testenvironment.h"
#include "common/translation.h"
#include "common/variables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QString sourceRoot()
{
    return QStringLiteral(QUARNEL_SOURCE_DIR);
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// The numbers of the fixture: the first field of each line that is not a
// comment; what follows "#" only says where the program shows the text.
QList<int> fixtureNumbers()
{
    QList<int> numbers;
    const QString text = readAll(QDir(TestEnvironment::testDataFolder()).filePath(QStringLiteral("message_numbers.txt")));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        bool ok = false;
        const int number = line.toInt(&ok);
        if (ok)
            numbers << number;
        else
            numbers << -1; // a malformed line shows up as a failing number
    }
    return numbers;
}

// Rows of the generated translation database: number -> the four texts.
QHash<int, QStringList> databaseRows(const QString &path)
{
    QHash<int, QStringList> rows;
    DbConnection connection(path, DbConnection::Mode::ReadOnly);
    QSqlQuery query = connection.exec(QStringLiteral("SELECT * FROM [traduction]"));
    while (query.next()) {
        QStringList texts;
        for (int column = 1; column <= 4; ++column)
            texts << query.value(column).toString();
        rows.insert(query.value(0).toInt(), texts);
    }
    return rows;
}

struct Use
{
    int number;
    int line;
};

// Literal message numbers that a C++ source hands to the translation:
// TexteTraduction(N) or TexteTraduction("N") / (QStringLiteral("N")), the
// last argument of setTag, setToolTipTag and setHelpContextId, and the
// numbers of a braced list given to setTabTags, setTabToolTipTags or
// setHeaderTags. Arguments that are not literals are not followed.
QList<Use> literalUses(const QString &code)
{
    static const QRegularExpression lookup(QStringLiteral(
        R"re(\bTexteTraduction\s*\(\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?"?(\d+)"?\s*\)?\s*\))re"));
    static const QRegularExpression tag(QStringLiteral(
        R"re(\b(?:setTag|setToolTipTag|setHelpContextId)\s*\(([^;{}]*?),\s*(\d+)\s*\)\s*;)re"));
    static const QRegularExpression list(QStringLiteral(
        R"re(\b(?:setTabTags|setTabToolTipTags|setHeaderTags)\s*\([^;{}]*?\{([\d\s,]*)\}\s*\))re"));
    static const QRegularExpression digits(QStringLiteral(R"re(\d+)re"));

    QList<Use> uses;
    const auto lineOf = [&code](qsizetype offset) { return int(code.left(offset).count(QLatin1Char('\n'))) + 1; };
    for (auto it = lookup.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        uses.append(Use{m.captured(1).toInt(), lineOf(m.capturedStart(1))});
    }
    for (auto it = tag.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        uses.append(Use{m.captured(2).toInt(), lineOf(m.capturedStart(2))});
    }
    for (auto it = list.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        for (auto d = digits.globalMatch(m.captured(1)); d.hasNext();) {
            const auto n = d.next();
            uses.append(Use{n.captured(0).toInt(), lineOf(m.capturedStart(1) + n.capturedStart(0))});
        }
    }
    return uses;
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    QHash<int, QStringList> m_rows;

private slots:
    void initTestCase()
    {
        const QString path = QDir(TestEnvironment::shippedFolder()).filePath(QStringLiteral("Sebrin.001"));
        QVERIFY2(QFile::exists(path), qPrintable(QStringLiteral("generated database missing: ") + path));
        m_rows = databaseRows(path);
        QVERIFY2(!m_rows.isEmpty(), "the generated translation database holds no row");
    }

    void interfaceNumberHasEveryLanguage_data()
    {
        QTest::addColumn<int>("number");
        const QList<int> numbers = fixtureNumbers();
        QVERIFY2(!numbers.isEmpty(), "message_numbers.txt could not be read");
        for (const int number : numbers)
            QTest::addRow("%d", number) << number;
    }

    void interfaceNumberHasEveryLanguage()
    {
        QFETCH(int, number);
        QVERIFY2(number > 0, "a line of message_numbers.txt is not a number");
        QVERIFY2(m_rows.contains(number), "no row in Sebrin.001");
        const QStringList texts = m_rows.value(number);
        static const char *const languages[] = {"French", "English", "German", "Dutch"};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(!texts.at(i).trimmed().isEmpty(), qPrintable(QStringLiteral("empty %1 text").arg(QLatin1String(languages[i]))));
    }

    // A number that the code asks for must be in the catalogue, whether or
    // not the fixture lists it.
    void numberUsedBySourcesExists_data()
    {
        QTest::addColumn<int>("number");
        const QString src = QDir(sourceRoot()).filePath(QStringLiteral("src"));
        QVERIFY2(QDir(src).exists(), qPrintable(src));
        QDirIterator files(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = QDir(sourceRoot()).relativeFilePath(path);
            for (const Use &use : literalUses(readAll(path)))
                QTest::addRow("%s:%d", qPrintable(relative), use.line) << use.number;
        }
    }

    void numberUsedBySourcesExists()
    {
        QFETCH(int, number);
        QVERIFY2(m_rows.contains(number), qPrintable(QStringLiteral("message %1 is not in the catalogue").arg(number)));
        for (const QString &text : m_rows.value(number))
            QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QStringLiteral("message %1 has an empty text").arg(number)));
    }

    // The scanner above decides what the previous test sees; a scanner that
    // misses a form of call would let a missing number through unnoticed.
    void scannerFindsLiteralNumbers_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("lookup by number") << QStringLiteral("x = TexteTraduction(49);") << QList<int>{49};
        QTest::newRow("lookup by text") << QStringLiteral("TexteTraduction(QStringLiteral(\"1772\"))") << QList<int>{1772};
        QTest::newRow("lookup by bare string") << QStringLiteral("TexteTraduction(\"23\")") << QList<int>{23};
        QTest::newRow("lookups in one expression")
            << QStringLiteral("TexteTraduction(266) + n + TexteTraduction( 267 )") << QList<int>{266, 267};
        QTest::newRow("computed lookup ignored") << QStringLiteral("TexteTraduction(QString::number(1767 + c))") << QList<int>{};
        QTest::newRow("tag") << QStringLiteral("Translation::setTag(this, 58);") << QList<int>{58};
        QTest::newRow("tag over two lines") << QStringLiteral("Translation::setTag(ui->CmdOk,\n    7);") << QList<int>{7};
        QTest::newRow("tag of a nested member") << QStringLiteral("setToolTipTag(tabs->widget(2), 1655);") << QList<int>{1655};
        QTest::newRow("help context of a menu") << QStringLiteral("setHelpContextId(MnuFichier, 10);") << QList<int>{10};
        QTest::newRow("tag from a variable ignored") << QStringLiteral("Translation::setTag(b, tag);") << QList<int>{};
        QTest::newRow("header list") << QStringLiteral("setHeaderTags(grid, {1767, 1768, 0});") << QList<int>{1767, 1768, 0};
        QTest::newRow("tab list") << QStringLiteral("Translation::setTabTags(SSTab1, {1654,1655});") << QList<int>{1654, 1655};
    }

    void scannerFindsLiteralNumbers()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, expected);
        QList<int> found;
        for (const Use &use : literalUses(code))
            found << use.number;
        QCOMPARE(found, expected);
    }

    // The rows as written: a duplicate number would make the generator fail
    // the whole build, a short row would shift the languages.
    void sourceRowsAreWellFormed()
    {
        const QString text = readAll(QDir(sourceRoot()).filePath(QStringLiteral("data/translation/messages.tsv")));
        QVERIFY(!text.isEmpty());
        QSet<int> seen;
        bool header = true;
        int lineNumber = 0;
        QStringList faults;
        for (QString line : text.split(QLatin1Char('\n'))) {
            ++lineNumber;
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (header) {
                header = false;
                if (fields != QStringList{QStringLiteral("index"), QStringLiteral("Francais"), QStringLiteral("Anglais"),
                                          QStringLiteral("Allemand"), QStringLiteral("Neerlandais")})
                    faults << QStringLiteral("line %1: unexpected header").arg(lineNumber);
                continue;
            }
            bool ok = false;
            const int number = fields.value(0).toInt(&ok);
            if (fields.size() != 5)
                faults << QStringLiteral("line %1: %2 fields").arg(lineNumber).arg(fields.size());
            if (!ok || number <= 0 || number > 32767)
                faults << QStringLiteral("line %1: bad number").arg(lineNumber);
            else if (seen.contains(number))
                faults << QStringLiteral("line %1: number %2 twice").arg(lineNumber).arg(number);
            seen.insert(number);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The generated file must be the one built from these rows.
        QCOMPARE(qsizetype(m_rows.size()), qsizetype(seen.size()));
    }

    // The lookup the program uses picks the column of the current language.
    void lookupFollowsLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("French menu") << 1 << 10 << QStringLiteral("Fichier");
        QTest::newRow("English menu") << 2 << 10 << QStringLiteral("File");
        QTest::newRow("German menu") << 3 << 14 << QStringLiteral("Sprache");
        QTest::newRow("Dutch menu") << 4 << 32 << QStringLiteral("Afsluiten");
        QTest::newRow("French accented caption") << 1 << 11 << QStringLiteral("Créer une fiche client");
        QTest::newRow("German umlaut") << 3 << 57 << QStringLiteral("&Schließen");
        QTest::newRow("English cancel") << 2 << 8 << QStringLiteral("Cancel");
        QTest::newRow("Dutch title") << 4 << 23 << QStringLiteral("Let op");
        QTest::newRow("number without a row") << 2 << 32000 << QString();
        QTest::newRow("no language chosen") << 0 << 10 << QString();
    }

    void lookupFollowsLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, number);
        QFETCH(QString, expected);
        TestEnvironment environment;
        Translation::clearCache();
        Variables::Langue = qint16(language);
        QCOMPARE(TexteTraduction(number), expected);
        QCOMPARE(TexteTraduction(QString::number(number)), expected);
        Translation::clearCache();
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
