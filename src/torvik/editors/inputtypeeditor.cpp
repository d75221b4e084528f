/*
 * Holds the input-type dialog's choices as frame flags and turns them into an InputTypeResult.
 * open records the opener's values and narrows the flags to a known type and debounce. clickType
 * and clickDebounce set the flags, and confirm reads them back through chosenType and
 * chosenDebounce, comparing them with the values held at opening.
 */
#include "torvik/editors/inputtypeeditor.h"

#include "common/errortrap.h"
#include "torvik/editors/steplist.h"

namespace Wiring {

int captionNumber(int type)
{
    // Indexed by wiring type; a type out of range gives 0.
    static constexpr std::array<int, TypeCount> numbers{76, 77, 78, 75, 74};
    return type >= 0 && type < TypeCount ? numbers[type] : 0;
}

} // namespace Wiring

InputTypeEditor::InputTypeEditor(QString databasePath)
    : m_path(std::move(databasePath))
{
}

void InputTypeEditor::open(const InputTypeInput &input)
{
    m_input = input;
    // A missing type counts as 0 when confirm decides whether the type changed.
    m_initialType = input.TypeZone.value_or(0);
    if (input.TypeZone && *input.TypeZone >= 0 && *input.TypeZone < Wiring::TypeCount)
        clickType(*input.TypeZone);
    m_initialDebounce = input.DebouceTime;
    if (input.DebouceTime == Wiring::Sensor || input.DebouceTime == Wiring::PushButton)
        clickDebounce(input.DebouceTime);
}

void InputTypeEditor::clickType(int type)
{
    // A type from 0 to 4 leaves exactly one flag set; any other type clears them all.
    for (int t = 0; t < Wiring::TypeCount; ++t)
        m_typeFrames[t] = t == type;
}

void InputTypeEditor::clickDebounce(qint16 debounce)
{
    m_sensorFrame = debounce == Wiring::Sensor;
    m_pushButtonFrame = debounce == Wiring::PushButton;
}

qint16 InputTypeEditor::chosenType() const
{
    for (int t = 0; t < Wiring::TypeCount; ++t) {
        if (m_typeFrames[t])
            return qint16(t);
    }
    return 0;
}

qint16 InputTypeEditor::chosenDebounce() const
{
    // Sensor wins when both frames are shown, as they are before any choice.
    return m_sensorFrame ? Wiring::Sensor : m_pushButtonFrame ? Wiring::PushButton : 0;
}

bool InputTypeEditor::confirm(EditorHandback *handback)
{
    return ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("FrmTorvikTypeZone"), QStringLiteral("CmdOk_Click")},
                            [&] {
        InputTypeResult result;
        result.type = chosenType();
        result.P_CleNoeud = m_input.P_CleNoeud;
        result.session = m_input.session;
        result.steps = parseStepList(m_input.PasAssocie);
        // Example: type 1 at opening, type 3 chosen and PasAssocie "012034" give steps 12 and 34
        // and typeChanged true; with an empty step list it stays false.
        result.typeChanged = result.type != m_initialType && !result.steps.isEmpty();
        result.zone = m_input.Zone;
        result.debounce = chosenDebounce();
        result.debounceChanged = result.debounce != m_initialDebounce;
        if (handback)
            handback->RetourTypeZone(result);
    });
}
