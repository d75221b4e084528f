#pragma once

#include "common/unloadedforms.h"
#include "torvik/groups/relaygroupeditor.h"

#include <QDialog>
#include <QList>
#include <array>

class ClickablePicture;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The window of a relay group editor: the group names on the left, the
// eight QEL modules in the middle, the relays of the shown module on the
// right, joined by a connector from the selected group to the shown module.
// The rules are RelayGroupEditor's; the window shows its state and forwards
// the user's actions. Each opening makes a fresh window that deletes itself
// when closed; opening it again while it is open brings it forward.
class RelayGroupWindow : public QDialog
{
    Q_OBJECT

public:
    ~RelayGroupWindow() override;

    // The open window of the kind, null when none.
    static RelayGroupWindow *instance(RelayGroupKind kind);
    // Shows the window of the kind, not modal: loads it when it is not open,
    // else brings it forward.
    static RelayGroupWindow *openWindow(RelayGroupKind kind);

    RelayGroupEditor &editor() { return m_editor; }
    bool isUnloaded() const { return UnloadedForms::isUnloaded(this); }
    // Closes the window from code, as Annuler does.
    void unload() { close(); }

    // Controls.
    QLabel *Label1;
    QList<QLineEdit *> TxtNomGroupe;
    QList<ClickablePicture *> ImgGroupe;
    std::array<QFrame *, 3> Line1{};
    std::array<QPushButton *, RelayGroupEditor::Modules> CmdQEL{};
    std::array<QLabel *, RelayGroupEditor::Modules> ImgQel{};
    QListWidget *LstSortie;
    QPushButton *CmdToutSelectionner;
    QPushButton *CmdToutDeselectionner;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

    static constexpr int DesignWidth = 11730;
    static constexpr int DesignHeight = 5430;

protected:
    RelayGroupWindow(RelayGroupKind kind, QWidget *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc does nothing of its own

private:
    void Form_Load();
    void selectGroup(int group, RelayGroupEditor::GroupSelector by);
    void CmdQEL_Click(int module);
    void CmdOk_Click();
    void fillList(bool rebuildItems);
    void showMarks();
    void placeGroupEnd();
    void placeModuleEnd();

    RelayGroupEditor m_editor;
    bool m_filling = false;
    int m_groupEndY = 0;  // twips
    int m_moduleEndY = 0; // twips
};

// The switch-off group editor.
class FrmConfigGroupeExtinction : public RelayGroupWindow
{
    Q_OBJECT

public:
    explicit FrmConfigGroupeExtinction(QWidget *parent = nullptr)
        : RelayGroupWindow(RelayGroupKind::SwitchOff, parent)
    {
    }
};

// The remote-switch group editor.
class FrmConfigGroupeTelerupteur : public RelayGroupWindow
{
    Q_OBJECT

public:
    explicit FrmConfigGroupeTelerupteur(QWidget *parent = nullptr)
        : RelayGroupWindow(RelayGroupKind::RemoteSwitch, parent)
    {
    }
};
