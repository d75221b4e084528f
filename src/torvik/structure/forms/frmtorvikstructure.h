#pragma once

#include "torvik/structure/programsteps.h"
#include "torvik/structure/structurebuilder.h"
#include "torvik/structure/structuretree.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

// The installation structure window of an open Torvik customer file: the
// tree of board terminals, virtual relays and push-buttons with the
// commands programmed on each, and the resources gauge. The tree is built
// afresh from the program steps each time the window is loaded; the
// building and the step rules live in StructureBuilder and ProgramSteps.
class FrmTorvikStructure : public QWidget
{
    Q_OBJECT

public:
    explicit FrmTorvikStructure(QWidget *parent = nullptr);
    ~FrmTorvikStructure() override;

    // The loaded window, nullptr when none.
    static FrmTorvikStructure *instance();
    // The main window's structure menu: loads the window into the area when
    // it is not loaded, then sets its outer height and top (pixels), shows
    // it and brings it forward.
    static FrmTorvikStructure *ouvrir(QMdiArea *area, int height, int top);

    // Loads the window's content: names, skeleton, construction passes,
    // first selection, gauge. Run once, before the window is shown.
    void Form_Load();
    // Places the controls for an outer size in twips.
    void Form_Resize(int heightTwips, int widthTwips);

    // Progress display of the construction (default: the write-progress window).
    void setBuildProgress(BuildProgress *progress) { m_builder->setProgress(progress); }

    StructureTree &tree() { return *m_tree; }
    StructureBuilder &builder() { return *m_builder; }
    ProgramSteps &programSteps() { return *m_steps; }

    // Step operations of the window (see ProgramSteps); the gauge follows.
    QString CreePasDeProgramme() { return m_steps->CreePasDeProgramme(); }
    void SupprimerPasDeProgramme(qint16 boucle) { m_steps->SupprimerPasDeProgramme(boucle); }
    qint16 NbPasSurBouton() { return m_steps->NbPasSurBouton(CleNoeudSelectionne); }
    void AfficheRessources();

    void InitialiseBorneFromBase();
    void InitialiseRelaisFromBase();

    // Controls.
    QTreeWidget *TrvStructure;
    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QLabel *LblPourCent;
    QPushButton *CmdStopperScanBouton;
    QPushButton *CmdFermer;
    QTimer *TmrScanBouton;

    // Window state.
    QString CleNoeudSelectionne;
    bool ScanEnCours = false;
    bool FermetureDemandee = false;
    bool IgnorerMouseUp = false;
    qint16 PourcentRessources = 0;

    // Design size in twips (width, height).
    static constexpr int DesignWidth = 12690;
    static constexpr int DesignHeight = 9870;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void CmdFermer_Click();
    QWidget *outerWindow();

    QString m_path;
    std::unique_ptr<StructureTree> m_tree;
    std::unique_ptr<StructureBuilder> m_builder;
    std::unique_ptr<ProgramSteps> m_steps;
    std::unique_ptr<BuildProgress> m_progress;

    static QPointer<FrmTorvikStructure> s_instance;
};
