#pragma once

#include "torvik/editors/relayselection.h"

#include <QDialog>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;

// The relay selection dialog of a command: the eight QEL modules as
// buttons, the relays of the module shown as a ticked list. Each opening
// makes a fresh dialog that deletes itself when closed.
class FrmTorvikEditionSortie : public QDialog
{
    Q_OBJECT

public:
    static FrmTorvikEditionSortie *openWindow(QWidget *parent, const RelaySelectionInput &input,
                                          EditorHandback *handback);

    FrmTorvikEditionSortie(QWidget *parent, EditorHandback *handback);
    ~FrmTorvikEditionSortie() override;

    void Form_Load(const RelaySelectionInput &input);
    RelaySelection &selection() { return m_selection; }

    std::array<QPushButton *, RelaySelection::Modules> CmdQEL{};
    std::array<QLabel *, RelaySelection::Modules> ImgQel{};
    QListWidget *LstSortie;
    QPushButton *CmdToutSelectionner;
    QPushButton *CmdToutDeselectionner;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showModule();
    void fitRelayList();
    void readTicks();
    void leaveList();
    void CmdQEL_Click(int index);
    void LstSortie_Click();
    void CmdOk_Click();

    RelaySelection m_selection;
    EditorHandback *m_handback;
    bool ClicUtilisateur = false;
    bool m_filling = false;
    int m_pressedRow = -1; // the entry under the last mouse press
    bool m_listHasFocus = false; // the list took the focus since it was last left
};
