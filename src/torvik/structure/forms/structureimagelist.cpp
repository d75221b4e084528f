#include "torvik/structure/forms/structureimagelist.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace StructureImages {

namespace {

enum class Shape { Square, Circle, Ring, Diamond, Rounded, Chip };

struct Design
{
    Shape shape;
    QColor colour;
    const char *label;
};

// One line per picture, in picture order.
const Design Designs[Count] = {
    {Shape::Square, QColor(120, 120, 120), "B"},    // 1 terminal
    {Shape::Rounded, QColor(190, 60, 60), "NF"},    // 2 normally closed
    {Shape::Rounded, QColor(60, 140, 60), "NO"},    // 3 normally open
    {Shape::Circle, QColor(40, 110, 200), "T"},     // 4 one-relay remote switch
    {Shape::Circle, QColor(220, 140, 20), "t"},     // 5 timer
    {Shape::Chip, QColor(70, 70, 90), "Q"},         // 6 QEL module, relay group
    {Shape::Circle, QColor(30, 170, 60), ""},       // 7 output in use
    {Shape::Ring, QColor(150, 150, 150), ""},       // 8 output not in use
    {Shape::Rounded, QColor(140, 90, 40), "5"},     // 9 end resistor 5 k
    {Shape::Rounded, QColor(140, 90, 40), "10"},    // 10 end resistor 10 k
    {Shape::Rounded, QColor(140, 90, 40), "//"},    // 11 10 k parallel 10 k
    {Shape::Diamond, QColor(200, 170, 0), "?"},     // 12 condition
    {Shape::Square, QColor(90, 60, 160), "#"},      // 13 keypad feedback
    {Shape::Diamond, QColor(0, 150, 150), "!"},     // 14 activates a condition
    {Shape::Circle, QColor(170, 30, 30), "0"},      // 15 switches a group off
    {Shape::Square, QColor(60, 60, 60), "B"},       // 16 terminals
    {Shape::Square, QColor(60, 60, 60), "R"},       // 17 virtual relays
    {Shape::Ring, QColor(40, 110, 200), "r"},       // 18 virtual relay
    {Shape::Square, QColor(200, 200, 200), ""},     // 19 not used
    {Shape::Circle, QColor(40, 70, 160), "TT"},     // 20 multi-relay remote switch
    {Shape::Square, QColor(60, 60, 60), "P"},       // 21 push-buttons
    {Shape::Rounded, QColor(160, 160, 160), "P"},   // 22 button, not identified
    {Shape::Rounded, QColor(30, 140, 200), "P"},    // 23 button, identified
    {Shape::Rounded, QColor(230, 40, 40), "P"},     // 24 button found by a scan
};

QIcon draw(const Design &design)
{
    constexpr int size = 16;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1.5, 1.5, size - 3, size - 3);
    painter.setPen(QPen(design.colour.darker(140), 1));
    painter.setBrush(design.shape == Shape::Ring ? QBrush(Qt::white) : QBrush(design.colour));
    switch (design.shape) {
    case Shape::Square: painter.drawRect(box); break;
    case Shape::Circle:
    case Shape::Ring: painter.drawEllipse(box); break;
    case Shape::Rounded: painter.drawRoundedRect(box, 4, 4); break;
    case Shape::Diamond: {
        QPainterPath path;
        path.moveTo(box.center().x(), box.top());
        path.lineTo(box.right(), box.center().y());
        path.lineTo(box.center().x(), box.bottom());
        path.lineTo(box.left(), box.center().y());
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Shape::Chip:
        painter.drawRect(box.adjusted(2, 0, -2, 0));
        for (int y = 4; y < size - 2; y += 4) {
            painter.drawLine(QPointF(1, y), QPointF(3, y));
            painter.drawLine(QPointF(size - 3, y), QPointF(size - 1, y));
        }
        break;
    }
    const QString label = QString::fromLatin1(design.label);
    if (!label.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(label.size() > 1 ? 7 : 10);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(design.shape == Shape::Ring ? design.colour : QColor(Qt::white));
        painter.drawText(box, Qt::AlignCenter, label);
    }
    return QIcon(pixmap);
}

} // namespace

QList<QIcon> imageList()
{
    // Drawn once: every structure window shows the same pictures.
    static const QList<QIcon> icons = [] {
        QList<QIcon> drawn;
        for (const Design &design : Designs)
            drawn << draw(design);
        return drawn;
    }();
    return icons;
}

} // namespace StructureImages
