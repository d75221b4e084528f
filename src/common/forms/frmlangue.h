#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// The first-start language choice. It carries no message numbers: nothing
// can be translated before a language is known. OK is the only way out.
class FrmLangue : public QDialog
{
    Q_OBJECT

public:
    explicit FrmLangue(QWidget *parent = nullptr);

    QLabel *Image1;
    QRadioButton *OptE;
    QLabel *Image2;
    QRadioButton *OptF;
    QLabel *Image3;
    QRadioButton *OptNL;
    QLabel *Image4;
    QRadioButton *OptD;
    QPushButton *CmdOk;

public slots:
    void CmdOk_Click();
    // Escape and the window manager's close do not leave the dialog.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
};
