#pragma once

#include "torvik/structure/structuredocument.h"
#include "torvik/structure/forms/structureeditingplugin.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;
class StructureTreeView;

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
    static FrmTorvikStructure *openWindow(QMdiArea *area, int height, int top);

    // Loads the window's content: names, skeleton, construction passes,
    // first selection, gauge. Run once, before the window is shown.
    void Form_Load();
    // Places the controls for an outer size in twips.
    void Form_Resize(int heightTwips, int widthTwips);

    // The editing plugs in here: each window loaded gets its own plug-in
    // from the factory (none: the tree can be looked at, not edited).
    using EditingFactory = std::function<std::unique_ptr<StructureEditingPlugin>(FrmTorvikStructure &)>;
    static void setEditingFactory(EditingFactory factory);
    StructureEditingPlugin *editing() const { return m_editing.get(); }
    void setEditing(std::unique_ptr<StructureEditingPlugin> editing);

    // Closes the window as the program (never refused).
    void unloadByProgram();

    StructureDocument &document() { return *m_document; }
    StructureTree &tree() { return m_document->tree(); }
    StructureBuilder &builder() { return m_document->builder(); }
    ProgramSteps &programSteps() { return m_document->programSteps(); }

    // Step operations of the window (see ProgramSteps); the gauge follows.
    QString CreePasDeProgramme() { return programSteps().CreePasDeProgramme(); }
    void SupprimerPasDeProgramme(qint16 boucle) { programSteps().SupprimerPasDeProgramme(boucle); }
    // The gauge, read on the given connection (nullptr: one of its own).
    void AfficheRessources(DbConnection *connection = nullptr);


    // Controls.
    StructureTreeView *TrvStructure;
    QLabel *Label1;
    QProgressBar *ProgressBar1;
    QLabel *LblPourCent;
    QPushButton *CmdStopperScanBouton;
    QPushButton *CmdFermer;
    QTimer *TmrScanBouton;

    // Window state.
    qint16 PourcentRessources = 0;

    // Design size in twips (width, height).
    static constexpr int DesignWidth = 12690;
    static constexpr int DesignHeight = 9870;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CmdFermer_Click();
    QWidget *outerWindow();

    std::unique_ptr<StructureDocument> m_document;
    std::unique_ptr<WriteProgress> m_progress;
    std::unique_ptr<StructureEditingPlugin> m_editing;

    static EditingFactory s_editingFactory;
};
