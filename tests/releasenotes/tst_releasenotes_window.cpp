/*
 * Drives the release-notes window through its public widgets and slots on a small notes file, then
 * checks the grid rows, the seen boxes and the marks stored back in that file. Each case first
 * builds a TestEnvironment, sets Variables::Langue and creates a ScriptedPrompter, and only then
 * builds the window, because the window fills its grids and picks its tab while it is constructed.
 * Any message the window shows is collected in prompter.messages. Opened bundles that setup for
 * cases that use the standard notes. The static helpers read a grid column, find a row by its note
 * number, classify the box pixmap of a row and click the centre of a cell.
 */
#include "releasenotes/forms/frmevolutionbis.h"
#include "notesfixture.h"
#include "scriptedprompter.h"
#include "testenvironment.h"
#include "common/variables.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <tuple>

using namespace NotesFixture;

// Features: 1 seen, 2 with "50%", 3 "a_b", 4 not public, 5 "l'accent",
// 40000 unseen. Corrections: 7 unseen, 8 seen.
void writeLocal(const TestEnvironment &env)
{
    // The first list fills the features table and the second the corrections table, the
    // SebrinEvoNew and SebrinEvoBug tables that stored() reads. Number 40000 lies above the 16-bit
    // signed range, so clicking it checks that large numbers reach the file intact.
    write(env.path("Sebrin.005"),
          {QList<Row>{note(1, "first", 0), note(2, "rate 50% up"), note(3, "key a_b"), note(4, "hidden", 1, "Interne"),
                      note(5, "l'accent"), note(40000, "big number")},
           QList<Row>{note(7, "fix seven"), note(8, "fix eight", 0)}});
}

// The window opened in French on the notes above, shown on screen when the
// mouse is to reach it.
struct Opened
{
    // Every case that clicks or types through QTest asks for Shown; the cases that call slots
    // directly stay Hidden.
    enum Display { Hidden, Shown };

    // Declared before window because members are destroyed in reverse order: the window goes
    // first, while its environment and prompter still exist.
    TestEnvironment env;
    ScriptedPrompter prompter;
    std::unique_ptr<FrmEvolutionBis> window;

    explicit Opened(Display display = Hidden)
    {
        // The language is set before the file is written and before the window is built, the same
        // order the language case keeps.
        Variables::Langue = 1;
        writeLocal(env);
        window = std::make_unique<FrmEvolutionBis>();
        // The unique_ptr owns the window. closeReleasesTheWindow shows that the form deletes
        // itself on close, so the attribute is switched off here to keep a close from deleting the
        // window out from under the pointer.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        if (display == Shown) {
            window->show();
            // On failure QVERIFY returns from the constructor early, and the failure is recorded
            // against the running case.
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        }
    }
};

// The release-notes window, offscreen: what it lists at opening, the tab it
// opens on, the seen boxes under the mouse, the buttons and the search.
class TestReleaseNotesWindow : public QObject
{
    Q_OBJECT

    static QStringList column(const QTableWidget *grid, int c)
    {
        // A missing item reads as an empty string, so the list always has one entry per row and
        // compares by position.
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        return out;
    }

    static int rowOf(const QTableWidget *grid, const QString &numero)
    {
        // Column 4 holds the note number as text. The result is -1 when the number is not listed,
        // which the click case checks before using the row.
        return int(column(grid, 4).indexOf(numero));
    }

    // 1 ticked, 0 empty, -1 no box.
    static int box(const FrmEvolutionBis &w, const QTableWidget *grid, int row)
    {
        // Compares pixmap cache keys, which copies of the same pixmap share, so a cell counts as
        // ticked or empty only when it holds the pixmap handed out by ImgCaseCochee or ImgCase.
        // Anything else, including no item, gives -1.
        const QTableWidgetItem *item = grid->item(row, 3);
        const QPixmap p = item ? item->data(Qt::DecorationRole).value<QPixmap>() : QPixmap();
        if (!p.isNull() && p.cacheKey() == w.ImgCaseCochee().cacheKey())
            return 1;
        if (!p.isNull() && p.cacheKey() == w.ImgCase().cacheKey())
            return 0;
        return -1;
    }

    static QList<int> boxes(const FrmEvolutionBis &w, const QTableWidget *grid)
    {
        QList<int> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << box(w, grid, r);
        return out;
    }

    // Reads the Visible field of one note straight from the file, so the checks see what was
    // written, not what the grid shows. In writeLocal a note given 0 is seen and reads 0, while an
    // unseen note reads 1.
    static int stored(const TestEnvironment &env, const QString &table, qint64 numero)
    {
        return value(env.path("Sebrin.005"), table, numero, "Visible").toInt();
    }

    static void click(QTableWidget *grid, int row, int col, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = {})
    {
        // Clicks the centre of the cell's visual rectangle on the viewport, the widget that
        // receives a table's mouse events.
        QTest::mouseClick(grid->viewport(), button, modifiers, grid->visualItemRect(grid->item(row, col)).center());
    }

private slots:
    // Each row pairs a Langue value from 1 to 4 with the title, first tab, box header and close
    // text expected in that language. The expected note texts carry a per-language prefix.
    void opensOnUnseenPublicNotesInTheUserLanguage_data()
    {
        QTest::addColumn<int>("langue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("newTab");
        QTest::addColumn<QString>("boxHeader");
        QTest::addColumn<QString>("close");
        QTest::newRow("French") << 1 << "Evolutions" << QStringList{"FR big number", "FR l'accent", "FR key a_b", "FR rate 50% up"}
                                << "Nouveautés" << "Lu" << "&Fermer";
        QTest::newRow("English") << 2 << "Release notes" << QStringList{"EN big number", "EN l'accent", "EN key a_b", "EN rate 50% up"}
                                 << "New features" << "Seen" << "&Close";
        QTest::newRow("German") << 3 << "Neuerungen" << QStringList{"AL big number", "AL l'accent", "AL key a_b", "AL rate 50% up"}
                                << "Neuheiten" << "Gelesen" << "&Schließen";
        QTest::newRow("Dutch") << 4 << "Evoluties" << QStringList{"NL big number", "NL l'accent", "NL key a_b", "NL rate 50% up"}
                               << "Nieuwigheden" << "Gelezen" << "&Sluiten";
    }
    void opensOnUnseenPublicNotesInTheUserLanguage()
    {
        QFETCH(int, langue);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(QString, newTab);
        QFETCH(QString, boxHeader);
        QFETCH(QString, close);
        TestEnvironment env;
        // The file is always written under language 1 before Langue is switched, so the rows
        // differ only in how the window reads it.
        Variables::Langue = 1; // French
        ScriptedPrompter prompter;
        writeLocal(env);
        Variables::Langue = qint16(langue);

        FrmEvolutionBis w;
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(w.windowTitle(), title);
        QCOMPARE(w.SSTab1->tabText(0), newTab);
        QCOMPARE(w.MsfNew->horizontalHeaderItem(3)->text(), boxHeader);
        QCOMPARE(w.MsfNew->horizontalHeaderItem(4)->text(), QString());
        QCOMPARE(w.CmdFermer->text(), close);
        QCOMPARE(column(w.MsfNew, 2), texts);
        // Expected order is by number, highest first. Note 1 is seen and note 4 is not public, so
        // neither appears.
        QCOMPARE(column(w.MsfNew, 4), (QStringList{"40000", "5", "3", "2"}));
        QCOMPARE(column(w.MsfNew, 0), QStringList(4, "3.0-07"));
        // All four are unseen, so every box is expected ticked.
        QCOMPARE(boxes(w, w.MsfNew), (QList<int>{1, 1, 1, 1}));
        // Only correction 7 is unseen; 8 was written as seen.
        QCOMPARE(column(w.MsfBug, 4), (QStringList{"7"}));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        // Opening is expected to select no row.
        QCOMPARE(w.MsfNew->currentRow(), -1);
        QVERIFY(w.Label1->isHidden());
    }

    void opensOnTheTabWithUnseenNotes_data()
    {
        QTest::addColumn<QList<Row>>("news");
        QTest::addColumn<QList<Row>>("bugs");
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("newRows");
        QTest::addColumn<int>("bugRows");
        QTest::newRow("only corrections unseen") << QList<Row>{note(1, "a", 0)} << QList<Row>{note(1, "b")} << 1 << 0 << 1;
        QTest::newRow("nothing unseen") << QList<Row>{note(1, "a", 0)} << QList<Row>{note(1, "b", 0)} << 0 << 0 << 0;
        // An unseen feature with no text in the user's language is expected to be left out, and
        // the window then stays on the features tab.
        QTest::newRow("unseen feature without French")
            << QList<Row>{Row{1, QVariant(), "EN only"}} << QList<Row>{} << 0 << 0 << 0;
    }
    void opensOnTheTabWithUnseenNotes()
    {
        QFETCH(QList<Row>, news);
        QFETCH(QList<Row>, bugs);
        QFETCH(int, tab);
        QFETCH(int, newRows);
        QFETCH(int, bugRows);
        TestEnvironment env;
        Variables::Langue = 1; // French
        ScriptedPrompter prompter;
        write(env.path("Sebrin.005"), {news, bugs});
        FrmEvolutionBis w;
        // The expected tab is 1 only when no feature is unseen but a correction is.
        QCOMPARE(w.SSTab1->currentIndex(), tab);
        QCOMPARE(w.MsfNew->rowCount(), newRows);
        QCOMPARE(w.MsfBug->rowCount(), bugRows);
        QVERIFY(prompter.messages.isEmpty());
    }

    // No notes file is written, so the window's reads fail and each failure is reported through
    // the prompter.
    void missingLocalFileReportsEachStepAndStillOpens()
    {
        TestEnvironment env;
        Variables::Langue = 1; // French
        ScriptedPrompter prompter;
        FrmEvolutionBis w;
        QStringList routines;
        for (const auto &m : prompter.messages) {
            QVERIFY(m.text.contains("Module Name : (FrmEvolutionBis)"));
            // Keeps the text between "Routine Name : (" and the next ')'. For example "...Routine
            // Name : (OngletAtOpen)\r\n..." gives OngletAtOpen.
            routines << m.text.section("Routine Name : (", 1).section(')', 0, 0);
        }
        // The expected sequence is two RempliGrille reports and then one from OngletAtOpen.
        QCOMPARE(routines, (QStringList{"RempliGrille", "RempliGrille", "OngletAtOpen"}));
        // The opening choice failed: the form's own tab stays.
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QCOMPARE(w.MsfNew->rowCount(), 0);
    }

    void leftClickAnywhereOnARowTogglesItsMark_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("on the box") << "2" << 3 << 0;
        QTest::newRow("on the text") << "3" << 2 << 0;
        QTest::newRow("on the release") << "5" << 0 << 0;
        QTest::newRow("on the number") << "2" << 4 << 0;
        // Holding modifiers must not stop the click from toggling the mark.
        QTest::newRow("with shift and control") << "3" << 1 << int(Qt::ShiftModifier | Qt::ControlModifier);
        // 40000 is above 32767, so this row checks that the number written to the file is not cut
        // to 16 bits.
        QTest::newRow("number above 32767") << "40000" << 2 << 0;
    }
    void leftClickAnywhereOnARowTogglesItsMark()
    {
        QFETCH(QString, numero);
        QFETCH(int, col);
        QFETCH(int, modifiers);
        Opened o(Opened::Shown);
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        const int row = rowOf(w.MsfNew, numero);
        QVERIFY(row >= 0);

        click(w.MsfNew, row, col, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messageTexts().join('\n')));
        // Whatever column is clicked, the first click flips the stored mark from 1 to 0 and the
        // box from ticked to empty, and moves the current cell to the box column 3.
        QCOMPARE(stored(env, "SebrinEvoNew", numero.toLongLong()), 0);
        QCOMPARE(box(w, w.MsfNew, row), 0);
        QCOMPARE(w.MsfNew->currentRow(), row);
        QCOMPARE(w.MsfNew->currentColumn(), 3);

        // A second click flips both back, so the click is a toggle, not a one-way "mark seen".
        click(w.MsfNew, row, col, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(stored(env, "SebrinEvoNew", numero.toLongLong()), 1);
        QCOMPARE(box(w, w.MsfNew, row), 1);
        // Other notes and the other list are untouched.
        QCOMPARE(stored(env, "SebrinEvoNew", 1), 0);
        QCOMPARE(stored(env, "SebrinEvoBug", 7), 1);
    }

    void otherButtonsAndTheHeaderChangeNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    void otherButtonsAndTheHeaderChangeNothing()
    {
        QFETCH(int, button);
        Opened o(Opened::Shown);
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        // Row 0 is note 40000, the highest number. The header click lands 5 pixels inside the box
        // column's header.
        click(w.MsfNew, 0, 3, Qt::MouseButton(button));
        QTest::mouseClick(w.MsfNew->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(w.MsfNew->columnViewportPosition(3) + 5, 5));
        // The note is still unseen and nothing is reported, so neither click is expected to change
        // anything.
        QCOMPARE(stored(env, "SebrinEvoNew", 40000), 1);
        QCOMPARE(boxes(w, w.MsfNew), (QList<int>{1, 1, 1, 1}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void clickOnANoteGoneFromTheFileIsReported()
    {
        Opened o(Opened::Shown);
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        {
            DbConnection c(env.path("Sebrin.005"));
            // Correction 7 is deleted after the window listed it, so its row now names a note the
            // file no longer has.
            c.exec("DELETE FROM [SebrinEvoBug] WHERE [Numero] = 7");
        }
        w.SSTab1->setCurrentIndex(1);
        // On the corrections tab, row 0 is note 7. The click is expected to give one
        // MsfBug_MouseUp report and leave its box ticked.
        click(w.MsfBug, 0, 2);
        QCOMPARE(prompter.messages.size(), 1);
        QVERIFY(prompter.messages.at(0).text.contains("Routine Name : (MsfBug_MouseUp)"));
        QCOMPARE(box(w, w.MsfBug, 0), 1);
    }

    void markAllSeenStoresAndShowsEmptyBoxes()
    {
        Opened o(Opened::Shown);
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        // The button is expected to store every note as seen in both tables, including hidden note
        // 4. The rows stay in place and the window stays open.
        QTest::mouseClick(w.CmdEffacerInfo, Qt::LeftButton);
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(w.isVisible());
        QCOMPARE(column(w.MsfNew, 4), (QStringList{"40000", "5", "3", "2"}));
        QCOMPARE(boxes(w, w.MsfNew), (QList<int>{0, 0, 0, 0}));
        QCOMPARE(boxes(w, w.MsfBug), (QList<int>{0}));
        for (qint64 n : {1, 2, 3, 4, 5, 40000})
            QCOMPARE(stored(env, "SebrinEvoNew", n), 0);
        QCOMPARE(stored(env, "SebrinEvoBug", 7), 0);

        // The next click reads the stored mark and ticks the box again.
        click(w.MsfNew, 1, 2);
        // Row 1 is note 5 in the order 40000, 5, 3, 2.
        QCOMPARE(stored(env, "SebrinEvoNew", 5), 1);
        QCOMPARE(box(w, w.MsfNew, 1), 1);
    }

    void searchRefillsTheGridOfTheTabShown_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QStringList>("newNumbers");
        QTest::addColumn<QStringList>("bugNumbers");
        // The lists shown at opening, which the search must leave unchanged in the grid of the
        // other tab.
        const QStringList initialNew{"40000", "5", "3", "2"};
        const QStringList initialBug{"7"};
        QTest::newRow("button, features") << 0 << "key" << false << QStringList{"3"} << initialBug;
        QTest::newRow("Enter, corrections") << 1 << "eight" << true << initialNew << QStringList{"8"};
        // '%' and '_' are SQL LIKE wildcards and the apostrophe quotes SQL strings. These rows
        // expect each to be matched as plain text: '%' finds only note 2, '_' only note 3.
        QTest::newRow("percent is looked for") << 0 << "%" << false << QStringList{"2"} << initialBug;
        QTest::newRow("underscore is looked for") << 0 << "_" << true << QStringList{"3"} << initialBug;
        QTest::newRow("apostrophe is looked for") << 0 << "l'a" << false << QStringList{"5"} << initialBug;
        QTest::newRow("spaces around are dropped") << 0 << "  first  " << false << QStringList{"1"} << initialBug;
        // Blank text after trimming lists every public feature, seen note 1 included, while hidden
        // note 4 stays out.
        QTest::newRow("blank lists every public note")
            << 0 << "   " << false << QStringList{"40000", "5", "3", "2", "1"} << initialBug;
        // A search that finds nothing empties the corrections grid and leaves the features grid as
        // it was.
        QTest::newRow("nothing found") << 1 << "no such text" << true << initialNew << QStringList{};
    }
    void searchRefillsTheGridOfTheTabShown()
    {
        QFETCH(int, tab);
        QFETCH(QString, text);
        QFETCH(bool, enter);
        QFETCH(QStringList, newNumbers);
        QFETCH(QStringList, bugNumbers);
        Opened o(Opened::Shown);
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        w.SSTab1->setCurrentIndex(tab);
        w.TxtRecherche->setText(text);
        if (enter) {
            // Return reaches the line edit only when it has focus.
            w.TxtRecherche->setFocus();
            QTest::keyClick(w.TxtRecherche, Qt::Key_Return);
        } else {
            QTest::mouseClick(w.CmdRechercher, Qt::LeftButton);
        }
        QVERIFY2(prompter.messages.isEmpty(), qPrintable(prompter.messageTexts().join('\n')));
        QCOMPARE(column(w.MsfNew, 4), newNumbers);
        QCOMPARE(column(w.MsfBug, 4), bugNumbers);
        QVERIFY(w.isVisible());
        QCOMPARE(w.SSTab1->currentIndex(), tab);
    }

    void searchShowsSeenNotesWithEmptyBoxes()
    {
        Opened o;
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        w.SSTab1->setCurrentIndex(1);
        w.TxtRecherche->setText("fix");
        w.CmdRechercher_Click();
        // A search lists seen notes too, highest number first: 8 with an empty box, 7 ticked.
        QCOMPARE(column(w.MsfBug, 4), (QStringList{"8", "7"}));
        QCOMPARE(boxes(w, w.MsfBug), (QList<int>{0, 1}));
    }

    void failedSearchKeepsTheRows()
    {
        Opened o;
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        // The file is removed after the window has filled its grids, so only the search's read
        // fails.
        QFile::remove(env.path("Sebrin.005"));
        w.SSTab1->setCurrentIndex(0);
        w.TxtRecherche->setText("key");
        w.CmdRechercher_Click();
        QCOMPARE(prompter.messages.size(), 1);
        // The expected report separates the module and routine lines with \r\n.
        QVERIFY(prompter.messages.at(0).text.contains("Module Name : (FrmEvolutionBis)\r\nRoutine Name : (RempliGrille)"));
        QCOMPARE(column(w.MsfNew, 4), (QStringList{"40000", "5", "3", "2"}));
        QCOMPARE(boxes(w, w.MsfNew), (QList<int>{1, 1, 1, 1}));
        // The failed search must not create the file again.
        QVERIFY(!QFile::exists(env.path("Sebrin.005")));
    }

    void showAllListsSeenAndUnseenPublicNotes()
    {
        Opened o;
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        w.SSTab1->setCurrentIndex(1);
        // The click is expected to refill both grids, whatever tab is current, and to leave tab 1
        // current.
        w.CmdVoirToutEvolution_Click();
        w.CmdVoirToutEvolution_Click(); // twice gives the rows once
        QCOMPARE(column(w.MsfNew, 4), (QStringList{"40000", "5", "3", "2", "1"}));
        QCOMPARE(boxes(w, w.MsfNew), (QList<int>{1, 1, 1, 1, 0}));
        QCOMPARE(column(w.MsfBug, 4), (QStringList{"8", "7"}));
        QCOMPARE(boxes(w, w.MsfBug), (QList<int>{0, 1}));
        QCOMPARE(w.SSTab1->currentIndex(), 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // With five features in rows 0 to 4, rows 1 and 3 are expected in bandColour across all five
    // columns, while rows 0, 2 and 4 have no brush.
    void everySecondNoteIsBanded()
    {
        Opened o;
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        w.CmdVoirToutEvolution_Click(); // five features
        for (int r = 0; r < w.MsfNew->rowCount(); ++r) {
            for (int c = 0; c < 5; ++c) {
                const QBrush background = w.MsfNew->item(r, c)->background();
                if (r % 2 == 1)
                    QCOMPARE(background.color(), FrmEvolutionBis::bandColour());
                else
                    QCOMPARE(background.style(), Qt::NoBrush);
            }
        }
        // A single note is not banded.
        QCOMPARE(w.MsfBug->rowCount(), 2);
        w.SSTab1->setCurrentIndex(1);
        w.TxtRecherche->setText("seven");
        w.CmdRechercher_Click();
        QCOMPARE(w.MsfBug->rowCount(), 1);
        QCOMPARE(w.MsfBug->item(0, 2)->background().style(), Qt::NoBrush);
    }

    void rowsFitTheirTextAndAreNeverLowered()
    {
        TestEnvironment env;
        Variables::Langue = 1; // French
        ScriptedPrompter prompter;
        QString longText;
        for (int i = 0; i < 60; ++i)
            longText += QStringLiteral("mot%1 ").arg(i);
        Row longNote{2, longText};
        write(env.path("Sebrin.005"), {QList<Row>{Row{1, "court"}, longNote}, QList<Row>{}});
        FrmEvolutionBis w;
        // Note 2, the long one, sorts first. Its row is expected to be more than twice the short
        // row and at least three lines tall.
        QCOMPARE(column(w.MsfNew, 4), (QStringList{"2", "1"}));
        const int tall = w.MsfNew->rowHeight(0);
        const int shortRow = w.MsfNew->rowHeight(1);
        QVERIFY2(tall > 2 * shortRow, qPrintable(QStringLiteral("%1 vs %2").arg(tall).arg(shortRow)));
        const QFontMetrics metrics(w.MsfNew->font());
        QVERIFY(tall >= 3 * metrics.lineSpacing());

        // A row set taller by hand than its text needs must not be lowered when its height is
        // adjusted again.
        w.MsfNew->setRowHeight(1, tall + 40);
        w.AjusteHauteurCellule("New", 1, 2);
        QCOMPARE(w.MsfNew->rowHeight(1), tall + 40);
    }

    void cellRoutinesIgnoreAnotherKind()
    {
        Opened o;
        auto &[env, prompter, window] = o;
        FrmEvolutionBis &w = *window;
        const QList<int> before = boxes(w, w.MsfNew);
        const int height = w.MsfNew->rowHeight(0);
        // "Autre", lower-case "new" and "bug", an empty kind and the mode "Everything" are each
        // expected to change nothing and report nothing, so only exact names are acted on.
        w.AfficheCelluleAvecCase("Autre", 0, 3, false);
        w.AjusteHauteurCellule("new", 0, 2);
        w.ColorGrid("");
        w.RempliGrille("Tout", "bug");
        w.RempliGrille("Everything", "New");
        QCOMPARE(boxes(w, w.MsfNew), before);
        QCOMPARE(w.MsfNew->rowHeight(0), height);
        QCOMPARE(w.MsfNew->rowCount(), 4);
        QCOMPARE(w.MsfBug->rowCount(), 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // The window is placed once its texts have sized it: centred on the
    // screen where it fits, and never with a part off the screen's top or
    // left edge where it does not.
    void opensCentredAndOnTheScreen()
    {
        TestEnvironment env;
        Variables::Langue = 3; // German, the language that widens the most controls
        ScriptedPrompter prompter;
        writeLocal(env);
        FrmEvolutionBis w;
        const QRect screen = w.screen()->availableGeometry();
        const QRect placed = w.geometry();
        // For each axis, start is the window's offset inside the available area and room is that
        // area's size. Centred means |2*start + length - room| <= 1, which allows for integer
        // halving. For example, a width of 801 in 1920 placed at 559 gives 1118 + 801 - 1920 = -1.
        for (const auto &[start, length, room] :
             {std::tuple{placed.left() - screen.left(), placed.width(), screen.width()},
              std::tuple{placed.top() - screen.top(), placed.height(), screen.height()}}) {
            if (length <= room)
                QVERIFY2(qAbs(2 * start + length - room) <= 1, qPrintable(QStringLiteral("%1 + %2 in %3").arg(start).arg(length).arg(room)));
            else
                QCOMPARE(start, 0);
        }
    }

    void closeReleasesTheWindow()
    {
        TestEnvironment env;
        Variables::Langue = 1; // French
        ScriptedPrompter prompter;
        writeLocal(env);
        // Created with new and watched through a QPointer. The window must delete itself on close,
        // and QTRY_VERIFY waits for that deferred deletion to set the pointer to null.
        QPointer<FrmEvolutionBis> w = new FrmEvolutionBis;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTest::mouseClick(w->CmdFermer, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        // Nothing is written on closing.
        QCOMPARE(stored(env, "SebrinEvoNew", 2), 1);
    }
};

QTEST_MAIN(TestReleaseNotesWindow)
#include "tst_releasenotes_window.moc"
