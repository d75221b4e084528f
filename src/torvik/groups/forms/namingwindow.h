#pragma once

#include "common/forms/singlewindow.h"

#include <QDialog>
#include <QList>

class NamingBoxes;
class QFrame;
class QLineEdit;
class QPushButton;

// What the relay and terminal naming windows share: a column of name boxes
// of at most 16 characters whose text is selected when they get the focus,
// Up and Down moving between them, the focus in the first box when the
// window is activated, Ok and Annuler with neither of them the default or
// cancel button, and the structure window closed when the window opens (its
// tree shows the names stored when it is next opened).
class NamingWindow : public QDialog
{
    Q_OBJECT

public:
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

protected:
    // Shows the window held in open, not modal: loads a new one when none
    // is open, else brings the open one forward with its edits.
    template<typename Window>
    static Window *showOnce(SingleWindow<Window> &open)
    {
        return open.open([] { return new Window; },
                         [](Window *window) {
                             window->Form_Load();
                             window->showCentred();
                         });
    }
    // The window held in open once shown, until it closes.
    template<typename Window>
    static Window *shownOne(const SingleWindow<Window> &open)
    {
        Window *window = open.current();
        return window && window->isVisible() ? window : nullptr;
    }
    void showCentred();

    NamingWindow(const QString &name, int captionTag, int widthTwips, int heightTwips);

    // Adds box i of the column; its edits go to boxEdited.
    QLineEdit *addBox(const QString &name, int i, int left, int top, int width, int height);
    virtual bool boxEdited(int box, const QString &text) = 0; // false: refused
    virtual NamingBoxes &navigation() = 0;
    virtual void CmdOk_Click() = 0;

    // Closes the structure window when it is open, from code.
    static void closeStructureWindow();
    // A dark blue stroke, three pixels wide, between two points in twips.
    QFrame *stroke(int x1, int y1, int x2, int y2);

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override; // every end but Ok writes nothing; unloads
    void reject() override;                       // Esc does nothing

    QList<QLineEdit *> m_boxes;
};
