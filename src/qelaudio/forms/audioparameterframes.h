#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSlider;

// The function of the loaded audio command and its parameters: the function
// combo, the five parameter frames (one visible at a time, at the same
// place) and the linked push-button's identifier. Every parameter control
// writes its value into the command's row when it loses the focus; choosing
// another function writes that function's defaults at once.
//
// The QEL Audio window fills the function combo and selects the command's
// function in it while loading (setChargementEnCours(true) around it), then
// calls MAJ_ParametreFonction. Every selection in the combo emits
// functionSelected(), on which the window marks the module as modified.
class AudioParameterFrames : public QWidget
{
    Q_OBJECT

public:
    explicit AudioParameterFrames(QWidget *parent = nullptr);

    // Refills the lists of the five frames from the module's output and
    // input names and puts every frame control to its initial value.
    void InitParametreFonction(int adresseQel, const QString &monoStereo);
    // Shows the command's row in its frame and its push-button identifier.
    void MAJ_ParametreFonction(int adresseQel, int numCommande);

    // While set, a selection in the function combo changes no row.
    void setChargementEnCours(bool loading) { m_chargementEnCours = loading; }
    bool chargementEnCours() const { return m_chargementEnCours; }

    // The identifier of the loaded command's push-button; the push-button
    // link sets it when it links or removes one (the text box follows).
    QString IdTouchCommande() const { return m_idTouchCommande; }
    void setIdTouchCommande(const QString &identifier);

    // The frame shown (1 to 5), 0 while none was chosen since the load.
    int visibleFrame() const;

    QComboBox *CmbFonctionAudio;
    QLineEdit *TxtValeurIdTouch;
    std::array<QGroupBox *, 5> FrmParametreFonctionFra{};
    // Frame 1
    QComboBox *CmbHP_Fra1;
    QComboBox *CmbTauxVariation_Fra1;
    QRadioButton *OptSimpleAppui_Fra1;
    QRadioButton *OptAppuiLong_Fra1;
    // Frame 2
    QComboBox *CmbHP_Fra2;
    QListWidget *LstSource_Fra2;
    QCheckBox *ChkExtinction_Fra2;
    // Frame 3
    QComboBox *CmbHP_Fra3;
    QComboBox *CmbPresetVolume_Fra3;
    QCheckBox *ChkOnOff_Fra3;
    // Frame 4
    QComboBox *CmbHP_Fra4;
    QSlider *SliBalance_Fra4;
    // Frame 5
    QComboBox *CmbHP_Fra5;
    QListWidget *LstSource_Fra5;
    QCheckBox *ChkOnOff_Fra5;

signals:
    void functionSelected();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void CmbFonctionAudio_Click();
    void CmbFonctionAudio_LostFocus();
    // chosen: the entry whose tick the click changed; -1 for the current
    // entry (a click on an entry's text selects it before the click runs).
    void LstSource_Fra5_Click(int chosen = -1);
    void saveOnFocusLoss(QObject *control);
    void showFrame(int frame);
    void enableFrameOne(bool enabled);
    void setDefaultControls(int code);
    void fillSpeakerCombo(QComboBox *combo, const QStringList &outputs, const QList<int> &masks);

    int m_adresseQel = 0;
    int m_numCommande = 0;
    bool m_stereo = true;
    bool m_chargementEnCours = false;
    bool m_clicSouris = false;
    int m_changedIndex = -1; // entry whose change was just handled
    QString m_idTouchCommande;
};
