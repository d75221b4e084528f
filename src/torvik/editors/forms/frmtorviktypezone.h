#pragma once

#include "torvik/editors/inputtypeeditor.h"

#include <QDialog>
#include <array>

class ClickablePicture;
class QFrame;
class QPushButton;

// The input-type dialog of a board terminal: five wiring pictures and two
// debounce pictures, the chosen ones framed. One instance at a time:
// opening it again gives the open one the new values.
class FrmTorvikTypeZone : public QDialog
{
    Q_OBJECT

public:
    static FrmTorvikTypeZone *openWindow(QWidget *parent, const InputTypeInput &input, EditorHandback *handback);
    static FrmTorvikTypeZone *instance();

    FrmTorvikTypeZone(QWidget *parent, EditorHandback *handback);
    ~FrmTorvikTypeZone() override;

    // The opener's properties (TypeZone, PasAssocie, Zone, DebouceTime).
    void setInput(const InputTypeInput &input);
    InputTypeEditor &editor() { return m_editor; }

    // Pictures and frames by wiring type 0..4, and sensor / push-button.
    std::array<ClickablePicture *, Wiring::TypeCount> typePictures{};
    std::array<QFrame *, Wiring::TypeCount> typeFrames{};
    std::array<ClickablePicture *, 2> ImgDebounce{};
    std::array<QFrame *, 2> ShpDebounce{};
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

private:
    void refresh();
    void CmdOk_Click();

    InputTypeEditor m_editor;
    EditorHandback *m_handback;
};
