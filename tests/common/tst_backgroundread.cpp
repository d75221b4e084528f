/*
 * Tests BackgroundRead<int>, which runs a reader function on a file path on another thread and
 * later hands the result to take() only when asked for the same path, whose file has not changed
 * since. Each test writes small files into one temporary directory with file(), starts a read with
 * readNumber or a lambda around it, and checks what take() gives: the value once, then nothing.
 * The data-driven test covers the cases where nothing may be given; the other tests cover the
 * reading thread, a second start and drop().
 */
#include "common/backgroundread.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <stdexcept>

// A value read on another thread is given only when it is still the file's:
// another file, a file changed since, or a read that failed gives nothing,
// so that the caller reads for itself.
class TestBackgroundRead : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Writes content to name in the shared temporary directory, truncating any earlier file of
    // that name; gives an empty string when opening or writing fails, which each caller checks.
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
            return QString();
        return path;
    }

    // The file's content as a number; nothing for a file that says "fail".
    static std::optional<int> readNumber(const QString &path)
    {
        // Content "throw" raises instead of returning, so the test can check that an exception in
        // the reader gives nothing and does not escape take(); "fail" and any other text that is
        // not a whole number give nullopt through toInt.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray content = f.readAll();
        if (content == "throw")
            throw std::runtime_error("unreadable");
        bool ok = false;
        const int n = content.toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void givesTheValueOnlyWhenItIsStillTheFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("afterwards");
        QTest::addColumn<int>("expected"); // -1: nothing given
        QTest::newRow("unchanged file") << QByteArray("42") << "" << 42;
        QTest::newRow("rewritten since, same size") << QByteArray("42") << "rewrite" << -1;
        QTest::newRow("removed since") << QByteArray("42") << "remove" << -1;
        QTest::newRow("asked for another file") << QByteArray("42") << "other" << -1;
        QTest::newRow("read failed") << QByteArray("fail") << "" << -1;
        QTest::newRow("reader threw") << QByteArray("throw") << "" << -1;
    }
    void givesTheValueOnlyWhenItIsStillTheFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, afterwards);
        QFETCH(int, expected);
        // Every row writes the same name, so the file is removed at the end of the row for the
        // next one.
        const QString path = file("value.txt", content);
        QVERIFY(!path.isEmpty());

        BackgroundRead<int> read;
        read.start(path, readNumber);
        read.wait();
        QString asked = path;
        if (afterwards == "rewrite") {
            QVERIFY(!file("value.txt", "43").isEmpty());
            // The file system's clock may not have moved since the read:
            // the time a rewrite leaves differs from the one before.
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        } else if (afterwards == "remove") {
            QVERIFY(QFile::remove(path));
        } else if (afterwards == "other") {
            // The other file has the same content, so only the path differs from the one that was
            // read.
            asked = file("other.txt", content);
        }
        const std::optional<int> taken = read.take(asked);
        QCOMPARE(taken.value_or(-1), expected);
        QVERIFY(!read.take(asked)); // taken once
        QFile::remove(m_dir.filePath("value.txt"));
    }

    void readsOnAnotherThread()
    {
        const QString path = file("thread.txt", "7");
        QThread *reader = nullptr;
        BackgroundRead<int> read;
        read.start(path, [&reader](const QString &p) {
            reader = QThread::currentThread();
            return readNumber(p);
        });
        // There is no wait() here: take() itself has to wait for the read to end to give 7.
        QCOMPARE(read.take(path).value_or(-1), 7);
        QVERIFY(reader && reader != QThread::currentThread());
    }

    void aSecondStartWaitsForTheFirstToBeTaken()
    {
        const QString first = file("first.txt", "1");
        const QString second = file("second.txt", "2");
        BackgroundRead<int> read;
        read.start(first, readNumber);
        // This start comes while the first's value is still held. The following take for second
        // finding nothing shows it did not replace the first, and that take also clears the held
        // value, so the start after it runs.
        read.start(second, readNumber);
        QVERIFY(!read.take(second));
        read.start(second, readNumber);
        QCOMPARE(read.take(second).value_or(-1), 2);
    }

    void dropForgetsTheValue()
    {
        const QString path = file("drop.txt", "5");
        BackgroundRead<int> read;
        read.start(path, readNumber);
        // Called without waiting first, drop discards the value whether or not the read has
        // finished.
        read.drop();
        QVERIFY(!read.take(path));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundRead)
#include "tst_backgroundread.moc"
