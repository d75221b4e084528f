/*
 * Decodes the raw records the simulated controller stores into named field values, using fixed
 * layouts built here. Each layout function builds its table once, on first call, through Builder,
 * which places fields back to back so that each offset is the sum of the widths before it. decode
 * checks a record's length against the layout's total size, then turns each field's byte slice
 * into an int or a QString according to its kind. SimTorvikDecodedMemory::from runs every record
 * map of the programmed memory through the matching layout, and converts group masks, step-link
 * blocks and debounce bytes with their own helpers.
 */
#include "simtorvikrecords.h"

namespace SimTorvikRecords {

namespace {

using K = SimField::Kind;

// Windows-1252 characters 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Maps each byte to one UTF-16 unit: bytes 0x80..0x9F go through the table, and every other byte
// keeps its value as the code point, so 0xE9 becomes U+00E9. The result has exactly as many
// characters as the input has bytes.
QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    for (const char b : bytes) {
        const auto c = quint8(b);
        text.append(c >= 0x80 && c < 0xA0 ? QChar(Cp1252High[c - 0x80]) : QChar(c));
    }
    return text;
}

// Takes the array by value and chops fill bytes off its end one at a time. An array made only of
// fill comes back empty, and fill bytes inside the text stay.
QByteArray withoutTrailing(QByteArray bytes, char fill)
{
    while (!bytes.isEmpty() && bytes.back() == fill)
        bytes.chop(1);
    return bytes;
}

// Turns one field's slice into a QVariant by kind. The Byte, Word and Bcd cases read bytes by
// index, so they rely on decode handing over a slice of the field's full width. A kind with no
// case gives an invalid QVariant.
QVariant value(const SimField &field, const QByteArray &bytes)
{
    switch (field.kind) {
    case K::Byte: return int(quint8(bytes.at(0)));
    // Low byte first: bytes 0x34, 0x12 give 0x34 + 256 * 0x12 = 4660.
    case K::Word: return int(quint8(bytes.at(0))) + 256 * int(quint8(bytes.at(1)));
    case K::Text: return fromCp1252(withoutTrailing(bytes, ' '));
    case K::TextFf: return fromCp1252(withoutTrailing(bytes, '\xFF'));
    case K::TextNul: return fromCp1252(withoutTrailing(bytes, '\0'));
    // The high nibble is the tens and the low nibble the units: 0x59 gives 5 * 10 + 9 = 59.
    case K::Bcd: return (quint8(bytes.at(0)) >> 4) * 10 + (quint8(bytes.at(0)) & 0x0F);
    case K::KeypadCode: {
        QString code;
        for (const char b : bytes) {
            const auto d = quint8(b);
            // Values 0..9 become '0'..'9', 15 becomes a space and anything else '?'. Trailing
            // spaces are dropped afterwards, so 8, 0, 5, 3, 1 followed by three 15s reads as
            // "80531".
            code.append(d <= 9 ? QChar('0' + d) : d == 15 ? QChar(' ') : QChar('?'));
        }
        while (code.endsWith(QLatin1Char(' ')))
            code.chop(1);
        return code;
    }
    }
    return {};
}

// Appends fields one after the other from the current offset.
class Builder
{
public:
    // A size of 0 picks the kind's natural width, 2 for Word and 1 otherwise, so texts and codes
    // must pass their width. The field starts at the running offset, which then moves past it.
    // Returning *this lets calls chain.
    Builder &add(const QString &name, K kind = K::Byte, int size = 0)
    {
        const int width = size > 0 ? size : kind == K::Word ? 2 : 1;
        m_layout.append({name, m_offset, width, kind});
        m_offset += width;
        return *this;
    }
    // Returns a copy, so the builder can be a temporary, as in part().
    Layout done() const { return m_layout; }

private:
    Layout m_layout;
    int m_offset = 0;
};

} // namespace

const Layout &step()
{
    // Built by the lambda once, as a function-local static, and returned by reference from then
    // on. Field order is byte order: Delai starts at offset 21, after five single bytes and the
    // 16-byte name.
    static const Layout layout = [] {
        Builder b;
        b.add("Type").add("Fonction").add("Nom", K::Text, 16).add("AdrEx").add("ZoneEx").add("ZoneType");
        b.add("Delai", K::Word).add("Analyse", K::Word).add("Confirm").add("Eject", K::Word).add("Rearm").add("Domotique");
        b.add("JourSireneExt").add("JourFlash").add("JourSireneInt").add("Jourteleph").add("JourCodeurBuzzer");
        b.add("JourSortieQel").add("JourSortieZoneQel").add("JourSortieDuree", K::Word).add("JourRelClav");
        b.add("JourRelClavDuree", K::Word);
        b.add("NuitSireneExt").add("NuitFlash").add("NuitSireneInt").add("nuitteleph").add("NuitCodeurBuzzer");
        b.add("NuitSortieQel").add("NuitSortieZoneQel").add("NuitSortieDuree", K::Word).add("NuitRelClav");
        b.add("NuitRelClavDuree", K::Word);
        // ActivePart1..ActivePart8 take the eight consecutive bytes at offsets 54..61, which
        // leaves two bytes to reach 64.
        for (int k = 1; k <= 8; ++k)
            b.add(QStringLiteral("ActivePart%1").arg(k));
        b.add("SuppDef").add("SuppTemp");
        return b.done();
    }();
    return layout;
}

const Layout &part()
{
    // 16 + 8 + 2 + 1 = 27 bytes. P_Zone is padded with 0xFF bytes rather than spaces.
    static const Layout layout =
        Builder().add("Nom", K::Text, 16).add("P_Zone", K::TextFf, 8).add("P_TempsSortie", K::Word).add("Prog").done();
    return layout;
}

const Layout &user()
{
    // 1 + 16 + 8 + 1 + 1 + 8 + 1 + 1 = 37 bytes. The eight keypad positions of Password sit at
    // offsets 27..34.
    static const Layout layout = [] {
        Builder b;
        b.add("Active").add("Nom", K::Text, 16);
        for (int k = 1; k <= 8; ++k)
            b.add(QStringLiteral("Part%1").arg(k));
        b.add("Attribut").add("MAttribut").add("Password", K::KeypadCode, 8).add("Up_Dl_Nr").add("KeyboardAccess");
        return b.done();
    }();
    return layout;
}

const Layout &message()
{
    static const Layout layout = Builder().add("Description", K::Text, 16).done();
    return layout;
}

const Layout &output()
{
    // 2 + 2 + 1 + 1 = 6 bytes.
    static const Layout layout =
        Builder().add("Delai", K::Word).add("Duree", K::Word).add("FAlarme").add("Confirm").done();
    return layout;
}

const Layout &identity()
{
    // 1 + 6 + 4 + 16 = 27 bytes. Version is trimmed of NUL fill, while the two names are trimmed
    // of spaces.
    static const Layout layout = Builder()
                                     .add("Language")
                                     .add("Ref_Client", K::Text, 6)
                                     .add("Version", K::TextNul, 4)
                                     .add("NomCentrale", K::Text, 16)
                                     .done();
    return layout;
}

const Layout &clock()
{
    // Weekday and Year are plain bytes, not BCD, so whatever code they hold comes back unchanged
    // as an int: 0x27 reads as 39.
    static const Layout layout = Builder()
                                     .add("Minute", K::Bcd)
                                     .add("Hour", K::Bcd)
                                     .add("Day", K::Bcd)
                                     .add("Weekday")
                                     .add("Month", K::Bcd)
                                     .add("Year")
                                     .add("Zero")
                                     .done();
    return layout;
}

// The last field's end equals the record's total size only because Builder leaves no gaps. An
// empty layout has size 0.
int recordSize(const Layout &layout)
{
    return layout.isEmpty() ? 0 : layout.last().offset + layout.last().size;
}

// A record of any other length yields an empty map rather than partial values. Every field then
// reads as an invalid QVariant, so a length mistake fails each field's comparison. A repeated
// field name would keep only its last value.
Decoded decode(const Layout &layout, const QByteArray &record)
{
    Decoded fields;
    if (record.size() != recordSize(layout))
        return fields;
    for (const SimField &field : layout)
        fields.insert(field.name, value(field, record.mid(field.offset, field.size)));
    return fields;
}

// Bit 0 of each byte comes first: byte 0x01 gives "10000000" and 0x80 gives "00000001". There are
// eight characters per mask byte, so 16 bytes give 128.
QString relaySelection(const QByteArray &mask)
{
    QString selection;
    for (const char b : mask) {
        for (int relay = 0; relay < 8; ++relay)
            selection.append(quint8(b) & (1 << relay) ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return selection;
}

// Reads consecutive byte pairs as unsigned ints. An odd trailing byte is dropped, and an empty
// block gives an empty list.
QList<QPair<int, int>> stepLinks(const QByteArray &data)
{
    QList<QPair<int, int>> links;
    for (int i = 0; i + 1 < data.size(); i += 2)
        links.append({quint8(data.at(i)), quint8(data.at(i + 1))});
    return links;
}

} // namespace SimTorvikRecords

SimTorvikDecodedMemory SimTorvikDecodedMemory::from(const SimTorvikProgram::Memory &memory)
{
    using namespace SimTorvikRecords;
    // Decodes every record of one map with the same layout, keeping the keys.
    const auto all = [](const QMap<int, QByteArray> &records, const Layout &layout) {
        QMap<int, Decoded> decoded;
        for (auto it = records.cbegin(); it != records.cend(); ++it)
            decoded.insert(it.key(), decode(layout, it.value()));
        return decoded;
    };
    SimTorvikDecodedMemory d;
    d.steps = all(memory.steps, SimTorvikRecords::step());
    d.parts = all(memory.parts, SimTorvikRecords::part());
    d.users = all(memory.users, SimTorvikRecords::user());
    d.messages = all(memory.messages, SimTorvikRecords::message());
    d.outputs = all(memory.outputs, SimTorvikRecords::output());
    // Identity and clock are single records decoded directly. Either one with the wrong size gives
    // an empty map.
    d.identity = decode(SimTorvikRecords::identity(), memory.identity);
    for (auto it = memory.groupMasks.cbegin(); it != memory.groupMasks.cend(); ++it)
        d.relaySelections.insert(it.key(), SimTorvikRecords::relaySelection(it.value()));
    for (auto it = memory.stepLinks.cbegin(); it != memory.stepLinks.cend(); ++it)
        d.stepLinks.insert(it.key(), SimTorvikRecords::stepLinks(it.value()));
    // Each debounce byte becomes an unsigned int, in order.
    for (const char b : memory.debounce)
        d.debounce.append(quint8(b));
    d.clock = decode(SimTorvikRecords::clock(), memory.clock);
    return d;
}
