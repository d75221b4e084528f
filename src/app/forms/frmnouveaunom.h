#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the reference of a new customer file. A reference that cannot
// be a customer file's name is refused with a message that says why, and
// the dialog stays open.
class FrmNouveauNom : public QDialog
{
    Q_OBJECT

public:
    explicit FrmNouveauNom(QWidget *parent = nullptr);

    // Shows the dialog modal; the reference, or nullopt when cancelled.
    static std::optional<QString> ask(QWidget *parent);

    QString name() const { return m_name; }

    QLabel *Label1;
    QLineEdit *TxtNouveauNom;
    QPushButton *CmdOk;
    QPushButton *CmdAnnuler;

public slots:
    void CmdOk_Click();

private:
    QString m_name;
};
