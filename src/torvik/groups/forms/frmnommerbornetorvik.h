#pragma once

#include "torvik/groups/forms/namingwindow.h"
#include "torvik/groups/terminalnaming.h"

// The terminal naming window: the names of the 14 board terminals, all
// shown at once, terminals 1 to 6 (on the board) apart from 7 to 14 (on the
// ZEF). The rules are TerminalNaming's. Opening it closes the structure
// window; opening it again while it is open brings it forward with its edits.
class FrmNommerBorneTorvik : public NamingWindow
{
    Q_OBJECT

public:
    static FrmNommerBorneTorvik *instance();
    static FrmNommerBorneTorvik *openWindow();

    TerminalNaming &naming() { return m_naming; }

    QList<QLineEdit *> TxtNomZone;

private:
    friend class NamingWindow; // its showOnce loads the window
    FrmNommerBorneTorvik();
    void Form_Load();
    bool boxEdited(int box, const QString &text) override;
    NamingBoxes &navigation() override { return m_naming.boxes(); }
    void CmdOk_Click() override;

    TerminalNaming m_naming;
};
