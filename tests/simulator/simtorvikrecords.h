#pragma once

#include "simtorvikprogram.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QVariant>

// How the simulated Torvik reads the records it is sent: one table of
// fields per record (name, offset, size, encoding), written from the
// controller's record layouts and sharing nothing with the program's
// encoders, so that a field the program puts one byte off shows up as a
// wrong value here.
struct SimField
{
    enum class Kind {
        Byte,       // one byte
        Word,       // two bytes, low byte first
        Text,       // Windows-1252, trailing spaces are fill
        TextFf,     // Windows-1252, trailing FF bytes are fill
        TextNul,    // Windows-1252, trailing NUL bytes are fill
        KeypadCode, // digit values 0..9, 15 for an empty position
        Bcd,        // two decimal digits in one byte
    };
    QString name;
    int offset = 0;
    int size = 1;
    Kind kind = Kind::Byte;
};

namespace SimTorvikRecords {

using Layout = QList<SimField>;
// Field name -> value: an int for numbers, a QString for texts and codes.
using Decoded = QMap<QString, QVariant>;

const Layout &step();     // 64 bytes, command 03
const Layout &part();     // 27 bytes, command 09
const Layout &user();     // 37 bytes, command 0B
const Layout &message();  // 16 bytes, command 07
const Layout &output();   // 6 bytes, command 13
const Layout &identity(); // 27 bytes, command 10
const Layout &clock();    // 7 bytes, command 04

int recordSize(const Layout &layout);
Decoded decode(const Layout &layout, const QByteArray &record);

// The 16 mask bytes of a group as its 128-character relay selection.
QString relaySelection(const QByteArray &mask);
// The (command number, main step) pairs of a step-link block.
QList<QPair<int, int>> stepLinks(const QByteArray &data);

} // namespace SimTorvikRecords

// The controller's whole programmed memory, decoded.
struct SimTorvikDecodedMemory
{
    QMap<int, SimTorvikRecords::Decoded> steps;    // by step number
    QMap<int, SimTorvikRecords::Decoded> parts;    // by index 0..7
    QMap<int, SimTorvikRecords::Decoded> users;    // by index
    QMap<int, SimTorvikRecords::Decoded> messages; // by index
    QMap<int, SimTorvikRecords::Decoded> outputs;  // by index
    SimTorvikRecords::Decoded identity;
    QMap<int, QString> relaySelections;             // by group row number (unit at address 5)
    QMap<int, QList<QPair<int, int>>> stepLinks;    // by block 11..21
    QList<int> debounce;                            // by terminal, from terminal 1
    SimTorvikRecords::Decoded clock;

    static SimTorvikDecodedMemory from(const SimTorvikProgram::Memory &memory);
};
