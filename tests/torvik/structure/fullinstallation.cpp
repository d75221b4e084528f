/*
 * Writes a program step into every row from 1 up to 254 of a customer file, in one transaction on
 * one connection. A Filler hands out step numbers in order with no gaps and writes each step's
 * Boucles row and its BoucleNumCmdTorvik link row. Terminals take the first 42 steps (14 × 3),
 * virtual relays the next 72 (8 two-step switches plus 56 single steps), and push-buttons fill
 * steps 115 to 254, stopping at the step where the room runs out.
 */
#include "fullinstallation.h"

#include "common/database.h"

namespace {

// Holds the connection and the next step to write; every step() or second() call takes exactly one
// step.
struct Filler
{
    DbConnection &db;
    int next = 1;

    // True when `steps` more steps starting at next still end at or below 254; with next 254,
    // room(1) is true, with next 255 it is false.
    bool room(int steps) const { return next + steps - 1 <= 254; }

    // One step; night columns when a condition flag is set.
    int step(int zoneType, int adrEx, int zoneEx, int type, const QString &kind, int fonction, int numCommande,
             int part = 0, int module = 0, int relay = 0, int duration = 0, const QString &nom = QString())
    {
        const int b = next++;
        // Any condition part picks the night output columns; part 0 keeps the day ones.
        const QString set = part ? "Nuit" : "Jour";
        QString sql = "UPDATE [Boucles] SET Remarques = ?, Fonction = ?, ZoneType = ?, AdrEx = ?, ZoneEx = ?, "
                      "Type = ?, "
                      + set + "SortieQel = ?, " + set + "SortieZoneQel = ?, " + set + "SortieDuree = ?";
        // The order must match the placeholders: kind goes to Remarques, then Fonction, ZoneType,
        // AdrEx, ZoneEx, Type, and module, relay and duration to SortieQel, SortieZoneQel and
        // SortieDuree of the chosen set.
        QVariantList values{kind, fonction, zoneType, adrEx, zoneEx, type, module, relay, duration};
        if (part) {
            // The part number goes into the column name, so it takes no placeholder.
            sql += ", ActivePart" + QString::number(part) + " = 1";
        }
        if (!nom.isEmpty()) {
            // Nom is appended after the output columns, so its value must follow duration in
            // values.
            sql += ", Nom = ?";
            values << nom;
        }
        // The step number goes last, for the WHERE placeholder.
        values << b;
        db.exec(sql + " WHERE Boucle = ?", values);
        db.exec("UPDATE [BoucleNumCmdTorvik] SET NumCommande = ? WHERE NumBoucle = ?", {numCommande, b});
        return b;
    }

    // Writes the second step of a two-step remote switch: day columns only, Fonction 15, Type 4,
    // empty Remarques, and a link row with command 255 that points back to step main through
    // PasPrgPrincipal.
    void second(int main, int zoneType, int adrEx, int zoneEx, int module, int relay, int duration)
    {
        const int b = next++;
        db.exec("UPDATE [Boucles] SET Remarques = '', Fonction = 15, ZoneType = ?, AdrEx = ?, ZoneEx = ?, Type = 4, "
                "JourSortieQel = ?, JourSortieZoneQel = ?, JourSortieDuree = ? WHERE Boucle = ?",
                {zoneType, adrEx, zoneEx, module, relay, duration, b});
        db.exec("UPDATE [BoucleNumCmdTorvik] SET NumCommande = 255, PasPrgPrincipal = ? WHERE NumBoucle = ?",
                {main, b});
    }
};

} // namespace

void fillFullInstallation(const QString &path)
{
    DbConnection db(path);
    db.inTransaction([&] {
        Filler f{db};
        // Every terminal: a timer on two modules and a keypad feedback.
        for (int t = 1; t <= 14; ++t) {
            // Module and relay both come from t % 8 + 1, so both stay in 1..8; t = 9 gives module
            // 2, relay 2, and Type 9 % 5 = 4.
            f.step(9, 0, t, t % 5, "Tempo", 15, 4, 0, (t % 8) + 1, (t % 8) + 1, 30);
            // For t = 9 the second timer uses module (9 + 3) % 8 + 1 = 5 and relay 9 % 7 + 1 = 3.
            f.step(9, 0, t, t % 5, "Tempo", 15, 4, 0, ((t + 3) % 8) + 1, (t % 7) + 1, 30);
            f.step(9, 0, t, t % 5, "RetourClavier", 8, 6, 0, 0, 0, 0, QString("Borne %1").arg(t));
        }
        // Every virtual relay: a two-step remote switch on the first group,
        // a multi-relay remote switch on the others.
        for (int k = 0; k < 64; ++k) {
            // k runs over 64 relays: group k / 8 + 1 and relay k % 8 + 1, so k = 9 gives group 2,
            // relay 2.
            const int g = k / 8 + 1, r = k % 8 + 1;
            if (g == 1) {
                const int main = f.step(11, g, r, 3, "Telerupteur1Relais", 15, 2, 0, r, r);
                // The second step repeats the main step's relay as its module and relay, with zero
                // duration.
                f.second(main, 11, g, r, r, r, 0);
            } else {
                // Part 5 + k % 4 gives parts 5 to 8, so these steps write night columns, with no
                // module or relay.
                f.step(11, g, r, 3, "TelerupteurMultiRelais", 15, 3, 5 + (k % 4));
            }
        }
        // Push-buttons until the steps run out: a remote switch over three
        // relays of two modules under a condition, and a condition switch.
        for (int b = 1; f.room(1); ++b) {
            // The button number as 16 zero-padded upper-case hex digits, e.g. b = 26 gives
            // "000000000000001A"; it becomes the Nom of the button's steps.
            const QString id = QString("%1").arg(b, 16, 16, QChar('0')).toUpper();
            // Each output step checks room itself, so the last button may get only some of its
            // steps. For b = 3 the modules are 4, 4, 5 and the relays 4, 5, 6, all in night
            // columns under part 6.
            for (int o = 0; o < 3 && f.room(1); ++o)
                f.step(12, 0, b, 4, "Telerupteur1Relais", 15, 1, 6, o < 2 ? 1 + b % 8 : 1 + (b + 1) % 8,
                       1 + (b + o) % 8, 0, id);
            // The condition switch uses part 5 + b % 4 and writes no outputs.
            if (f.room(1))
                f.step(12, 0, b, 4, "ActiveCondition", 16, 7, 5 + b % 4, 0, 0, 0, id);
        }
    });
}
