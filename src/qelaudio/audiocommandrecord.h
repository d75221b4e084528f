#pragma once

#include <QList>
#include <QString>

// One audio command of a QEL Audio module: a row of QelAu_CommandeAudio.
// Each module holds exactly 100, numbered 1 to 100; command n occupies
// slot n - 1 in the module.
struct AudioCommandRecord
{
    int AdresseQel = 0;
    int NumCommande = 0;
    QString NomCommande;
    QString ByteSerialNumber; // 16 hexadecimal digits; NoPushButton for none
    int Function = 0;         // 0 to 7
    int Data1 = 0;
    int Data2 = 0;
    int Data3 = 0;
    int Output = 0;           // speaker outputs, one bit each
    int Twr = 0;              // 1: changed since created, to be written

    bool operator==(const AudioCommandRecord &) const = default;
};

namespace AudioCommands {

inline const QString NoPushButton = QStringLiteral("FFFFFFFFFFFFFFFF");
constexpr int PerModule = 100;

// A new command: named after its number, no push-button, everything else 0.
AudioCommandRecord created(int adresseQel, int numCommande);

// The commands of one module in ascending number (none for an unknown
// module). The reads cut each name to NameText::TextBoxLength.
QList<AudioCommandRecord> readAll(int adresseQel);
// One command; AppError 3021 when the module has no such command.
AudioCommandRecord read(int adresseQel, int numCommande);

// The command's name, without leading and trailing blanks; Twr 1.
void storeName(int adresseQel, int numCommande, const QString &name);
// Removes the command's push-button (NoPushButton); Twr 1.
void unlinkPushButton(int adresseQel, int numCommande);
// What a module sent back for one command: push-button, function and the
// four data columns; Twr stays as it was.
void storeFromModule(const AudioCommandRecord &record);

} // namespace AudioCommands
