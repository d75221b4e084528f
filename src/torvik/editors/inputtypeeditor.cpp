#include "torvik/editors/inputtypeeditor.h"

#include "common/apperror.h"
#include "common/database.h"
#include "common/errortrap.h"
#include "common/prompter.h"
#include "torvik/editors/steplist.h"
#include "torvik/structure/steprow.h"
#include "torvik/structure/torvikstate.h"

namespace Wiring {

int captionNumber(int type)
{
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
    m_owners.clear();
    if (const QList<qint16> steps = parseStepList(input.PasAssocie); !steps.isEmpty()) {
        DbConnection db(m_path, DbConnection::Mode::ReadOnly);
        m_owners = StepOwnership::read(db, steps);
    }
    m_initialType = input.TypeZone.value_or(0);
    if (input.TypeZone && *input.TypeZone >= 0 && *input.TypeZone < Wiring::TypeCount)
        clickType(*input.TypeZone);
    m_initialDebounce = input.DebouceTime;
    if (input.DebouceTime == Wiring::Sensor || input.DebouceTime == Wiring::PushButton)
        clickDebounce(input.DebouceTime);
}

void InputTypeEditor::clickType(int type)
{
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
    return m_sensorFrame ? Wiring::Sensor : m_pushButtonFrame ? Wiring::PushButton : 0;
}

bool InputTypeEditor::confirm(EditorHandback *handback)
{
    return ErrorTrap::guard({ErrorTrap::Style::Plain, QStringLiteral("FrmTorvikTypeZone"), QStringLiteral("CmdOk_Click")},
                            [&] {
        const qint16 type = chosenType();
        const QList<qint16> steps = parseStepList(m_input.PasAssocie);
        bool owned = !handback || handback->stillOwns(m_input.session);
        if (owned && !steps.isEmpty()) {
            DbConnection db(m_path, DbConnection::Mode::ReadOnly);
            owned = StepOwnership::read(db, steps) == m_owners;
        }
        if (!owned) {
            Prompter::show(StepOwnership::messageNoLongerOwned(), QStringLiteral("Sebrin"), Prompter::Ok,
                           Prompter::Icon::Warning);
            return;
        }
        if (handback)
            handback->RetourTypeZone(InputTypeResult{type, m_input.P_CleNoeud, m_input.session});
        const qint16 debounce = chosenDebounce();
        const bool typeChanged = type != m_initialType && !steps.isEmpty();
        const bool debounceChanged = debounce != m_initialDebounce;
        if (!typeChanged && !debounceChanged)
            return;
        DbConnection db(m_path);
        db.inTransaction([&] {
            if (typeChanged) {
                for (qint16 step : steps) {
                    if (StepRow::writeType(db, step, type) != 1)
                        throw AppError::noCurrentRecord();
                }
            }
            if (debounceChanged) {
                if (db.exec(QStringLiteral("UPDATE [ZoneSurPCB] SET Debounce = ?, Twr = 1 WHERE [Zone] = ?"),
                            {debounce, m_input.Zone})
                        .numRowsAffected()
                    != 1)
                    throw AppError::noCurrentRecord();
            }
        });
    });
}
