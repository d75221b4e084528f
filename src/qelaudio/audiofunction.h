#pragma once

#include <QList>
#include <QString>
#include <optional>

// What the columns of an audio command mean for each audio function: the
// function codes, which parameter frame shows each one, the speaker and
// source masks, the variation rate with its press mode, the preset volumes
// and the balance, and the defaults that choosing a function writes.
// Nothing here touches a widget or the database.

enum class AudioFunctionCode : int {
    None = 0,          // no function
    Volume = 1,        // volume dimming
    Treble = 2,        // treble dimming
    Bass = 3,          // bass dimming
    SourceSelection = 4,
    PresetVolume = 5,
    Balance = 6,       // never offered; only read from a module
    SourceChoice = 7,  // offered on mono modules only
};

namespace AudioFunction {

constexpr int CodeCount = 8; // codes 0 to 7
constexpr int FrameCount = 5;

// "Stereo" exactly means stereo; every other configuration is mono.
bool isStereo(const QString &monoStereo);

// Parameter frame (1 to 5) of a code, 0 for a code outside 0 to 7.
int frameOf(int code);
// Message number of the function's entry text (0: no entry, code 6).
int messageOf(int code);
// The codes the function list offers, in their order.
QList<int> offeredCodes(bool stereo);
// The frame-1 controls are enabled exactly when the code is not 0.
inline bool frameOneEnabled(int code) { return code != 0; }

// --- Speaker outputs (Output) ---
// Item data of the speaker entries: mono 1, 2, 4 ... 128 (one per output),
// stereo 17, 34, 68, 136 (output n covers bits n - 1 and n + 3).
QList<int> speakerMasks(bool stereo);
// The balance frame always offers the four stereo pairs.
QList<int> balanceSpeakerMasks();
int firstSpeakerMask(bool stereo);

// --- Sources (Data1 of functions 4 and 7) ---
// Entry i of a source list: bit i (mono) or bit 2i (stereo).
int sourceBit(int entry, bool stereo);
int sourceMask(const QList<bool> &ticked, bool stereo);
// The tick of each of count entries for a mask (bits beyond are ignored).
QList<bool> sourcesOfMask(int mask, int count, bool stereo);
int allSourcesMask(bool stereo); // 85 stereo, 255 mono

// --- Variation (Data2 of functions 1 to 3) ---
constexpr int RateCount = 10;
constexpr int LongPressBit = 128;
inline int rateOf(int data2) { return data2 & 127; }
inline bool isLongPress(int data2) { return (data2 & LongPressBit) != 0; }
// The rate replaces bits 0 to 6 and keeps bit 7; bits above 7 are cleared.
inline int withRate(int stored, int rate) { return (rate & 127) | (stored & LongPressBit); }
inline int withLongPress(int stored) { return stored | LongPressBit; }
inline int withSimplePress(int stored) { return stored & 127; }

// --- Preset volume (Data1 of function 5) ---
constexpr int PresetVolumeCount = 25; // entries "1" to "25"
constexpr int PresetVolumeStep = 5;   // item data 5 times the entry
constexpr int PresetVolumeInitialEntry = 12; // index of "13" (65), after filling
constexpr int DefaultPresetVolume = 60;      // entry "12": what choosing the function stores
inline int presetVolumeOf(int entry) { return PresetVolumeStep * (entry + 1); }

// --- Balance (Data1 of function 6) ---
constexpr int BalanceMax = 250;
constexpr int BalanceMiddle = 125;
constexpr int BalanceSingleStep = 1;
constexpr int BalancePageStep = 5;

// --- On/off, passes through off (Data2 of functions 4, 5, 7) ---
inline int flagValue(bool ticked) { return ticked ? 1 : 0; }
inline bool isTicked(int data2) { return data2 != 0; }

// The columns that choosing a function writes when it differs from the
// stored one; none for code 6 and codes outside 0 to 7.
struct Defaults
{
    int data1 = 0;
    int data2 = 0;
    int output = 0;
};
std::optional<Defaults> defaultsOf(int code, bool stereo);

} // namespace AudioFunction
