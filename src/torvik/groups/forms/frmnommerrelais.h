#pragma once

#include "torvik/groups/forms/namingwindow.h"
#include "torvik/groups/relaynaming.h"

#include <array>

class QLabel;

// The relay naming window: eight module buttons on the left, the names of
// the shown module's eight relays on the right. The rules are RelayNaming's.
// Opening it closes the structure window; opening it again while it is open
// brings it forward with its edits.
class FrmNommerRelais : public NamingWindow
{
    Q_OBJECT

public:
    static FrmNommerRelais *instance();
    static FrmNommerRelais *openWindow();

    RelayNaming &naming() { return m_naming; }

    std::array<QPushButton *, RelayNaming::Modules> CmdQEL{};
    QList<QLineEdit *> TxtNomRelais;
    QFrame *Line3;

private:
    friend class NamingWindow; // its showOnce loads the window
    FrmNommerRelais();
    void Form_Load();
    void CmdQEL_Click(int module);
    void MAJ_Affichage();
    bool boxEdited(int box, const QString &text) override;
    NamingBoxes &navigation() override { return m_naming.boxes(); }
    void CmdOk_Click() override;
    void placeMarker(int module);

    RelayNaming m_naming;
};
