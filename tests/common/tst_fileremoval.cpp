/*
 * Tests FileRemoval::remove on each kind of directory entry, and checks that its background
 * freeing releases what it opened. Each case builds the entry in a temporary folder, calls remove,
 * checks the result, the name and any link target, then calls waitUntilFreed before the folder is
 * deleted. Descriptors are counted through /proc/self/fd, which exists only on Linux.
 */
#include "common/fileremoval.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// A removal takes the name away before it returns, whatever the name is,
// and the freeing left to the background holds no descriptor once done.
class TestFileRemoval : public QObject
{
    Q_OBJECT

    static void write(const QString &path, int size)
    {
        QFile f(path);
        // QVERIFY inside a helper returns from the helper only. The failure is recorded, but the
        // calling test goes on.
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(QByteArray(size, 'x')), qint64(size));
    }

    static int openDescriptors() { return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size()); }

private slots:
    void removesTheNameOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("an empty file") << "empty" << true;
        // Removing a missing name reports false. So does removing a folder, which stays in place.
        QTest::newRow("nothing") << "missing" << false;
        QTest::newRow("a link to a file (the file stays)") << "link" << true;
        QTest::newRow("a link to nowhere") << "dangling" << true;
        QTest::newRow("a pipe (not opened, so no wait)") << "fifo" << true;
        QTest::newRow("a folder") << "folder" << false;
    }
    void removesTheNameOnly()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The 1000-byte target is never named to remove. Its size must stay 1000 after a link to
        // it is removed.
        const QString path = dir.filePath("Dupont.mmi");
        const QString target = dir.filePath("target.bin");
        write(target, 1000);
        if (kind == "file")
            write(path, 300000);
        else if (kind == "empty")
            write(path, 0);
        else if (kind == "link")
            QVERIFY(QFile::link(target, path));
        else if (kind == "dangling")
            QVERIFY(QFile::link(dir.filePath("nowhere/gone"), path));
        else if (kind == "fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == "folder")
            QVERIFY(QDir().mkpath(path));

        QCOMPARE(FileRemoval::remove(path), removed);
        // isSymLink catches a dangling link, for which exists() is false. Only the folder case may
        // leave anything at the path.
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), kind == "folder");
        QCOMPARE(QFileInfo(target).size(), qint64(1000));
        // Waiting here makes sure background work is finished before QTemporaryDir deletes the
        // folder.
        FileRemoval::waitUntilFreed();
    }

    // Every file removed gives its descriptor back once freed: a close that
    // removes a file at each run must not run the program out of them.
    void freeingKeepsNoDescriptor()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Background work left by earlier tests is drained first, so it cannot change the baseline
        // count.
        FileRemoval::waitUntilFreed();
        const int before = openDescriptors();
        for (int i = 0; i < 64; ++i) {
            const QString path = dir.filePath(QString("f%1.min").arg(i));
            write(path, 50000);
            QVERIFY(FileRemoval::remove(path));
        }
        FileRemoval::waitUntilFreed();
        QCOMPARE(openDescriptors(), before);
        // Hidden is included, so a file kept under a hidden name also fails the test.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileRemoval)
#include "tst_fileremoval.moc"
