// The sound player module: found in the first folder of the search that
// holds it, and missing modules give no player rather than an error.

#include "link/modulelibrary.h"
#include "link/soundmodule.h"
#include "testenvironment.h"

#include <QtTest>

class TstSoundModule : public QObject
{
    Q_OBJECT

private slots:
    void load_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("found");
        const QString built = TestEnvironment::shippedFolder();
        const QString empty = QDir::tempPath() + QStringLiteral("/quarnel-no-module-here");
        QTest::newRow("the program's folder") << QStringList{built} << true;
        QTest::newRow("after a folder without it") << QStringList{empty, built} << true;
        QTest::newRow("in no folder") << QStringList{empty} << false;
        QTest::newRow("no folder at all") << QStringList{} << false;
    }

    void load()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, found);
        QCOMPARE(SoundModule::load(folders) != nullptr, found);
    }

    void folders_startWithTheProgramsFolder()
    {
        const QStringList folders = ModuleLibrary::folders();
        QVERIFY(folders.size() >= 2);
        QCOMPARE(folders.first(), QCoreApplication::applicationDirPath());
    }
};

QTEST_GUILESS_MAIN(TstSoundModule)
#include "tst_soundmodule.moc"
