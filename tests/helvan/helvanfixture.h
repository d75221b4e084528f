#pragma once

// A customer file for the Helvan tests (a copy of the generated template),
// the test's own reading and writing of its two Helvan tables, so that the
// simulator's memory is compared with the file and never with the program's
// encoders, and what every Helvan test bench holds.

#include "common/database.h"
#include "common/variables.h"
#include "helvan/modulestrouves.h"
#include "scriptedprompter.h"
#include "simhelvan.h"
#include "testenvironment.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

namespace HelvanFixture {

inline QString newCustomerFile(const TestEnvironment &env)
{
    const QString path = env.path(QStringLiteral("Client.mmi"));
    QFile::remove(path);
    if (!QFile::copy(env.path(QStringLiteral("Reference.min")), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Variables::CheminFichierClient = path;
    return path;
}

// "1,2,...,8," read back as bytes by the test itself.
inline QByteArray codes(const QString &text)
{
    QByteArray b;
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &p : pieces)
        b.append(static_cast<char>(p.toInt()));
    return b;
}

inline QString codesText(const QByteArray &bytes)
{
    QString t;
    for (char c : bytes)
        t += QString::number(quint8(c)) + QLatin1Char(',');
    return t;
}

// The module as the customer file keeps it (button slots in Slot order).
inline SimHelvan::ZefModule moduleFromFile(const QString &path, int n)
{
    DbConnection db(path);
    SimHelvan::ZefModule m;
    QSqlQuery q = db.exec(QStringLiteral("SELECT [IdTouchValue], [QelAssocie1], [RelaisAssocie1], [QelAssocie2], "
                                         "[RelaisAssocie2], [QelAssocie3], [RelaisAssocie3] FROM [HelvanConfig1] "
                                         "WHERE [ZefCent] = ? ORDER BY [Slot]"),
                          {n});
    for (int j = 0; j < 32 && q.next(); ++j) {
        m.buttonSlots[size_t(j)].id = codes(q.value(0).toString());
        QByteArray a;
        for (int c = 1; c <= 6; ++c)
            a.append(static_cast<char>(q.value(c).toInt()));
        m.buttonSlots[size_t(j)].associations = a;
    }
    QSqlQuery c = db.exec(QStringLiteral("SELECT [Timer1], [Timer2], [Timer3], [Config], [IdxButtonCT1], "
                                         "[IdxButtonCT2], [IdxButtonTmr1], [IdxButtonTmr2], [IdxButtonTmr3] "
                                         "FROM [HelvanConfig2] WHERE [ZefCent] = ?"),
                          {n});
    if (c.next()) {
        m.timers = {quint16(c.value(0).toInt()), quint16(c.value(1).toInt()), quint16(c.value(2).toInt())};
        m.flags = quint8(c.value(3).toInt());
        QByteArray idx;
        for (int i = 4; i <= 8; ++i)
            idx.append(static_cast<char>(c.value(i).toInt()));
        m.indices = idx;
    }
    return m;
}

// A module with a recognisable content of its own.
inline SimHelvan::ZefModule filledModule(int seed)
{
    SimHelvan::ZefModule m;
    for (int j = 0; j < 32; ++j) {
        QByteArray id;
        for (int b = 0; b < 8; ++b)
            id.append(static_cast<char>((seed * 37 + j * 11 + b * 5) % 256));
        m.buttonSlots[size_t(j)].id = (j % 5 == 4) ? QByteArray(8, '\xFF') : id;
        m.buttonSlots[size_t(j)].associations = QByteArray::fromHex("000000000000");
        m.buttonSlots[size_t(j)].associations[0] = char(1 + (j + seed) % 8);
        m.buttonSlots[size_t(j)].associations[1] = char((j * 3) % 8);
        if (j % 3 == 0) {
            m.buttonSlots[size_t(j)].associations[2] = char(1 + seed % 8);
            m.buttonSlots[size_t(j)].associations[3] = char(j % 8);
        }
    }
    m.timers = {quint16(30 * seed), 300, 65000};
    m.flags = quint8(0x15);
    m.indices = QByteArray::fromHex("041F000702");
    m.indices[0] = char(seed);
    return m;
}

// Whether a slot holding this identifier drives this output (any of its
// three pairs).
inline bool isAssociated(const SimHelvan::ZefModule &m, const QByteArray &id, quint8 module, quint8 relay)
{
    for (const SimHelvan::Slot &s : m.buttonSlots)
        if (s.id == id)
            for (int i = 0; i < 3; ++i)
                if (quint8(s.associations.at(2 * i)) == module && quint8(s.associations.at(2 * i + 1)) == relay)
                    return true;
    return false;
}

// What a reset leaves: no button, no association, no special function (the
// timers are not part of a reset).
inline bool isErased(const SimHelvan::ZefModule &m)
{
    const SimHelvan::ZefModule blank;
    return m.buttonSlots == blank.buttonSlots && m.flags == 0 && m.indices == blank.indices;
}

inline void listModules(const QList<int> &inputs, const QList<int> &outputs)
{
    HelvanBus::reset();
    for (int n : inputs)
        HelvanBus::ListeModuleIn.append({qint16(n), QStringLiteral("Module %1").arg(n, 2, 10, QLatin1Char('0')), false});
    for (int n : outputs)
        HelvanBus::ListeModuleOut.append({qint16(n), QStringLiteral("Module %1").arg(n, 2, 10, QLatin1Char('0')), false});
}

} // namespace HelvanFixture

// What every Helvan test bench holds: a scratch program folder, French texts,
// scripted dialogs, the simulated Helvan and a customer file. A bench starts
// its environment, builds its bus and the Helvan on it, then makes the
// customer file; it drops the Helvan before its bus, then the environment.
class HelvanBench
{
public:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<SimHelvan> helvan;
    QString file;

protected:
    void startEnvironment()
    {
        env = std::make_unique<TestEnvironment>();
        Variables::Langue = 1;
        prompter = std::make_unique<ScriptedPrompter>();
    }
    // The customer file and the Helvan link's state of a fresh start.
    bool makeCustomerFile()
    {
        file = HelvanFixture::newCustomerFile(*env);
        HelvanBus::reset();
        return !file.isEmpty();
    }
    void stopEnvironment()
    {
        prompter.reset();
        env.reset();
    }
};
