#pragma once

#include <QString>
#include <QTemporaryDir>

// A scratch program folder and settings store for one test: the program
// folder points at a temporary directory (optionally holding copies of the
// generated files that ship beside the program), the settings store at
// another, and the program state starts as at launch.
class TestEnvironment
{
public:
    enum class Shipped { None, Copy };
    explicit TestEnvironment(Shipped shipped = Shipped::Copy);
    ~TestEnvironment();

    QString programFolder() const { return m_program.path(); }
    QString settingsFolder() const { return m_settings.path(); }
    QString path(const QString &name) const { return m_program.filePath(name); }

    // Folder of the generated files of the build (Reference.min, Sebrin.001 ...);
    // QUARNEL_SHIPPED_DIR overrides it.
    static QString shippedFolder();
    // Folder tests/ in the sources (fixtures); QUARNEL_TEST_DATA overrides it.
    static QString testDataFolder();
    // Copies a generated file into the program folder.
    void copyShipped(const QString &name) const;

private:
    QTemporaryDir m_program;
    QTemporaryDir m_settings;
};
