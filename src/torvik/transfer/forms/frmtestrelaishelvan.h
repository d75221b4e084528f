#pragma once

#include "link/framesender.h"
#include "torvik/transfer/qelrelaytest.h"

#include <QList>
#include <QWidget>

class QGroupBox;
class QPushButton;
class QRadioButton;

// The QEL relay test window: reads and switches, live over the bus, the
// eight relays of each of the eight QEL output modules. Opened by the main
// window once it took the link gate; every way of closing it releases the
// gate.
class FrmTestRelaisHelvan : public QWidget
{
    Q_OBJECT

public:
    using Gate = std::function<bool(qint16)>;

    explicit FrmTestRelaisHelvan(FrameSender &sender = TransportSender::instance(), Gate gate = {},
                                 QWidget *parent = nullptr);
    ~FrmTestRelaisHelvan() override;

    void CmdQelTestRelais_Click(int index);
    void OptActivite_Click();
    void CmdFermer_Click();
    // Reads the selected module into the options.
    void MAJ_EtatQel();

    int IndexQelEnCours() const { return m_indexQelEnCours; }
    // Vertical position of the line that joins the selected module's button.
    int line3Y() const { return m_line3Y; }

    QList<QPushButton *> CmdQelTestRelais;
    QList<QGroupBox *> Frame5;
    QList<QRadioButton *> OptActivite; // 0..7 "Inactif" of relays 1..8, 8..15 "Actif"
    QPushButton *CmdFermer = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void selectModule(int index);
    void releaseGate();

    QelRelayTest m_test;
    Gate m_gate;
    int m_indexQelEnCours = 0;
    bool m_clicUtilisateur = false;
    bool m_exchangeRunning = false;
    bool m_closeAsked = false;
    bool m_gateHeld = true;
    int m_line3Y = 0;
};
