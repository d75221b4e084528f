#pragma once

#include "releasenotes/releasenotes.h"

#include <QPixmap>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The release-notes window: new features on tab 0 (MsfNew), corrections on
// tab 1 (MsfBug), in the interface language, each note with a box that is
// ticked while the note is to be shown again at the next start. Shown by the
// start-up, modeless; deletes itself when closed.
//
// Grid rows are the table's rows: the header is the grid's header, not a
// row, so the first note is row 0. Columns: release, date, text, box,
// number (a column two pixels wide that finds the note of a clicked row).
class FrmEvolutionBis : public QWidget
{
    Q_OBJECT

public:
    // local: the connection to the local file that the caller already
    // holds, used for the opening lists and tab (the window makes its own
    // when there is none).
    explicit FrmEvolutionBis(QWidget *parent = nullptr, ReleaseNotes::LocalFile *local = nullptr);

    // Refills the grid of a kind ("New" or "Bug") for a mode ("Initial",
    // "Tout" or "Recherche"); other texts do nothing.
    void RempliGrille(const QString &mode, const QString &kind);
    void OngletAtOpen();

    // Cell routines; a kind other than "New" or "Bug" does nothing.
    void AfficheCelluleAvecCase(const QString &kind, int row, int column, bool ticked);
    void AjusteHauteurCellule(const QString &kind, int row, int column);
    void ColorGrid(const QString &kind);

    // Event handlers, public so that the start-up and tests can drive them
    // as the user would.
    void CmdEffacerInfo_Click();
    void CmdRechercher_Click();
    void TxtRecherche_KeyPress(); // Enter
    void CmdVoirToutEvolution_Click();
    void CmdFermer_Click();

    QTabWidget *SSTab1 = nullptr;
    QTableWidget *MsfNew = nullptr;
    QTableWidget *MsfBug = nullptr;
    QLineEdit *TxtRecherche = nullptr;
    QPushButton *CmdRechercher = nullptr;
    QPushButton *CmdVoirToutEvolution = nullptr;
    QPushButton *CmdEffacerInfo = nullptr;
    QPushButton *CmdFermer = nullptr;
    QLabel *Label1 = nullptr; // hidden: measures wrapped text
    QLabel *Label2 = nullptr;

    const QPixmap &ImgCase() const { return m_imgCase; }
    const QPixmap &ImgCaseCochee() const { return m_imgCaseCochee; }

    static QColor bandColour();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load(ReleaseNotes::LocalFile &local);
    void InitAffichage();
    void initGrid(QTableWidget *grid);
    void rowMouseUp(ReleaseNotes::Kind kind, Qt::MouseButton button, const QPoint &position);
    void refreshBoxes(ReleaseNotes::Kind kind);
    QTableWidget *grid(ReleaseNotes::Kind kind) const;
    QTableWidget *grid(const QString &kind) const; // nullptr for another text
    // The kind's grid with that cell made current; nullptr for another kind.
    QTableWidget *selectCell(const QString &kind, int row, int column);
    void setBox(QTableWidget *grid, int row, int column, bool ticked);
    void searchCurrentTab(const char *routine);

    // The local file while the window opens; nullptr afterwards, when each
    // routine makes its own connection.
    ReleaseNotes::LocalFile *m_opening = nullptr;
    QPixmap m_imgCase;
    QPixmap m_imgCaseCochee;
};
