// Where the program reads its shipped files and writes its own: the
// decision for each kind of folder the executable may sit in, and the move
// of customer files an earlier run left in a build folder, cut short at
// every step as a kill would.

#include "common/programfolder.h"
#include "common/writtenfilesmove.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Lets Kind be a test column and be read with QFETCH.
Q_DECLARE_METATYPE(ProgramFolder::Folders::Kind)

namespace {

using Kind = ProgramFolder::Folders::Kind;

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Parent folders are created first, so layouts can name nested paths.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // An unreadable or missing file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below folder, relative, with its content.
QMap<QString, QByteArray> tree(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden files are included. Keys are paths relative to the folder, and QMap keeps them
    // sorted, so whole folders compare regardless of listing order.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// Thrown from the step callback to stand for a kill. It is an empty type of its own, so only the
// catch in the kill test takes it.
struct Interrupted
{
};

} // namespace

class TestProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void decision_data()
    {
        QTest::addColumn<QString>("layout"); // files beside the executable, "|" between
        QTest::addColumn<bool>("writable");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("shipped"); // "exe", "share"
        QTest::addColumn<QString>("written"); // "exe", "user"
        // The marker files beside the executable decide the kind. A portable marker wins over both
        // a build marker and a read-only folder, and then everything is written beside the
        // executable.
        QTest::newRow("build folder") << "bin/Reference.min|bin/quarnel.build-folder" << true << Kind::BuildFolder
                                      << "exe" << "user";
        // No Reference.min sits beside the executable here. The shipped files are found in
        // share/quarnel, a sibling of bin.
        QTest::newRow("install under a prefix") << "share/quarnel/Reference.min" << true << Kind::Installed
                                                << "share" << "user";
        QTest::newRow("read-only folder") << "bin/Reference.min" << false << Kind::ReadOnlyFolder << "exe" << "user";
        QTest::newRow("portable copy") << "bin/Reference.min" << true << Kind::Portable << "exe" << "exe";
        QTest::newRow("portable marker in a read-only folder")
            << "bin/Reference.min|bin/quarnel.portable" << false << Kind::Portable << "exe" << "exe";
        QTest::newRow("portable marker in a build folder")
            << "bin/Reference.min|bin/quarnel.build-folder|bin/quarnel.portable" << true << Kind::Portable << "exe"
            << "exe";
    }
    void decision()
    {
        QFETCH(QString, layout);
        QFETCH(bool, writable);
        QFETCH(Kind, kind);
        QFETCH(QString, shipped);
        QFETCH(QString, written);
        QTemporaryDir root;
        QDir().mkpath(root.filePath("bin"));
        // Each "|"-separated path becomes a one-byte file under the root.
        for (const QString &file : layout.split('|'))
            writeFile(root.filePath(file), "x");
        const QString exe = root.filePath("bin");
        const QString user = root.filePath("home/.local/share/Quarnel");

        ProgramFolder::Inputs inputs;
        inputs.executableFolder = exe;
        inputs.userDataFolder = user;
        // Only the executable's folder can report read-only. Every other folder reports writable,
        // so the user folder never changes the decision.
        inputs.folderWritable = [&](const QString &folder) { return folder == exe ? writable : true; };
        // decide gets its folders and the writability test only from inputs, so no real install is
        // needed.
        const ProgramFolder::Folders folders = ProgramFolder::decide(inputs);

        QCOMPARE(folders.kind, kind);
        QCOMPARE(folders.shipped, shipped == "exe" ? exe : root.filePath("share/quarnel"));
        // Every row but the portable ones writes to the user data folder.
        QCOMPARE(folders.writable, written == "exe" ? exe : user);
    }

    // --program-dir and QUARNEL_PROGRAM_DIR keep their meaning: one folder
    // for everything, whatever sits beside the executable.
    void overrideIsTheWholeProgramFolder()
    {
        QTemporaryDir root, portable;
        writeFile(root.filePath("bin/quarnel.build-folder"), "x");
        ProgramFolder::Inputs inputs;
        inputs.executableFolder = root.filePath("bin");
        inputs.userDataFolder = root.filePath("user");
        inputs.overrideFolder = portable.path();
        // An override beats the build marker beside the executable. Shipped and written files both
        // use the override folder.
        const ProgramFolder::Folders folders = ProgramFolder::decide(inputs);
        QCOMPARE(folders.kind, Kind::Override);
        QCOMPARE(folders.shipped, portable.path());
        QCOMPARE(folders.writable, portable.path());

        // setPath changes the program-wide folder that the path helpers below build on.
        ProgramFolder::setPath(portable.path());
        // Customer files go under ApplicationFiles and error logs under ErrorLog, both with a
        // trailing slash. Shipped files sit directly in the folder.
        QCOMPARE(ProgramFolder::customerFolder(), portable.filePath("ApplicationFiles") + '/');
        QCOMPARE(ProgramFolder::shippedFile("Reference.min"), portable.filePath("Reference.min"));
        QCOMPARE(ProgramFolder::errorLogFolder(), portable.filePath("ErrorLog") + '/');
        // An empty path resets the global, so later tests do not inherit the override.
        ProgramFolder::setPath(QString());
    }

    void moveTakesEverythingAndTellsWhat()
    {
        QTemporaryDir from, to;
        // Three customer files are to move. Reference.min is shipped and must stay. Other.min
        // already sits in the destination and must be kept.
        writeFile(from.filePath("ApplicationFiles/Dupont.min"), "archive of Dupont");
        writeFile(from.filePath("ApplicationFiles/Martin.mmi"), "working copy of Martin");
        writeFile(from.filePath("Sebrin.005"), "marks");
        writeFile(from.filePath("Reference.min"), "shipped, stays");
        writeFile(to.filePath("ApplicationFiles/Other.min"), "already there");

        const WrittenFilesMove::Result result = WrittenFilesMove::move(from.path(), to.path());

        QCOMPARE(result.outcome, WrittenFilesMove::Result::Outcome::Moved);
        // The moved paths come back relative to the folder and in sorted order.
        QCOMPARE(result.files, (QStringList{"ApplicationFiles/Dupont.min", "ApplicationFiles/Martin.mmi", "Sebrin.005"}));
        QCOMPARE(tree(to.path()), (QMap<QString, QByteArray>{{"ApplicationFiles/Dupont.min", "archive of Dupont"},
                                                              {"ApplicationFiles/Martin.mmi", "working copy of Martin"},
                                                              {"ApplicationFiles/Other.min", "already there"},
                                                              {"Sebrin.005", "marks"}}));
        QCOMPARE(tree(from.path()), (QMap<QString, QByteArray>{{"Reference.min", "shipped, stays"}}));
        // Once done, a second start finds nothing to move.
        QCOMPARE(WrittenFilesMove::move(from.path(), to.path()).outcome, WrittenFilesMove::Result::Outcome::Nothing);
    }

    void nameInBothFoldersMovesNothing()
    {
        QTemporaryDir from, to;
        writeFile(from.filePath("ApplicationFiles/Dupont.min"), "old");
        // This file has no clash, yet it too must stay where it is.
        writeFile(from.filePath("ApplicationFiles/Martin.min"), "martin");
        writeFile(to.filePath("ApplicationFiles/Dupont.min"), "new");
        const auto before = tree(from.path());

        const WrittenFilesMove::Result result = WrittenFilesMove::move(from.path(), to.path());

        // One name present in both folders refuses the whole move. The result lists only the
        // clashing names, and neither folder changes.
        QCOMPARE(result.outcome, WrittenFilesMove::Result::Outcome::Refused);
        QCOMPARE(result.files, QStringList{"ApplicationFiles/Dupont.min"});
        QCOMPARE(tree(from.path()), before);
        QCOMPARE(tree(to.path()), (QMap<QString, QByteArray>{{"ApplicationFiles/Dupont.min", "new"}}));
    }

    // A kill after any step: whatever the files look like then, the next
    // start ends with every file in the new folder exactly once, none lost,
    // none left behind.
    void moveSurvivesAKillAtEveryStep()
    {
        const QMap<QString, QByteArray> files{{"ApplicationFiles/A.min", QByteArray(5000, 'a')},
                                              {"ApplicationFiles/B.mmi", QByteArray(7000, 'b')},
                                              {"ApplicationFiles/C.min", "c"},
                                              {"Sebrin.005", "marks"}};
        // killAt counts up from 1. The loop ends at the first killAt that no step reaches.
        for (int killAt = 1;; ++killAt) {
            QTemporaryDir from, to;
            for (auto it = files.begin(); it != files.end(); ++it)
                writeFile(from.filePath(it.key()), it.value());
            bool killed = false;
            try {
                WrittenFilesMove::move(from.path(), to.path(), [&](int step) {
                    // The callback gets each step's number. Throwing cuts the move at exactly that
                    // step.
                    if (step == killAt)
                        throw Interrupted{};
                });
            } catch (const Interrupted &) {
                killed = true;
            }
            if (!killed)
                break; // every step has been cut once
            // What a user sees before the next start: each file in one of
            // the two folders at least (none lost).
            const auto left = tree(from.path());
            const auto arrived = tree(to.path());
            for (auto it = files.begin(); it != files.end(); ++it) {
                // A file counts as not lost if it is whole in either folder, so a partial copy
                // beside the intact original passes.
                QVERIFY2(left.value(it.key()) == it.value() || arrived.value(it.key()) == it.value(),
                         qPrintable(QStringLiteral("kill at step %1 lost %2").arg(killAt).arg(it.key())));
            }

            // A second move with no callback stands for the next start. It must finish from
            // whatever state the cut left.
            const WrittenFilesMove::Result next = WrittenFilesMove::move(from.path(), to.path());

            // Moved is expected at every cut point, never Nothing.
            QCOMPARE(next.outcome, WrittenFilesMove::Result::Outcome::Moved);
            QCOMPARE(tree(to.path()), files);
            // No shipped files are placed here, so the old folder must end completely empty.
            QVERIFY2(tree(from.path()).isEmpty(), qPrintable(QStringLiteral("kill at step %1").arg(killAt)));
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
