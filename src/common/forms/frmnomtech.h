#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the technician's name at start-up. Its only result is
// Variables::TechName and the setting Tech\TechName.
class FrmNomTech : public QDialog
{
    Q_OBJECT

public:
    explicit FrmNomTech(QWidget *parent = nullptr);

    static constexpr int MaxLength = 25;

    QLabel *Label1;
    QLineEdit *TxtNomTech;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

public slots:
    void CmdOk_Click();
    void CmdAnnuler_Click();
};
