#pragma once

// A customer file with QEL Audio modules for the audio tests, and the
// test's own reading of the audio command rows, so that the simulated
// modules are compared with the file and never with the program's encoders.

#include "common/database.h"
#include "common/variables.h"
#include "customerfixture.h"
#include "simqelaudio.h"
#include "testenvironment.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace AudioFixture {

inline QString createCustomerFile(const TestEnvironment &env)
{
    const QString path = env.path(QStringLiteral("Client.mmi"));
    if (!QFile::copy(CustomerFixture::ensureTemplate(env), path))
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    Variables::CheminFichierClient = path;
    return path;
}

// A module as the window creates it: its row, its names (4 + 4 stereo,
// 8 + 8 otherwise) and 100 empty commands.
inline void addModule(const QString &path, int address, const QString &monoStereo = QStringLiteral("Stereo"),
                      int commands = 100)
{
    DbConnection db(path);
    db.inTransaction([&] {
        db.exec(QStringLiteral("INSERT INTO [QelAu_Qel] ([AdresseQel], [NomQel], [MonoStereo], [QelModifie]) "
                               "VALUES (?, ?, ?, 0)"),
                {address, QStringLiteral("Module %1").arg(address), monoStereo});
        const int names = monoStereo == QLatin1String("Stereo") ? 4 : 8;
        for (int i = 1; i <= names; ++i)
            for (const QString &type : {QStringLiteral("Input"), QStringLiteral("Output")})
                db.exec(QStringLiteral("INSERT INTO [QelAu_Nom] ([AdresseQel], [Type], [Nom], [Numero]) "
                                       "VALUES (?, ?, ?, ?)"),
                        {address, type, QStringLiteral("%1 %2").arg(type).arg(i), i});
        for (int n = 1; n <= commands; ++n)
            db.exec(QStringLiteral("INSERT INTO [QelAu_CommandeAudio] ([AdresseQel], [NumCommande], [NomCommande], "
                                   "[ByteSerialNumber], [Function], [Data1], [Data2], [Data3], [Output], [Twr]) "
                                   "VALUES (?, ?, ?, 'FFFFFFFFFFFFFFFF', 0, 0, 0, 0, 0, 0)"),
                    {address, n, QString::number(n)});
    });
}

// One command row as the test reads it.
struct Row
{
    QString id;
    int function = 0, data1 = 0, data2 = 0, data3 = 0, output = 0, twr = 0;
    QString name;
    bool operator==(const Row &) const = default;
};

inline Row row(const QString &path, int address, int number)
{
    DbConnection db(path, DbConnection::Mode::ReadOnly);
    QSqlQuery q = db.exec(QStringLiteral("SELECT [ByteSerialNumber], [Function], [Data1], [Data2], [Data3], [Output], "
                                         "[Twr], [NomCommande] FROM [QelAu_CommandeAudio] "
                                         "WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
                          {address, number});
    Row r;
    if (q.next())
        r = {q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
             q.value(5).toInt(), q.value(6).toInt(), q.value(7).toString()};
    return r;
}

inline void setRow(const QString &path, int address, int number, const Row &r)
{
    DbConnection db(path);
    db.exec(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET [ByteSerialNumber] = ?, [Function] = ?, [Data1] = ?, "
                           "[Data2] = ?, [Data3] = ?, [Output] = ? WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
            {r.id, r.function, r.data1, r.data2, r.data3, r.output, address, number});
}

// Recognisable content for every command of a module: each column a value
// of its own, identifiers in upper and lower case and without a button.
inline void fillCommands(const QString &path, int address, int seed)
{
    DbConnection db(path);
    db.inTransaction([&] {
        for (int n = 1; n <= 100; ++n) {
            QString id;
            for (int b = 0; b < 8; ++b)
                id += QStringLiteral("%1").arg((seed * 31 + n * 7 + b * 13) % 256, 2, 16, QLatin1Char('0'));
            id = n % 3 == 0 ? id.toUpper() : id;
            if (n % 10 == 0)
                id = QStringLiteral("FFFFFFFFFFFFFFFF");
            db.exec(QStringLiteral("UPDATE [QelAu_CommandeAudio] SET [ByteSerialNumber] = ?, [Function] = ?, "
                                   "[Data1] = ?, [Data2] = ?, [Data3] = ?, [Output] = ? "
                                   "WHERE [AdresseQel] = ? AND [NumCommande] = ?"),
                    {id, n % 8, (n * 5 + seed) % 256, (n * 3 + 128) % 256, 200, (1 << (n % 8)), address, n});
        }
    });
}

// What a module holds after the file's command was written into it: the
// record byte after Data2 carries Data2 again, the byte before Data1 is 0.
inline SimQelAudio::AudioSlot expectedSlot(const Row &r)
{
    SimQelAudio::AudioSlot s;
    s.identifier = QByteArray::fromHex(r.id.toLatin1());
    s.function = quint8(r.function);
    s.reserved = 0;
    s.data1 = quint8(r.data1);
    s.data2 = quint8(r.data2);
    s.data3 = quint8(r.data2);
    s.output = quint8(r.output);
    return s;
}

// What the file holds after a read of the slot.
inline Row expectedRow(const SimQelAudio::AudioSlot &s, const Row &before)
{
    Row r = before;
    r.id = QString::fromLatin1(s.identifier.toHex().toUpper());
    r.function = s.function;
    r.data1 = s.data1;
    r.data2 = s.data2;
    r.data3 = s.data3;
    r.output = s.output;
    return r;
}

// A module whose slots all hold content of their own.
inline SimQelAudio::Module filledModule(int seed)
{
    SimQelAudio::Module m;
    for (int k = 0; k < SimQelAudio::SlotCount; ++k) {
        SimQelAudio::AudioSlot &s = m.commands[size_t(k)];
        for (int b = 0; b < 8; ++b)
            s.identifier[b] = char((seed * 17 + k * 3 + b * 29) % 256);
        s.function = quint8(k % 8);
        s.reserved = quint8(k % 2 ? 0x5A : 0); // ignored by a read
        s.data1 = quint8(k * 2 + seed);
        s.data2 = quint8(255 - k);
        s.data3 = quint8(k + 7);
        s.output = quint8(0x11 << (k % 4));
    }
    return m;
}

} // namespace AudioFixture
