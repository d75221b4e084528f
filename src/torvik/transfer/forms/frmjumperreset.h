#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;
class QTimer;

// Shows the installer where the programming jumper must go: a figure of
// the controller's jumper positions with a path of arrows lit one after the
// other every 200 ms. Ok asks the window to close at the next tick; the
// close box closes it at once. It lives on its own after the transfer.
class FrmJumperReset : public QDialog
{
    Q_OBJECT

public:
    static constexpr int Arrows = 12;

    // Shows the loaded window, or loads one (not modal).
    static FrmJumperReset *showWindow();
    static FrmJumperReset *instance();

    bool FermetureDemandee = false;
    int IndexFleche = 0;

    QWidget *Image1 = nullptr;
    std::array<QWidget *, Arrows> ImgFleche{};
    QLabel *Label1 = nullptr;
    QPushButton *CmdOk = nullptr;
    QTimer *Timer1 = nullptr;

private:
    explicit FrmJumperReset(QWidget *parent = nullptr);
    void Form_Load();
    void Timer1_Timer();
    void CmdOk_Click();
};
