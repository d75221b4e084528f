#pragma once

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QString>

class QFrame;

// The pictures of the editors, drawn at run time: one symbol per command
// kind, wiring and debounce class, the "not available" cross, the marker
// icon and the QEL module mark. Symbols that no font may carry are painted
// as drawings; a text symbol is scaled down until it fits its frame.
namespace EditorPictures {

QPixmap symbol(const QString &text, const QColor &colour, QSize size);
QPixmap timer(const QColor &colour, QSize size);             // a stopwatch
QPixmap pushButton(const QColor &colour, QSize size);        // a wall push-button pressed
QPixmap parallelResistors(const QColor &colour, QSize size); // two 10k resistors in parallel
QPixmap notAvailable(QSize size);
QPixmap marker();
QPixmap qelModule();

// The cyan selection frame around a picture, 5 pixels wide, no fill.
QFrame *selectionFrame(QWidget *parent);

} // namespace EditorPictures

// A picture that reports a click of any button while it is enabled. It
// takes the focus (Tab, or a click) and Space or Enter click it too; the
// focused picture shows a dotted frame.
class ClickablePicture : public QLabel
{
    Q_OBJECT

public:
    explicit ClickablePicture(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
