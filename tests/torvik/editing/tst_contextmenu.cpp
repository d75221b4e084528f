// Which entries the structure tree's context menu offers for each kind of
// node, and which input it records for the edit that follows.

#include "torvik/editing/contextmenuentry.h"
#include "torvik/structure/torvikstate.h"

#include <QtTest>

using E = ContextMenuEntry;
// Registers QList<ContextMenuEntry> with Qt's meta-type system, so QTest::addColumn and QFETCH can
// carry a whole expected menu as one column.
Q_DECLARE_METATYPE(QList<ContextMenuEntry>)

class TestContextMenu : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a node key and its parent's key, the entries expected in their order, and the
    // AdrEx, ZoneEx and ZoneType that entriesFor should write into the record.
    void entriesAndInput_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("parentKey");
        QTest::addColumn<QList<E>>("entries");
        QTest::addColumn<int>("adrEx");
        QTest::addColumn<int>("zoneEx");
        QTest::addColumn<int>("zoneType");
        // Used for every node that offers nothing but viewing the programming.
        const QList<E> none{E::MnuVoirProgrammation};
        // -1: the record keeps what it had (7, 7, 7).
        QTest::newRow("terminal type node") << "N002-000-005-000" << "N000-000-905"
                                            << QList<E>{E::MnuModifieTypeZone, E::MnuAjoutFonction,
                                                        E::MnuSupprimerBorne, E::MnuVoirProgrammation}
                                            << 0 << 5 << 9;
        // A command under a terminal takes over its terminal's record (0, 5, 9). A timer also
        // offers MnuAjoutSortie, which a command with steps does not.
        QTest::newRow("tempo on a terminal") << "N015-000-005-000-002" << "N002-000-005-000"
                                             << QList<E>{E::MnuModifFonction, E::MnuAjoutSortie,
                                                         E::MnuSupprimerCommande, E::MnuVoirProgrammation}
                                             << 0 << 5 << 9;
        QTest::newRow("command with steps on a terminal")
            << "N016-000-005-000-002-000-000-012" << "N002-000-005-000"
            << QList<E>{E::MnuModifFonction, E::MnuSupprimerCommande, E::MnuVoirProgrammation} << 0 << 5 << 9;
        // The relay rows follow ZoneEx = relay number mod 8 + 1, with AdrEx equal to the group in
        // the parent key: relay 13 gives 6 under group 2, relay 0 gives 1 under group 1, and relay
        // 63 gives 8 under group 8. ZoneType is 11 throughout.
        QTest::newRow("virtual relay 13 under group 2") << "N003-001-013-000" << "N000-001-902"
                                                        << QList<E>{E::MnuAjoutFonction, E::MnuVoirProgrammation}
                                                        << 2 << 6 << 11;
        QTest::newRow("relay 0 under group 1") << "N003-001-000-000" << "N000-001-901"
                                               << QList<E>{E::MnuAjoutFonction, E::MnuVoirProgrammation} << 1 << 1
                                               << 11;
        QTest::newRow("relay 63 under group 8") << "N003-001-063-000" << "N000-001-908"
                                                << QList<E>{E::MnuAjoutFonction, E::MnuVoirProgrammation} << 8
                                                << 8 << 11;
        QTest::newRow("command on relay 13") << "N015-001-013-000-001" << "N003-001-013-000"
                                             << QList<E>{E::MnuModifFonction, E::MnuAjoutSortie,
                                                         E::MnuSupprimerCommande, E::MnuVoirProgrammation}
                                             << 2 << 6 << 11;
        QTest::newRow("push-buttons root") << "N000-002" << ""
                                           << QList<E>{E::MnuAjouterBouton, E::MnuScanBouton,
                                                       E::MnuVoirProgrammation}
                                           << 0 << 0 << 12;
        // A button's number becomes ZoneEx (7) with ZoneType 12. Its keypad command below repeats
        // the same record and, unlike a timer, offers no MnuAjoutSortie.
        QTest::newRow("push-button 7") << "N004-002-007-000" << "N000-002"
                                       << QList<E>{E::MnuIdentifierBouton, E::MnuAjoutFonction,
                                                   E::MnuSupprimerBouton, E::MnuVoirProgrammation}
                                       << 0 << 7 << 12;
        QTest::newRow("keypad command on button 7")
            << "N008-002-007-000-001-000-000-030" << "N004-002-007-000"
            << QList<E>{E::MnuModifFonction, E::MnuSupprimerCommande, E::MnuVoirProgrammation} << 0 << 7 << 12;
        // Roots with no record and deeper nodes such as modules, outputs and conditions leave the
        // record alone.
        QTest::newRow("terminals root") << "N000-000" << "" << none << -1 << -1 << -1;
        QTest::newRow("terminal node") << "N000-000-905" << "N000-000" << none << -1 << -1 << -1;
        QTest::newRow("QEL module") << "N000-000-005-000-002-003" << "N015-000-005-000-002" << none << -1 << -1
                                    << -1;
        QTest::newRow("output") << "N000-000-005-000-002-003-004-031" << "N000-000-005-000-002-003" << none << -1
                                << -1 << -1;
        QTest::newRow("condition of a command with steps")
            << "N001-000-005-000-002-000-000-012-000" << "N015-000-005-000-002-000-000-012" << none << -1 << -1
            << -1;
        // The key has a command's shape, but its kind field 009 is not one that gets entries, so
        // only viewing is offered.
        QTest::newRow("31 characters of another kind") << "N009-000-005-000-002-000-000-012" << "N002-000-005-000"
                                                       << none << -1 << -1 << -1;
    }
    void entriesAndInput()
    {
        QFETCH(QString, key);
        QFETCH(QString, parentKey);
        QFETCH(QList<E>, entries);
        QFETCH(int, adrEx);
        QFETCH(int, zoneEx);
        QFETCH(int, zoneType);
        TypeCommandeEnCours record;
        // All three fields are preset to 7, so a field that entriesFor leaves untouched reads back
        // as 7. The checks below map an expected -1 to that 7.
        record.AdrEx = record.ZoneEx = record.ZoneType = 7;
        QCOMPARE(ContextMenu::entriesFor(key, parentKey, record), entries);
        QCOMPARE(int(record.AdrEx), adrEx < 0 ? 7 : adrEx);
        QCOMPARE(int(record.ZoneEx), zoneEx < 0 ? 7 : zoneEx);
        QCOMPARE(int(record.ZoneType), zoneType < 0 ? 7 : zoneType);
    }
};

// A GUI-less main is enough, because entriesFor works only on key strings and the record.
QTEST_GUILESS_MAIN(TestContextMenu)
#include "tst_contextmenu.moc"
