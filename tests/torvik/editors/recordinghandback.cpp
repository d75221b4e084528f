/*
 * Records what the editors hand back and, while writes is set, first writes each command or
 * input-type result into the customer file in its own transaction, sharing a command's names after
 * it, before keeping the result. pointAt resets the shared state and fills CommandeEnCours from a
 * short input code, so it must run before an editor is opened.
 */
#include "recordinghandback.h"

#include "common/database.h"
#include "common/variables.h"
#include "torvik/editing/editorresults.h"

#include <QRegularExpression>

// A result is kept once it is written: a failed write reaches the editor.
void RecordingHandback::RetourFonction(const CommandEditorResult &result)
{
    if (writes) {
        DbConnection db(Variables::CheminFichierClient);
        db.inTransaction([&] { EditorResults::write(db, result); });
        EditorResults::shareNames(result);
    }
    commands.append(result);
}

void RecordingHandback::RetourTypeZone(const InputTypeResult &result)
{
    if (writes) {
        DbConnection db(Variables::CheminFichierClient);
        db.inTransaction([&] { EditorResults::write(db, result); });
    }
    types.append(result);
}

void pointAt(const QString &input)
{
    TorvikState::reset();
    TypeCommandeEnCours &c = CommandeEnCours;
    // For "R2.5" the numbers are 2 and 5, giving AdrEx 2 and ZoneEx 5; any letter other than T or
    // R is taken as a button.
    const QStringList numbers = input.mid(1).split(QLatin1Char('.'));
    switch (input.at(0).toLatin1()) {
    case 'T':
        c.ZoneType = StepZone::Terminal;
        c.ZoneEx = qint16(numbers.value(0).toInt());
        break;
    case 'R':
        c.ZoneType = StepZone::VirtualRelay;
        c.AdrEx = qint16(numbers.value(0).toInt());
        c.ZoneEx = qint16(numbers.value(1).toInt());
        break;
    default:
        c.ZoneType = StepZone::PushButton;
        c.ZoneEx = qint16(numbers.value(0).toInt());
        c.Nom = QStringLiteral("0123456789ABCDEF");
        break;
    }
}
