#pragma once

#include <QList>
#include <QString>
#include <optional>

// A QEL Audio module: a row of QelAu_Qel, with its 8 (or 16) input and
// output names in QelAu_Nom and its 100 audio commands in
// QelAu_CommandeAudio, all tied by the module's address.
struct QelModule
{
    int AdresseQel = 0;   // 1 to 16; on the bus AdresseQel + 79
    QString NomQel;
    QString MonoStereo;   // "Stereo"; any other value is a mono module
    int QelModifie = 0;   // 1 once its names or functions were worked on
};

enum class QelConfiguration { Stereo, Mono };

namespace QelModules {

constexpr int FirstAddress = 1;
constexpr int LastAddress = 16;
constexpr int BusAddressOffset = 79;
inline const QString Stereo = QStringLiteral("Stereo");
inline const QString Mono = QStringLiteral("Mono");

// Only "Stereo", compared exactly, is stereo.
QelConfiguration configurationOf(const QString &monoStereo);
// "Salon (3)": the entry of a module in the module lists.
QString listEntry(const QelModule &module);

// Every module, in ascending address.
QList<QelModule> list();
// One module; AppError 3021 when there is none at that address.
QelModule read(int adresseQel);

// The address the next added module takes: one more than the highest in
// use, 1 for a file without module; once the last address is in use, the
// lowest free one; none when all 16 are taken.
std::optional<int> nextAddress();
// Adds a stereo module at nextAddress() with its default names (texts of
// messages 303 and 304 and the number) and its 100 new commands, all or
// nothing. Returns its address; none when the addresses are all taken.
std::optional<int> add();

// Stores the name without leading and trailing blanks.
void rename(int adresseQel, const QString &name);
// Sets the module's QelModifie to 1; AppError 3021 when there is no such module.
void markModified(int adresseQel);
// Gives the module another configuration ("Stereo" or "Mono") and clears
// its QelModifie; AppError 3021 when there is no such module.
void setConfiguration(int adresseQel, const QString &monoStereo);

} // namespace QelModules
