/*
 * Maps audio function codes to their parameter frame and entry message through a table indexed by
 * code, and builds the speaker and source masks from bit positions. Mono uses one bit per speaker
 * or source; stereo spreads sources over even bits and covers each speaker with a pair of bits.
 * defaultsOf combines these helpers into the columns that choosing a function writes.
 */
#include "qelaudio/audiofunction.h"

namespace AudioFunction {

namespace {

// One table entry per function code: the message number of its entry text and the parameter frame
// that shows it.
struct FunctionRow
{
    int message;
    int frame;
};

// Indexed by the code.
constexpr FunctionRow Functions[CodeCount] = {
    {101, 1}, {276, 1}, {277, 1}, {278, 1}, {279, 2}, {280, 3}, {0, 4}, {282, 5},
};

// Keeps every table lookup within the eight entries; a negative code or a code of 8 or more yields
// 0 from the callers.
bool inRange(int code)
{
    return code >= 0 && code < CodeCount;
}

} // namespace

bool isStereo(const QString &monoStereo)
{
    return monoStereo == QLatin1String("Stereo");
}

// Example: code 4 gives frame 2, code 6 gives frame 4 and code 7 gives frame 5. Code 9 gives 0, so
// no frame is selected.
int frameOf(int code)
{
    return inRange(code) ? Functions[code].frame : 0;
}

int messageOf(int code)
{
    return inRange(code) ? Functions[code].message : 0;
}

// Code 6 is never in the list. Code 7 is added after 5, so a mono list ends 0 to 5, 7.
QList<int> offeredCodes(bool stereo)
{
    QList<int> codes{0, 1, 2, 3, 4, 5};
    if (!stereo)
        codes.append(int(AudioFunctionCode::SourceChoice));
    return codes;
}

QList<int> speakerMasks(bool stereo)
{
    // Stereo speaker entries are the same four pairs the balance frame offers.
    if (stereo)
        return balanceSpeakerMasks();
    QList<int> masks;
    // Mono: one entry per output, bits 0 to 7, giving 1, 2, 4 and on up to 128.
    for (int n = 0; n < 8; ++n)
        masks.append(1 << n);
    return masks;
}

QList<int> balanceSpeakerMasks()
{
    return {0x11, 0x22, 0x44, 0x88};
}

int firstSpeakerMask(bool stereo)
{
    return speakerMasks(stereo).first();
}

int sourceBit(int entry, bool stereo)
{
    // Example: entry 3 is bit 3 (8) on a mono module and bit 6 (64) on a stereo one.
    return 1 << (stereo ? 2 * entry : entry);
}

int sourceMask(const QList<bool> &ticked, bool stereo)
{
    int mask = 0;
    // Adding gives the same result as OR because each entry has its own bit. Example: entries 0
    // and 2 ticked on stereo give 1 + 16 = 17.
    for (int i = 0; i < ticked.size(); ++i)
        if (ticked.at(i))
            mask += sourceBit(i, stereo);
    return mask;
}

QList<bool> sourcesOfMask(int mask, int count, bool stereo)
{
    QList<bool> ticks;
    for (int i = 0; i < count; ++i) {
        const int bit = stereo ? 2 * i : i;
        // The bit < 31 test keeps the shift inside an int. An entry whose bit lies at 31 or above
        // reads as unticked.
        ticks.append(bit < 31 && (mask & (1 << bit)) != 0);
    }
    return ticks;
}

int allSourcesMask(bool stereo)
{
    // These are the masks with every source ticked: stereo 1 + 4 + 16 + 64 = 85 for entries 0 to
    // 3, and mono bits 0 to 7 = 255.
    return stereo ? 85 : 255;
}

std::optional<Defaults> defaultsOf(int code, bool stereo)
{
    // The output always starts at the first speaker entry: 1 on mono, 17 on stereo.
    const int output = firstSpeakerMask(stereo);
    switch (static_cast<AudioFunctionCode>(code)) {
    case AudioFunctionCode::None:
        return Defaults{0, 0, output};
    case AudioFunctionCode::Volume:
    case AudioFunctionCode::Treble:
    case AudioFunctionCode::Bass:
        return Defaults{0, 1, output}; // rate 1, simple press
    case AudioFunctionCode::SourceSelection:
        return Defaults{allSourcesMask(stereo), 0, output};
    case AudioFunctionCode::PresetVolume:
        return Defaults{DefaultPresetVolume, 0, output};
    case AudioFunctionCode::SourceChoice:
        // Only the first source is ticked, at bit 0 (value 1) on both configurations, with the
        // on/off flag set.
        return Defaults{sourceBit(0, stereo), 1, output};
    case AudioFunctionCode::Balance:
        break;
    }
    // Reached for Balance and for any value outside the enumerators, since no case matches such a
    // value.
    return std::nullopt;
}

} // namespace AudioFunction
