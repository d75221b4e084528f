#pragma once

#include "torvik/editors/commandeditor.h"

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class ClickablePicture;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The command editor window: six kind pictures over the parameter controls
// of the chosen kind. The rules are CommandEditor's; the window shows its
// state and forwards the user's actions. Each opening makes a fresh window
// that deletes itself when closed.
class FrmTorvikEditionCommande : public QDialog
{
    Q_OBJECT

public:
    // Opens the editor modeless on the node that the input's record
    // describes; the result goes to handback (which must outlive the window
    // or close it first).
    static FrmTorvikEditionCommande *openWindow(QWidget *parent, const CommandEditorInput &input,
                                            EditorHandback *handback);

    FrmTorvikEditionCommande(QWidget *parent, EditorHandback *handback);
    ~FrmTorvikEditionCommande() override;

    // Runs the load (lists and command) before the window is shown.
    void Form_Load(const CommandEditorInput &input);
    // Closes the window from code: the tree's selection lock is left alone.
    void unload();
    bool isUnloaded() const { return m_unloaded; }

    CommandEditor &editor() { return m_editor; }
    // The group editors rebuild a group list after renaming (AppError when
    // the list holds more groups than names).
    void rebuildGroupList(EditorList which, const QStringList &names);

    // The command editor open now (the one opened last), null when none.
    static FrmTorvikEditionCommande *loaded();

    // The group editors plug in here: the two buttons that show the groups
    // open them, and every closing of a command editor tells them first.
    struct GroupEditorHooks
    {
        std::function<void(GroupEditor)> open;
        std::function<void(FrmTorvikEditionCommande &)> unloading;
    };
    static void setGroupEditorHooks(GroupEditorHooks hooks);

    // Controls, by kind in AllKinds order.
    std::array<ClickablePicture *, KindCount> pictures{};
    std::array<QFrame *, KindCount> frames{};
    std::array<QLabel *, KindCount> notAvailable{};
    QGroupBox *Frame1;
    QLineEdit *TxtTempo;
    QLineEdit *TxtRetourClavier;
    QComboBox *CmbCondition;
    QComboBox *CmbConditionChoix;
    QComboBox *CmbGroupeExtinction;
    QComboBox *CmbGroupeTelerupteur;
    QPushButton *CmdVoirGroupeTelerupteur;
    QPushButton *CmdVoirGroupeExtinction;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

    QComboBox *combo(EditorList which) const;
    QLabel *markerOf(EditorControl control) const;

    static constexpr int DesignWidth = 10740;
    static constexpr int DesignHeight = 8880;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override; // Esc: as the close box

private:
    void refresh();
    void applyState();
    QWidget *widgetOf(EditorControl control) const;
    void CmdOk_Click();
    void CmdAnnuler_Click();

    CommandEditor m_editor;
    EditorHandback *m_handback;
    std::array<QComboBox *, ListCount> m_combos{};
    std::array<QLabel *, 6> m_markers{}; // by EditorControl - 1
    QLabel *ImgCmdGroupeTelerupteur;
    QLabel *ImgCmdGroupeExtinction;
    bool m_closingByCode = false;
    bool m_unloaded = false;
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};
