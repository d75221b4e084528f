#pragma once

#include "common/settingskeys.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Byte-by-byte scrambling of the datagrams exchanged with an Ostrel IP
// interface. Each output byte is the input byte XORed with table entries
// chosen by a feedback index (previous scrambled byte XOR position), so one
// damaged byte on the wire spoils at most two bytes of plain text.
//
// The three tables are a shared key with the interface: their values live
// in the settings (section Communication) as item texts "0x12, 0xAB, ...",
// written with the program's defaults when missing.
namespace SecuriteIP {

constexpr int SessionLength = 128; // TableSession, indexed by the low 7 bits
constexpr int ModeLength = 256;    // TableMode1 and TableMode0
constexpr int MaxTextLength = 255; // the position index is one byte

enum class Table { Session, Mode1, Mode0 };

// Each table's setting (SettingsKeys::TableSession, ...) and its key.
const SettingsKey &settingsEntry(Table table);
QString settingsKey(Table table);
int tableLength(Table table);

// "0x" followed by two hexadecimal digits per byte, items separated by ", ".
QString toItemText(const QByteArray &bytes);
// Takes the first `count` items; fewer items, or an item that is not two
// hexadecimal digits, raises AppError (invalid procedure call).
QByteArray fromItemText(const QString &text, int count);

struct Tables
{
    QByteArray session; // 128 bytes
    QByteArray mode1;   // 256 bytes
    QByteArray mode0;   // 256 bytes

    // The program's own values: the interface must hold the same.
    static Tables defaults();
    // The values of the settings; a missing key is written with its default.
    static Tables fromSettings();
};

// One side of a scrambled link: the peer must hold the same tables.
class Scrambler
{
public:
    explicit Scrambler(Tables tables = Tables::defaults());

    // Mode 0 when `mode` is 0, mode 1 otherwise. `count` bytes are taken from
    // the front of `text` and counted down to 0; 256 or more raises the
    // overflow error and nothing is returned.
    QByteArray scramble(const QByteArray &text, qint16 &count, quint8 mode) const;
    QByteArray unscramble(const QByteArray &text, qint16 &count, quint8 mode) const;

    // Replaces the session table with the one an interface hands out at a
    // scrambled login. Loads nothing and answers false unless length is 128;
    // a shorter table text raises AppError (invalid procedure call).
    bool loadSessionTable(const QByteArray &table, quint8 length);

    const Tables &tables() const { return m_tables; }

private:
    enum class Feedback { Output, Input };
    QByteArray run(const QByteArray &text, qint16 &count, quint8 mode, Feedback feedback) const;

    Tables m_tables;
};

// The link's state: true while the current attempt is scrambled.
inline bool SecuriteIPActive = false;

// The program's scrambler, used by the IP link only.
Scrambler &scrambler();

// Builds the three tables from the settings (session table included).
void InitTablesSecuriteIP();
QByteArray ChiffreTrameIP(const QByteArray &text, qint16 &count, quint8 mode);
QByteArray DechiffreTrameIP(const QByteArray &text, qint16 &count, quint8 mode);
bool ChargeTableSession(const QByteArray &table, quint8 length);

} // namespace SecuriteIP
