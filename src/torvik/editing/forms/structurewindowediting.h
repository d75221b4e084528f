#pragma once

#include "torvik/editing/contextmenuentry.h"
#include "torvik/editing/structureediting.h"
#include "torvik/structure/forms/structureeditingplugin.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class ButtonPressPoller;
class FrmIdentificationBouton;
class FrmTorvikStructure;

// The editing as the structure window shows it: the context menu at the
// pointer, the push-button identification dialog, and the push-button scan
// with its timer, stop button and activity bar.
class StructureWindowEditing : public QObject, public StructureEditingPlugin
{
    Q_OBJECT

public:
    explicit StructureWindowEditing(FrmTorvikStructure &window);
    ~StructureWindowEditing() override;

    StructureEditing &editing() { return *m_editing; }

    // StructureEditingPlugin
    void nodeClicked(StructureTree::Node node) override;
    void mouseReleased(Qt::MouseButton button) override;
    void keyboardMove(StructureTree::Node node) override;
    void contextMenuKey() override;
    void closeButtonClicked() override;
    bool queryUnload(CloseRequest::Requester requester) override;
    void unloading() override;

    void MnuIdentifierBouton_Click();
    void MnuScanBouton_Click();
    void TmrScanBouton_Timer();
    void CmdStopperScanBouton_Click();

    // How a menu is shown and a modal dialog run (tests answer them).
    using MenuChooser = std::function<std::optional<ContextMenuEntry>(const QList<ContextMenuEntry> &)>;
    // (the chooser gets the entries; the window's menu opens at the point
    // given: the pointer, or the selected node for the menu key)
    static void setMenuChooser(MenuChooser chooser);
    using ModalRunner = std::function<void(FrmIdentificationBouton &)>;
    static void setModalRunner(ModalRunner runner);

private:
    // Starts a poller: false when it did not start, or when the window
    // closed meanwhile.
    bool startPolling(ButtonPressPoller &poller);
    void openMenu(const QList<ContextMenuEntry> &entries, const QPoint &at);
    void choose(ContextMenuEntry entry);
    void stopScan();

    FrmTorvikStructure &m_window;
    std::unique_ptr<StructureEditing> m_editing;
    // Shared with the tick that polls it: over the UDP link the poll's wait
    // runs events, and Stop or the window's close may end the scan (or the
    // window) before the poll returns.
    std::shared_ptr<ButtonPressPoller> m_scan;
    qint16 m_progressionScan = 0;
    bool m_unloading = false;
};

namespace TorvikEditing {
// Plugs the editing into every structure window loaded from now on.
void install();
} // namespace TorvikEditing
