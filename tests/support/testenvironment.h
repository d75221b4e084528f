#pragma once

#include <QString>
#include <QTemporaryDir>

// A scratch program folder and settings store for one test: the program
// folder points at a temporary directory (optionally holding copies of the
// generated files that ship beside the program), the settings store at
// another, and the program state starts as at launch, except that the
// interface language is chosen (Language): every text fetched by number,
// and so every check that a message was shown, is the real text of the
// translation database, never the empty text of a program without a
// language.
class TestEnvironment
{
public:
    enum class Shipped { None, Copy };
    // English (Variables::Langue 2).
    static constexpr qint16 Language = 2;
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
