// Every field of every record the Torvik is programmed with, each set to a
// value of its own by the program's command builders and read back from the
// simulated controller's own record layouts: a field that lands on another
// field's bytes, or that is left out, fails by name.

#include "link/lienprg_rs485.h"
#include "simtorvikprogram.h"
#include "simtorvikrecords.h"

#include <QtTest>

namespace {

// The builders' frames handed straight to the simulated bus.
class BusSender : public FrameSender
{
public:
    explicit BusSender(SimBus &bus) : m_bus(bus) {}
    // Sends a builder's frame through the bus synchronously and joins all pieces of the answer,
    // ignoring their timing. It then reads the first frame: a "!" payload becomes "OK", any other
    // payload is returned as it is, and no answer or no complete frame gives "NOK". The two
    // trailing int arguments are ignored.
    QByteArray send(quint8 destination, quint8 source, const QByteArray &payload, int, int) override
    {
        const SimOutgoing out = m_bus.answer(SimFrame{destination, source, payload});
        if (out.isEmpty())
            return QByteArrayLiteral("NOK");
        QByteArray bytes;
        for (const SimOutgoing::Piece &piece : out.pieces)
            bytes += piece.bytes;
        // Called without a damage counter, so a damaged reply just yields no frame.
        const std::optional<SimFrame> reply = SimFrame::takeFront(bytes);
        if (!reply)
            return QByteArrayLiteral("NOK");
        return reply->payload == "!" ? QByteArrayLiteral("OK") : reply->payload;
    }

private:
    SimBus &m_bus;
};

// A number of its own for field k: bytes 10, 11, ...; words with two
// different bytes, neither of which any byte field uses.
int byteValue(int k)
{
    // In the step test, byte fields take 10..42, all below any byte used by wordValue.
    return 10 + k;
}
int wordValue(int k)
{
    // wordValue(2) = 102 * 256 + 152 = 26264. Its high byte is 102 and its low byte 152, so a word
    // read swapped or shifted by one gives a different number, and no byte field carries either
    // byte.
    return (100 + k) * 256 + 150 + k;
}

QStringList names(const SimTorvikRecords::Layout &layout)
{
    QStringList list;
    for (const SimField &f : layout)
        list << f.name;
    return list;
}

} // namespace

class TestSimTorvikRecords : public QObject
{
    Q_OBJECT

    SimBus m_bus;
    // Declared after m_bus because members are initialised in declaration order, and both of these
    // take the bus.
    SimTorvikProgram m_program{m_bus};
    BusSender m_sender{m_bus};

    // Sorted name lists are compared first, so a field missing from the test or from the layout
    // fails before any value is checked. Then each value is compared and reported by field name.
    void checkAllFields(const SimTorvikRecords::Decoded &decoded, const QMap<QString, QVariant> &expected,
                        const SimTorvikRecords::Layout &layout)
    {
        // Every field of the layout is checked, and no other.
        QStringList expectedNames = expected.keys();
        QStringList layoutNames = names(layout);
        expectedNames.sort();
        layoutNames.sort();
        QCOMPARE(expectedNames, layoutNames);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            // A record of the wrong size decodes to an empty map, so every field fails here with
            // an invalid value.
            if (decoded.value(it.key()) != it.value())
                QFAIL(qPrintable(QStringLiteral("%1: decoded %2, sent %3")
                                     .arg(it.key(), decoded.value(it.key()).toString(), it.value().toString())));
        }
    }

private slots:
    void stepRecordEveryField()
    {
        // The step's columns with the member that carries each, in no
        // particular order: the layout decides where each one lands.
        const QList<QPair<const char *, int BlocPasPrg::*>> bytes = {
            {"Type", &BlocPasPrg::Type}, {"Fonction", &BlocPasPrg::Fonction}, {"AdrEx", &BlocPasPrg::AdrEx},
            {"ZoneEx", &BlocPasPrg::ZoneEx}, {"ZoneType", &BlocPasPrg::ZoneType}, {"Confirm", &BlocPasPrg::Confirm},
            {"Rearm", &BlocPasPrg::Rearm}, {"Domotique", &BlocPasPrg::Domotique},
            {"JourSireneExt", &BlocPasPrg::JourSireneExt}, {"JourFlash", &BlocPasPrg::JourFlash},
            {"JourSireneInt", &BlocPasPrg::JourSireneInt}, {"Jourteleph", &BlocPasPrg::Jourteleph},
            {"JourCodeurBuzzer", &BlocPasPrg::JourCodeurBuzzer}, {"JourSortieQel", &BlocPasPrg::JourSortieQel},
            {"JourSortieZoneQel", &BlocPasPrg::JourSortieZoneQel}, {"JourRelClav", &BlocPasPrg::JourRelClav},
            {"NuitSireneExt", &BlocPasPrg::NuitSireneExt}, {"NuitFlash", &BlocPasPrg::NuitFlash},
            {"NuitSireneInt", &BlocPasPrg::NuitSireneInt}, {"nuitteleph", &BlocPasPrg::nuitteleph},
            {"NuitCodeurBuzzer", &BlocPasPrg::NuitCodeurBuzzer}, {"NuitSortieQel", &BlocPasPrg::NuitSortieQel},
            {"NuitSortieZoneQel", &BlocPasPrg::NuitSortieZoneQel}, {"NuitRelClav", &BlocPasPrg::NuitRelClav},
            {"SuppDef", &BlocPasPrg::SuppDef}, {"SuppTemp", &BlocPasPrg::SuppTemp},
        };
        const QList<QPair<const char *, qint32 BlocPasPrg::*>> words = {
            {"Delai", &BlocPasPrg::Delai}, {"Analyse", &BlocPasPrg::Analyse}, {"Eject", &BlocPasPrg::Eject},
            {"JourSortieDuree", &BlocPasPrg::JourSortieDuree}, {"JourRelClavDuree", &BlocPasPrg::JourRelClavDuree},
            {"NuitSortieDuree", &BlocPasPrg::NuitSortieDuree}, {"NuitRelClavDuree", &BlocPasPrg::NuitRelClavDuree},
        };
        BlocPasPrg step;
        QMap<QString, QVariant> expected;
        int k = 0;
        // Pointers to members let one loop set each column and record its expected value under the
        // layout's name. The byte count k carries on into the ActivePart bytes, so no two byte
        // fields share a value.
        for (const auto &[name, member] : bytes) {
            step.*member = byteValue(k++);
            expected.insert(name, step.*member);
        }
        for (int p = 0; p < 8; ++p) {
            step.ActivePart[p] = byteValue(k++);
            expected.insert(QStringLiteral("ActivePart%1").arg(p + 1), step.ActivePart[p]);
        }
        int w = 0;
        for (const auto &[name, member] : words) {
            step.*member = wordValue(w++);
            expected.insert(name, step.*member);
        }
        // Exactly 16 characters, filling the name field: nothing is trimmed, and a one-byte shift
        // would show in the text.
        step.Nom = QStringLiteral("0123456789ABCDEF");
        expected.insert("Nom", step.Nom);

        // Writes step 201 through the real command builder, which must be acknowledged. Memory
        // must then hold that step and no other.
        QCOMPARE(LienPrgRS485(m_sender).Ecrire_PasPrg(201, step), QStringLiteral("OK"));
        const SimTorvikDecodedMemory memory = SimTorvikDecodedMemory::from(m_program.memory());
        QCOMPARE(memory.steps.keys(), QList<int>{201});
        checkAllFields(memory.steps.value(201), expected, SimTorvikRecords::step());
    }

    void userRecordEveryField()
    {
        BlocUser user;
        user.Active = byteValue(0);
        user.Nom = QStringLiteral("Nom utilisateur");
        for (int p = 0; p < 8; ++p)
            user.Part[p] = byteValue(1 + p);
        user.Attribut = byteValue(9);
        user.MAttribut = byteValue(10);
        // Shorter than the 8 keypad positions, so the unused positions must decode as empty and be
        // trimmed away.
        user.Password = QStringLiteral("80531");
        user.Up_Dl_Nr = byteValue(11);
        user.KeyboardAccess = byteValue(12);
        QMap<QString, QVariant> expected = {
            {"Active", user.Active}, {"Nom", user.Nom}, {"Attribut", user.Attribut}, {"MAttribut", user.MAttribut},
            {"Password", user.Password}, {"Up_Dl_Nr", user.Up_Dl_Nr}, {"KeyboardAccess", user.KeyboardAccess},
        };
        for (int p = 0; p < 8; ++p)
            expected.insert(QStringLiteral("Part%1").arg(p + 1), user.Part[p]);

        QCOMPARE(LienPrgRS485(m_sender).Ecrire_User(4, user), QStringLiteral("OK"));
        checkAllFields(SimTorvikDecodedMemory::from(m_program.memory()).users.value(4), expected,
                       SimTorvikRecords::user());
    }

    void otherRecordsEveryField()
    {
        LienPrgRS485 link(m_sender);
        // wordValue(0..2) and byteValue(0..3) give every numeric field of these records a value of
        // its own.
        QCOMPARE(link.Ecrire_Part(6, "Condition nuit", "Z7", wordValue(0), byteValue(0)), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_Sortie(3, wordValue(1), wordValue(2), byteValue(1), byteValue(2)), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_TexteMessage(9, "Porte ouverte"), QStringLiteral("OK"));
        QCOMPARE(link.Ecrire_BlocDivers(byteValue(3), "DUP042", "3.1", "Maison Dupont"), QStringLiteral("OK"));
        // The clock type and time source are static settings of LienPrgRS485. They are reset right
        // after the write so they do not carry into later slots.
        LienPrgRS485::TypeHorloge() = QStringLiteral("8593");
        // The weekday for this Sunday is expected below as the value 6.
        LienPrgRS485::setClock([] { return QDateTime(QDate(2027, 11, 28), QTime(23, 59)); }); // a Sunday
        QCOMPARE(link.Ecrire_Horloge(), QStringLiteral("OK"));
        LienPrgRS485::setClock({});
        LienPrgRS485::TypeHorloge().clear();

        const SimTorvikDecodedMemory memory = SimTorvikDecodedMemory::from(m_program.memory());
        checkAllFields(memory.parts.value(6),
                       {{"Nom", "Condition nuit"}, {"P_Zone", "Z7"}, {"P_TempsSortie", wordValue(0)}, {"Prog", byteValue(0)}},
                       SimTorvikRecords::part());
        checkAllFields(memory.outputs.value(3),
                       {{"Delai", wordValue(1)}, {"Duree", wordValue(2)}, {"FAlarme", byteValue(1)}, {"Confirm", byteValue(2)}},
                       SimTorvikRecords::output());
        checkAllFields(memory.messages.value(9), {{"Description", "Porte ouverte"}}, SimTorvikRecords::message());
        checkAllFields(memory.identity,
                       {{"Language", byteValue(3)}, {"Ref_Client", "DUP042"}, {"Version", "3.1"}, {"NomCentrale", "Maison Dupont"}},
                       SimTorvikRecords::identity());
        // Minute, hour, day and month come back as decimals through BCD decoding, while Year is
        // read as a plain byte. The year 2027 is therefore expected as 0x27, its BCD code read
        // unconverted.
        checkAllFields(memory.clock,
                       {{"Minute", 59}, {"Hour", 23}, {"Day", 28}, {"Weekday", 6}, {"Month", 11}, {"Year", 0x27}, {"Zero", 0}},
                       SimTorvikRecords::clock());
    }

    void layoutsFillTheirRecords()
    {
        // No gap and no overlap between fields; sizes as the controller's records.
        const QList<QPair<const SimTorvikRecords::Layout *, int>> layouts = {
            {&SimTorvikRecords::step(), 64},  {&SimTorvikRecords::part(), 27},     {&SimTorvikRecords::user(), 37},
            {&SimTorvikRecords::message(), 16}, {&SimTorvikRecords::output(), 6}, {&SimTorvikRecords::identity(), 27},
            {&SimTorvikRecords::clock(), 7},
        };
        // Walks each layout in order. Each offset must equal the sum of the sizes before it, and
        // the final sum must equal the controller's record size.
        for (const auto &[layout, size] : layouts) {
            int next = 0;
            for (const SimField &f : *layout) {
                QCOMPARE(f.offset, next);
                next += f.size;
            }
            QCOMPARE(next, size);
        }
    }

    void masksAndLinksDecode()
    {
        // 0x01 sets bit 0 of the first byte, which is the first character. 0x80 sets bit 7 of the
        // second byte, which is the last of 16.
        QCOMPARE(SimTorvikRecords::relaySelection(QByteArray::fromHex("0180")),
                 QStringLiteral("1000000000000001"));
        // Pairs are read as unsigned bytes, so 0xFF comes back as 255, not -1, and the four bytes
        // make two pairs.
        QCOMPARE(SimTorvikRecords::stepLinks(QByteArray::fromHex("01FFFF07")),
                 (QList<QPair<int, int>>{{1, 255}, {255, 7}}));
    }
};

QTEST_GUILESS_MAIN(TestSimTorvikRecords)
#include "tst_simtorvikrecords.moc"
