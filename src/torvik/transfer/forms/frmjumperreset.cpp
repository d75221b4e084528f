/*
 * Shows the jumper-placement dialog: a painted board figure, twelve arrow widgets (indices 0 to 6
 * pointing down a column, 7 to 11 pointing right along a row) and an Ok button. A static
 * SingleWindow keeps track of the loaded window. A 200 ms timer lights one arrow at a time: each
 * tick hides the current arrow, advances with wraparound and shows the next. Form_Load must run
 * before the window is shown, because it resets the state, hides every arrow and starts the timer.
 * Ok only sets FermetureDemandee, so the close happens on the next tick, and WA_DeleteOnClose then
 * deletes the window.
 */
#include "torvik/transfer/forms/frmjumperreset.h"

#include "common/conversions.h"
#include "common/prompter.h"
#include "common/translation.h"
#include "common/forms/singlewindow.h"
#include "common/forms/traduitform.h"
#include "common/forms/windowplacement.h"
#include "torvik/transfer/transfermessages.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int TickMs = 200;

// The figure: the controller's board with its row of jumper pins; the
// programming position is the pair the arrows lead to.
class JumperFigure : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The board is inset 4 px from the widget. The pin pitch is a sixteenth of the width, and the
    // pins start at 38% of the width. For a width of 320, the pitch is 20 and the pin columns sit
    // at x = 121.6, 141.6, … 221.6.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF board = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(QPen(Qt::darkGreen, 2));
        p.setBrush(QColor(0xD8, 0xEF, 0xD8));
        p.drawRoundedRect(board, 8, 8);
        // The pins, two rows of six, and the jumper on the programming pair.
        const qreal pitch = width() / 16.0;
        // The first pin row sits at 72% of the height; the second row is 0.8 pitch lower.
        const qreal top = height() * 0.72;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            for (int row = 0; row < 2; ++row) {
                p.setBrush(Qt::darkGray);
                p.drawEllipse(QPointF(width() * 0.38 + i * pitch, top + row * pitch * 0.8), 4, 4);
            }
        }
        p.setBrush(QColor(0x20, 0x20, 0xC0, 160));
        // The jumper is drawn over the last column (i = 5), 8 px wider than the pins on each side,
        // and it spans both rows plus 8 px above and below.
        p.drawRoundedRect(QRectF(width() * 0.38 + 5 * pitch - 8, top - 8, 16, pitch * 0.8 + 16), 3, 3);
    }
};

// One arrow of the path: pointing down in the column, right along the row.
class Arrow : public QWidget
{
public:
    Arrow(bool down, QWidget *parent)
        : QWidget(parent), m_down(down)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::red);
        const qreal w = width(), h = height();
        QPolygonF shape;
        // Pointing down, the tip is at the bottom centre; otherwise it is at the middle of the
        // right edge.
        if (m_down)
            shape << QPointF(0, 0) << QPointF(w, 0) << QPointF(w / 2, h);
        else
            shape << QPointF(0, 0) << QPointF(w, h / 2) << QPointF(0, h);
        p.drawPolygon(shape);
    }

private:
    bool m_down;
};

// A function-local static, created on first use, that records the dialog currently loaded.
SingleWindow<FrmJumperReset> &loaded()
{
    static SingleWindow<FrmJumperReset> form;
    return form;
}

} // namespace

FrmJumperReset *FrmJumperReset::instance()
{
    return loaded().current();
}

// SingleWindow::open receives the factory and the set-up step; the set-up step runs Form_Load,
// centres the dialog and shows it without modality.
FrmJumperReset *FrmJumperReset::showWindow()
{
    return loaded().open([] { return new FrmJumperReset; },
                         [](FrmJumperReset *form) {
                             form->Form_Load();
                             centreOnScreen(form);
                             form->show();
                         });
}

FrmJumperReset::FrmJumperReset(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("FrmJumperReset"));
    // close() deletes the dialog, so every close frees it.
    setAttribute(Qt::WA_DeleteOnClose);
    Conversions::markAsForm(this);
    setWindowTitle(Prompter::programTitle());
    Translation::setTag(this, TransferMessage::JumperCaption);
    setFixedSize(twips(8550), twips(6900));

    Image1 = new JumperFigure(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips(120), twips(240), twips(8175), twips(4815));
    // Column arrows stack down from twips(960) in steps of twips(480); row arrows start at
    // twips(1920) and step right by twips(480). For example, arrow 7 is at x twips(1920) and arrow
    // 11 at x twips(3840).
    for (int i = 0; i < Arrows; ++i) {
        const bool column = i < 7;
        auto *arrow = new Arrow(column, this);
        arrow->setObjectName(QStringLiteral("ImgFleche%1").arg(i));
        if (column)
            arrow->setGeometry(twips(1560), twips(960 + 480 * i), twips(195), twips(210));
        else
            arrow->setGeometry(twips(1920 + 480 * (i - 7)), twips(4200), twips(225), twips(195));
        ImgFleche[i] = arrow;
    }
    Label1 = new QLabel(QStringLiteral("Pour programmer Torvik, vous devez enlever le cavalier et la placer à la position "
                                       "indiquée par la figure ci-dessus."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont bold = Label1->font();
    bold.setBold(true);
    bold.setPointSize(12);
    Label1->setFont(bold);
    Label1->setGeometry(twips(120), twips(5160), twips(8175), twips(855));
    Translation::setTag(Label1, TransferMessage::JumperInstruction);
    CmdOk = new QPushButton(QStringLiteral("Ok"), this);
    CmdOk->setObjectName(QStringLiteral("CmdOk"));
    CmdOk->setGeometry(twips(3480), twips(6240), twips(1455), twips(495));
    Translation::setTag(CmdOk, TransferMessage::Ok);
    connect(CmdOk, &QPushButton::clicked, this, &FrmJumperReset::CmdOk_Click);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TickMs);
    connect(Timer1, &QTimer::timeout, this, &FrmJumperReset::Timer1_Timer);
}

// Starting from IndexFleche 0 with every arrow hidden, the first tick shows arrow 1. Arrow 0 first
// appears when index 11 wraps around.
void FrmJumperReset::Form_Load()
{
    TraduitForm(this);
    FermetureDemandee = false;
    IndexFleche = 0;
    for (QWidget *arrow : ImgFleche)
        arrow->hide();
    Timer1->start();
}

void FrmJumperReset::Timer1_Timer()
{
    // Stopping the timer and restarting it at the end keeps the 200 ms measured between ticks; the
    // close branch leaves the timer stopped.
    Timer1->stop();
    if (FermetureDemandee) {
        close();
        return;
    }
    ImgFleche[IndexFleche]->hide();
    // Wraps from the last arrow (11) back to 0.
    IndexFleche = IndexFleche == Arrows - 1 ? 0 : IndexFleche + 1;
    ImgFleche[IndexFleche]->show();
    Timer1->start();
}

void FrmJumperReset::CmdOk_Click()
{
    // Resetting the index here has no visible effect, because the next tick closes the dialog
    // before reading it.
    FermetureDemandee = true;
    IndexFleche = 0;
}
