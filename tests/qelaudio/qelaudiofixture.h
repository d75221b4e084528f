/*
 * Builds a customer file for one test by copying the shipped template into the test environment,
 * giving it owner read and write rights and adding a QEL module for each address given. It then
 * points Variables::CheminFichierClient at the file and sets the language to 2. Each helper opens
 * its own DbConnection for a single call, read-only for queries, so it sees whatever the code
 * under test has written. The destructor clears the path.
 */
#pragma once

#include "common/database.h"
#include "common/variables.h"
#include "customerfixture.h"
#include "testenvironment.h"

#include <QFile>
#include <QList>
#include <QSqlQuery>

// A customer file made from the shipped template, open as the program's
// working database, with QEL Audio modules at the addresses given (each
// named "M<address>", its names and commands named after it).
struct QelAudioFixture
{
    TestEnvironment env;
    QString path;

    explicit QelAudioFixture(const QList<int> &addresses = {})
    {
        path = env.path(QStringLiteral("Dupont.mmi"));
        QFile::copy(CustomerFixture::ensureTemplate(env), path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        for (int a : addresses)
            CustomerFixture::addQelModule(path, a, QStringLiteral("M%1").arg(a));
        Variables::CheminFichierClient = path;
        Variables::Langue = 2;
    }
    ~QelAudioFixture() { Variables::CheminFichierClient.clear(); }

    QVariant value(const QString &sql, const QVariantList &values = {}) const
    {
        DbConnection c(path, DbConnection::Mode::ReadOnly);
        return c.scalar(sql, values);
    }
    void exec(const QString &sql, const QVariantList &values = {}) const
    {
        DbConnection c(path);
        c.exec(sql, values);
    }
    int rows(const QString &table) const { return CustomerFixture::rowCount(path, table); }
    QString moduleName(int address) const
    {
        return value(QStringLiteral("SELECT [NomQel] FROM [QelAu_Qel] WHERE [AdresseQel] = ?"), {address}).toString();
    }
    // Counts the tables whose name ends in _Tempo; for example, two such tables give 2.
    int backups() const
    {
        DbConnection c(path, DbConnection::Mode::ReadOnly);
        int n = 0;
        for (const QString &t : c.tables())
            n += t.endsWith(QStringLiteral("_Tempo")) ? 1 : 0;
        return n;
    }
};
