/*
 * Checks the Sebrin.004 delivered in the shipped folder, once for the features table and once for
 * the corrections table. Each table must list the columns in the same order the test fixture
 * writes them. Every row needs its own non-null Numero and release 3.0-07. FR, NL, EN and AL must
 * hold non-blank text, usage must be Public and Visible must be 1, so that a new user sees every
 * note. An empty table fails.
 */
#include "common/database.h"
#include "testenvironment.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>

// The release notes delivered with this version: the layout the merge and
// the window read, and notes that every user can read.
class TestReleaseNotesShipped : public QObject
{
    Q_OBJECT

private slots:
    void shippedNotes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("features") << "SebrinEvoNew";
        QTest::newRow("corrections") << "SebrinEvoBug";
    }
    void shippedNotes()
    {
        QFETCH(QString, table);
        const QString path = QDir(TestEnvironment::shippedFolder()).filePath("Sebrin.004");
        DbConnection c(path, DbConnection::Mode::ReadOnly);

        QSqlQuery info = c.exec(QStringLiteral("PRAGMA table_info([%1])").arg(table));
        QStringList columns;
        while (info.next())
            columns << info.value(1).toString();
        QCOMPARE(columns, (QStringList{"N°", "Numero", "Release", "DateRelease", "FR", "NL", "EN", "AL", "PL",
                                       "Usage", "Visible"}));

        QSqlQuery rows = c.exec(QStringLiteral("SELECT [Numero], [Release], [FR], [NL], [EN], [AL], [Usage], [Visible]"
                                               " FROM [%1]").arg(table));
        QSet<qint64> numbers;
        int count = 0;
        while (rows.next()) {
            ++count;
            const qint64 numero = rows.value(0).toLongLong();
            // A NULL Numero would read as 0 and could pass the duplicate check, so nullness is
            // checked as well.
            QVERIFY2(!rows.value(0).isNull() && !numbers.contains(numero), "each note has its own number");
            numbers.insert(numero);
            QCOMPARE(rows.value(1).toString(), QString("3.0-07"));
            // Indexes 2 to 5 are FR, NL, EN and AL in the SELECT. PL is not read, so it may be
            // empty. The failure message is the note number.
            for (int language = 2; language <= 5; ++language)
                QVERIFY2(!rows.value(language).toString().trimmed().isEmpty(), qPrintable(QString::number(numero)));
            QCOMPARE(rows.value(6).toString(), QString("Public"));
            QCOMPARE(rows.value(7).toInt(), 1);
        }
        QVERIFY(count > 0);
    }
};

QTEST_MAIN(TestReleaseNotesShipped)
#include "tst_releasenotes_shipped.moc"
