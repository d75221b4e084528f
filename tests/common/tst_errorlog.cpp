/*
 * Tests the error report text, the day-by-day error log files, the limit on bursts of log writes,
 * the cleanup of the log folder by NettoyeDisk, and the list sort TriTableau. A test first sets
 * m_now and calls useClock, so that every log write stamps and files its record by a time the test
 * controls. Tests that write build a TestEnvironment first and read the written file back with
 * logOf. The trap test's comment relies on that environment starting with no error log folder, and
 * so does the silent cleanup test.
 */
#include "common/errorlog.h"
#include "common/errortrap.h"
#include "common/programfolder.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestErrorLog : public QObject
{
    Q_OBJECT

private:
    // Time the log sees on each write. Tests move it forward between writes to step through
    // minutes or across midnight.
    QDateTime m_now;
    void useClock()
    {
        // The lambda captures this, not the value, so each write reads m_now as it is at that
        // moment. It must be installed before the first write that should see the test's time.
        ErrorLog::setClock([this] { return m_now; });
    }
    QByteArray logOf(const QDate &day) const
    {
        QFile f(ProgramFolder::errorLogFolder() + ErrorLog::fileNameFor(day));
        // A missing file reads as an empty array, so a day with no file and an empty file compare
        // the same.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void reportLines_data()
    {
        // Cast to ErrorTrap::Style in reportLines. The rows cover styles 1, 2, 4 and 5, which
        // differ in which names are bracketed.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("expected");
        // Every report starts with this prefix and uses CRLF line ends throughout.
        const QString head = QStringLiteral("Operation aborted.\r\n\r\nApplication error message : \r\n");
        // The hex column is the number as eight hex digits of its 32-bit two's complement: 53
        // gives 0x00000035 and -2 gives 0xFFFFFFFE.
        QTest::newRow("style 1, error 53")
            << 1 << 53 << 0
            << head + "Error (53) (0x00000035)  : File not found\r\nError Stack Information : \r\n\r\n"
                      "Project Name : Quarnel\r\nModule Name : MDIPrincipale\r\nRoutine Name : Form_Load\r\nsrc";
        QTest::newRow("style 2 with line, error -2")
            << 2 << -2 << 17
            << head + "Error (-2) (0xFFFFFFFE)  : File not found\r\nError Stack Information : \r\n\r\n"
                      "Project Name : (Quarnel)\r\nModule Name : (MDIPrincipale)\r\nRoutine Name : (Form_Load) on line 17\r\nsrc";
        // Style 4 prints its own project name rather than the one the other styles show.
        QTest::newRow("style 4") << 4 << -1 << 0
            << head + "Error (-1) (0xFFFFFFFF)  : File not found\r\nError Stack Information : \r\n\r\n"
                      "Project Name : (Sebrin)\r\nModule Name : (MDIPrincipale)\r\nRoutine Name : (Form_Load)\r\nsrc";
        QTest::newRow("style 5") << 5 << 5 << 0
            << head + "Error (5) (0x00000005)  : File not found\r\nError Stack Information : \r\n\r\n"
                      "Project Name : Quarnel\r\nModule Name : (MDIPrincipale)\r\nRoutine Name : (Form_Load)\r\nsrc";
    }
    void reportLines()
    {
        QFETCH(int, style);
        QFETCH(int, number);
        QFETCH(int, line);
        QFETCH(QString, expected);
        const ErrorTrap::Where where{static_cast<ErrorTrap::Style>(style), "MDIPrincipale", "Form_Load", line};
        // buildReport is called directly, so this checks the text alone, with no logging and no
        // message shown.
        QCOMPARE(ErrorTrap::buildReport(where, number, "File not found", "src"), expected);
    }

    void trapLogsAndShowsReport()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        ScriptedPrompter prompter;
        m_now = QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7));
        useClock();
        // guard runs the lambda, catches the AppError and returns false. The Where here has no
        // line, so the line is left to its default.
        const bool ok = ErrorTrap::guard({ErrorTrap::Style::Bracketed, "GestionDb", "MiseAJourDb"},
                                         [] { throw AppError(53, "File not found", "Quarnel"); });
        QVERIFY(!ok);
        QCOMPARE(prompter.messages.size(), 1);
        // The user sees only the fixed error message in one prompt. The AppError's third argument
        // becomes the prompt title.
        QCOMPARE(prompter.messages.first().text, Variables::MessageErreur);
        QCOMPARE(prompter.messages.first().title, QStringLiteral("Quarnel"));
        // The folder did not exist: the first record creates it and the day's file.
        const QByteArray log = logOf(QDate(2024, 3, 15));
        // A record is the time as hh:mm:ss, a dashed line, the version line, a blank line, the
        // message, and a 20-dash closing line. burstLimit counts that closing line to count
        // records.
        const QByteArray expected = "09:05:07\r\n--------\r\nVersion: 3.0-07\r\n\r\n" + Variables::MessageErreur.toLatin1()
            + "\r\n--------------------\r\n\r\n";
        QCOMPARE(log, expected);
        // The file name is the two-digit year, month and day joined by underscores, taken from the
        // clock's date.
        QVERIFY(QFile::exists(ProgramFolder::errorLogFolder() + "24_03_15_SebrinError.log"));
    }

    void burstLimit()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        m_now = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0));
        useClock();
        for (int i = 0; i < 5; ++i) {
            ErrorLog::write(QStringLiteral("e%1").arg(i));
            // Writes land at 10:00 to 10:04, one minute apart, and m_now ends at 10:05 for the
            // sixth write.
            m_now = m_now.addSecs(60);
        }
        // The sixth within the window is dropped and does not move the window.
        ErrorLog::write("dropped");
        const QDateTime fifth = QDateTime(QDate(2024, 3, 15), QTime(10, 4, 0));
        // 6220 s is 0.07199 day after the fifth write, still inside the 0.072-day window that the
        // fifth write opened.
        m_now = fifth.addSecs(6220); // just under 0.072 day after the fifth
        ErrorLog::write("still dropped");
        m_now = fifth.addSecs(6221); // 0.072 day is 6220.8 s
        ErrorLog::write("new burst");
        const QByteArray log = logOf(QDate(2024, 3, 15));
        // Six closing lines: the five first writes plus "new burst".
        QCOMPARE(log.count("--------------------"), 6);
        // This one check covers both "dropped" and "still dropped".
        QVERIFY(!log.contains("dropped"));
        QVERIFY(log.contains("new burst"));
    }

    void recordAfterMidnightGoesToNextDay()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        // The record's own time picks its file: one second before midnight, then one second after.
        m_now = QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59));
        useClock();
        ErrorLog::write("old year");
        m_now = m_now.addSecs(2);
        ErrorLog::write("new year");
        QVERIFY(logOf(QDate(2024, 12, 31)).contains("old year"));
        QVERIFY(logOf(QDate(2025, 1, 1)).contains("new year"));
        QCOMPARE(ErrorLog::fileNameFor(QDate(2025, 1, 1)), QStringLiteral("25_01_01_SebrinError.log"));
    }

    void cleanUp_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("kept");
        QTest::newRow("500 are left alone") << 500 << 500;
        // Above 500 files, the cleanup removes the first 100 by name, so 501 leaves 401.
        QTest::newRow("501 lose 100") << 501 << 401;
    }
    void cleanUp()
    {
        QFETCH(int, files);
        QFETCH(int, kept);
        TestEnvironment env(TestEnvironment::Shipped::None);
        QDir().mkpath(ProgramFolder::errorLogFolder());
        QDate day(2020, 1, 1);
        QStringList names;
        for (int i = 0; i < files; ++i) {
            // Mixed case in the non-log names shows the sort is case-blind.
            const QString name = i % 50 == 0 ? QStringLiteral("%1_Note.TXT").arg(ErrorLog::fileNameFor(day.addDays(i)).left(8))
                                             : ErrorLog::fileNameFor(day.addDays(i));
            QFile f(ProgramFolder::errorLogFolder() + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            names << name;
        }
        NettoyeDisk();
        // The folder listing is re-sorted here. Only its first name is checked: it must be the
        // 101st name in case-insensitive order.
        const QStringList left = QDir(ProgramFolder::errorLogFolder()).entryList(QDir::Files, QDir::Name);
        QCOMPARE(left.size(), kept);
        if (kept < files) {
            names.sort(Qt::CaseInsensitive);
            QCOMPARE(left.first(), names.at(100));
        }
    }

    void cleanUpWithoutFolderIsSilent()
    {
        TestEnvironment env(TestEnvironment::Shipped::None);
        // With no error log folder, the test passes as long as the call returns.
        NettoyeDisk(); // must not throw
    }

    void sort_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<bool>("caseSensitive");
        QTest::newRow("short ascending") << 20 << true << false;
        QTest::newRow("long ascending") << 700 << true << false;
        // The descending row also switches to case-sensitive compares, so both flags are tested
        // away from their defaults.
        QTest::newRow("long descending case-sensitive") << 700 << false << true;
    }
    void sort()
    {
        QFETCH(int, count);
        QFETCH(bool, ascending);
        QFETCH(bool, caseSensitive);
        QStringList values;
        quint32 seed = 12345;
        for (int i = 0; i < count; ++i) {
            // A fixed-seed linear congruential step makes the values the same on every run.
            seed = seed * 1103515245u + 12345u;
            const QString s = QString::number(seed % 1000);
            // The values are numbers below 1000 with "a" or "A" appended. This gives many
            // duplicates, and many pairs that differ only in case.
            values << ((seed >> 8) & 1 ? s + "a" : s + "A");
        }
        QStringList expected = values;
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        std::stable_sort(expected.begin(), expected.end(), [&](const QString &a, const QString &b) {
            const int c = QString::compare(a, b, cs);
            return ascending ? c < 0 : c > 0;
        });
        TriTableau(values, ascending, caseSensitive);
        for (int i = 0; i < count; ++i)
            QCOMPARE(QString::compare(values.at(i), expected.at(i), cs), 0);
    }
};

QTEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
