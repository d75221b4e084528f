/*
 * Points the program folder and the settings store at two temporary folders that live as long as
 * the object. It resets the program state and the error log and sets the test language. With
 * Shipped::Copy, it copies whichever shipped files exist. The destructor clears both paths and the
 * clock before the members remove the folders.
 */
#include "testenvironment.h"

#include "common/errorlog.h"
#include "common/programfolder.h"
#include "common/settings.h"
#include "common/variables.h"

#include <QDir>
#include <QFile>

TestEnvironment::TestEnvironment(Shipped shipped)
{
    ProgramFolder::setPath(m_program.path());
    Settings::setStoreFolder(m_settings.path());
    Variables::reset();
    Variables::Langue = Language;
    ErrorLog::resetBurst();
    ErrorLog::setClock({});
    if (shipped == Shipped::Copy) {
        for (const QString &name : {QStringLiteral("Reference.min"), QStringLiteral("Sebrin.001"),
                                    QStringLiteral("Sebrin.004"), QStringLiteral("Dynamic.wav")}) {
            if (QFile::exists(QDir(shippedFolder()).filePath(name)))
                copyShipped(name);
        }
    }
}

TestEnvironment::~TestEnvironment()
{
    ProgramFolder::setPath(QString());
    Settings::setStoreFolder(QString());
    ErrorLog::setClock({});
}

// The build compiles its own folders in, so that a test program run by hand
// finds them; the environment variables point elsewhere when set.
QString TestEnvironment::shippedFolder()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_SHIPPED_DIR");
    // An empty or unset variable falls back to the folder compiled into the build.
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_BUILD_SHIPPED_DIR) : fromEnv;
}

QString TestEnvironment::testDataFolder()
{
    const QString fromEnv = qEnvironmentVariable("QUARNEL_TEST_DATA");
    return fromEnv.isEmpty() ? QStringLiteral(QUARNEL_TESTS_SOURCE_DIR) : fromEnv;
}

void TestEnvironment::copyShipped(const QString &name) const
{
    const QString target = m_program.filePath(name);
    // QFile::copy does not overwrite, so an earlier copy is removed first. The copy is then made
    // owner-writable whatever the source allows.
    QFile::remove(target);
    QFile::copy(QDir(shippedFolder()).filePath(name), target);
    QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
