#pragma once

#include "torvik/editing/editorhandback.h"

#include <QString>
#include <array>

// The wiring types of a board terminal and its debounce classes.
namespace Wiring {
constexpr int TypeCount = 5; // 0 5k, 1 10k, 2 10k // 10k, 3 normally open, 4 normally closed
constexpr qint16 Sensor = 22;
constexpr qint16 PushButton = 4;
int captionNumber(int type); // 76, 77, 78, 75, 74
} // namespace Wiring

// The input-type dialog without its window: which frames are shown, and the
// confirmation that hands back the type and what changes with it (the
// terminal's steps and its ZoneSurPCB row); it writes nothing.
class InputTypeEditor
{
public:
    explicit InputTypeEditor(QString databasePath);

    // The opener's four properties. Every frame is shown at first; a known
    // type or debounce leaves only its own frame shown.
    void open(const InputTypeInput &input);

    bool typeFrameShown(int type) const { return m_typeFrames[type]; }
    bool sensorFrameShown() const { return m_sensorFrame; }
    bool pushButtonFrameShown() const { return m_pushButtonFrame; }

    void clickType(int type);
    void clickDebounce(qint16 debounce); // Wiring::Sensor or Wiring::PushButton

    // The first shown type frame (0 when none), the chosen debounce (22 when
    // the sensor frame is shown, else 4 when the push-button one is, else 0).
    qint16 chosenType() const;
    qint16 chosenDebounce() const;

    // OK: hands back the type, the steps it goes into when it changed and
    // the debounce when that changed. True when done; false after an error
    // (reported; the dialog stays open).
    bool confirm(EditorHandback *handback);

    qint16 initialType() const { return m_initialType; }
    qint16 initialDebounce() const { return m_initialDebounce; }

private:
    QString m_path;
    InputTypeInput m_input;
    qint16 m_initialType = 0;
    qint16 m_initialDebounce = 0;
    std::array<bool, Wiring::TypeCount> m_typeFrames{true, true, true, true, true};
    bool m_sensorFrame = true;
    bool m_pushButtonFrame = true;
};
