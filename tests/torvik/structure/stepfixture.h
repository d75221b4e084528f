#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

class TestEnvironment;

// A customer file made from the generated template (steps 1 to 254, all
// free) with the program steps a test describes, one step a line:
//
//   "<step> <input> <kind> [c<k>] [g<n>] [o<m>.<r>] [d<seconds>] [Column=value]..."
//
//   input   T<t> or T<t>:<wiring type> (board terminal, type 4 unless given),
//           R<g>.<r> (virtual relay r of group g), B<b> (push-button b)
//   kind    Telerupteur1Relais, TelerupteurMultiRelais, Tempo, RetourClavier,
//           ActiveCondition, EteindGroupe: Remarques, Fonction and the
//           command number of that kind on that input; or second:<main> for
//           the second step of main step <main> (Remarques empty, command
//           number 255)
//   c<k>    ActivePart<k> = 1 (RetourClavier sets all eight)
//   g<n>    remote-switch group n (1 JourSireneExt, 2 JourFlash, 3 JourSireneInt,
//           or their night columns when a condition is set)
//   o<m>.<r> QEL module m, relay r (day or night columns, by the same rule)
//   d<s>    duration (day or night column, by the same rule)
//   Column=value  any column of Boucles, written as given (last word wins)
//
// The file becomes the open customer file (Variables::CheminFichierClient).
class StepFixture
{
public:
    explicit StepFixture(const TestEnvironment &env);

    const QString &path() const { return m_path; }

    void use(const QString &line);
    void use(const QStringList &lines);
    // Every step but these becomes a used push-button step.
    void useAllBut(const QList<int> &freeSteps);

    // One Boucles row with its link row's NumCommande and PasPrgPrincipal,
    // every column by name.
    QVariantMap row(int boucle) const;
    // What a row looks like in the template (a free step).
    static QVariantMap freeRow(int boucle);
    // A free row with "Column=value ..." applied; link columns included.
    static QVariantMap expectedRow(int boucle, const QString &changes);

    void exec(const QString &sql, const QVariantList &values = {}) const;
    QVariant scalar(const QString &sql, const QVariantList &values = {}) const;

    // The rows of Boucles and its link table as text, for "nothing changed" checks.
    QString snapshot() const;

private:
    QString m_path;
};

// Message texts for tests: "#" and the number.
QString testMessage(int number);
