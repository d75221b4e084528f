#pragma once

#include "qelaudio/qelmodule.h"

#include <QString>
#include <QWidget>

class AudioParameterFrames;
class AudioTransferFrame;
class NameGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

// The window in which the installer keeps the QEL Audio modules of the open
// customer file: the modules with their names and input and output names,
// their 100 audio commands each with a name, a function and a push-button,
// and the transfers to and from the modules. Three frames share its place,
// chosen by the buttons on its left.
//
// Every control writes its value into the customer file when it loses the
// focus. The window keeps backup copies of its three tables while it is
// open: OK keeps what it wrote, Cancel puts the tables back as they were
// when it opened. Any other close (its close box, the closing of the
// customer file, the end of the program) first stores the edit under way
// and then keeps the changes, as OK does, so that no backup outlives it.
class FrmQelAudio : public QWidget
{
    Q_OBJECT

public:
    // Shows the window in the MDI area, loading it when it is not loaded;
    // a loaded window is only brought to the front.
    static FrmQelAudio *ouvrir(QMdiArea *area);
    static FrmQelAudio *instance();
    ~FrmQelAudio() override;

    // Window state.
    int AdresseQelEnCours = 0;
    QString MonoStereoEnCours;
    int NumCommandeEnCours = 0;
    bool ClicSouris = false;
    bool ChargementEnCours = false;
    bool CadreCommandeActif = false;
    // The push-button linked to the loaded command (the parameter frames hold it).
    QString IdTouchCommande() const;

    // Left column.
    QPushButton *CmdGererQel;
    QPushButton *CmdCommandeAudio;
    QPushButton *CmdTransfertData;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;
    QTimer *TmrLitTouch;
    QStackedWidget *Frames;

    // Module management.
    QGroupBox *FraGestionQel;
    QListWidget *LstQel;
    QLineEdit *TxtNomQel;
    QComboBox *CmbAdresseQel;
    QPushButton *CmdAjouterQelAudio;
    QLabel *Label5, *Label16;
    QRadioButton *OptStereo, *OptMono;
    NameGrid *MSFInput;
    NameGrid *MSFOutput;

    // Audio commands.
    QGroupBox *FraCommandeAudio;
    QLabel *LblQelCoAu;
    QListWidget *LstCommandeAudio;
    QLineEdit *TxtNomCommandeAudio;
    AudioParameterFrames *ParametresFonction;
    QPushButton *CmdRecIdTouch;
    QPushButton *CmdDelTouch;
    QLabel *ImgYesBoutonCommande, *ImgNoBoutonCommande;
    QLabel *LblReponseBoutonCommande;
    QPushButton *CmdTestHA; // hidden: opens the module test window

    // Transfer.
    AudioTransferFrame *FraTransfertData;

    // Sets the QelModifie mark of the module being edited.
    void QelModifie();
    // Gives the module being edited its default names when it has none,
    // sizes the name grids for the configuration and fills them.
    void InitListeNomInOut(const QString &configuration);
    // Replaces the names of the module being edited by the default set of
    // the configuration (stereo non-zero: four of each; zero: eight) and
    // shows them.
    void ChangeListeNomInOut(qint16 stereo);
    void MAJ_ListeInOut();
    // A press on a configuration option: when the other option was set, the
    // module takes the new configuration with fresh default names, after a
    // confirmation when the module was worked on.
    void OptStereo_MouseDown();
    void OptMono_MouseDown();

    // Ends the edit of the control that has the focus: its value is stored.
    void endPendingEdit();
    bool transferRunning() const { return m_transferRunning; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FrmQelAudio(QWidget *parent = nullptr);
    void buildManagementFrame();
    void buildCommandFrame();

    void Form_Load();
    void MAJ_ListeQel();
    void MAJ_Affichage();
    void prepareModule();
    void selectModuleEntry();
    void showModuleAddress();
    void enableModuleControls();
    void LstQel_Click();
    void TxtNomQel_LostFocus();
    void CmbAdresseQel_LostFocus();
    void CmdAjouterQelAudio_Click();
    void CmdGererQel_Click();
    void CmdTransfertData_Click();
    void CmdOk_Click();
    void CmdAnnuler_Click();
    void storeNames(NameGrid *grid, const char *routine);
    void changeConfiguration(QelConfiguration wanted);

    void CmdCommandeAudio_Click();
    void MAJ_ListeCommande();
    void MAJ_ListeFonction(int code);
    void selectCommandEntry();
    void LstCommandeAudio_Click();
    void TxtNomCommandeAudio_LostFocus();
    void showLinkedPushButton();
    void CmdTestHA_Click();

    void CmdRecIdTouch_Click();
    void CmdDelTouch_Click();
    void TmrLitTouch_Timer();
    void setTransferRunning(bool running);
    // Drops or restores the backups once: OK, Cancel or another close.
    void resolveBackups(bool keep);
    // Closes the window with its frame in the MDI area.
    void closeWindow();

    QString m_customerFile;   // the file the backups belong to
    bool m_backupsResolved = false;
    bool m_unloaded = false;
    bool m_transferRunning = false;
    bool m_closeAfterTransfer = false;
};
