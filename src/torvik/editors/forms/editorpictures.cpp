/*
 * Draws the editors' pictures in code rather than loading image files. Each symbol is a white
 * pixmap with a coloured rounded frame. Drawing holds the painter, the pen and the room inside the
 * frame, so each picture function draws its shape and then calls finished before returning the
 * pixmap. The file also makes the red cross laid over unavailable kinds, a green marker, the cyan
 * selection frame, and ClickablePicture: a label that emits clicked on a mouse press or on Space,
 * Return or Enter while enabled, and draws a focus rectangle.
 */
#include "torvik/editors/forms/editorpictures.h"

#include "common/forms/windowplacement.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace EditorPictures {

namespace {

// Where a symbol may draw: the frame less its border.
QRectF frameInside(QSize size)
{
    // A 5-pixel border on each side: a 64 by 64 picture leaves a 54 by 54 area at 5, 5.
    return QRectF(5, 5, size.width() - 10, size.height() - 10);
}

// A white picture with the coloured rounded frame every symbol has; the
// painter is left ready to draw inside it in the frame's dark colour.
QPixmap framedPicture(const QColor &colour, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour.lighter(160));
    // The frame line lies 2 pixels outside the drawing room, so symbols do not cover it.
    p.drawRoundedRect(frameInside(size).adjusted(-2, -2, 2, 2), 6, 6);
    return pixmap;
}

// Draws text centred in a box, in the largest bold size up to maxPixels
// whose lines all fit the box.
void drawFittedText(QPainter &p, const QRectF &box, const QString &text, int maxPixels)
{
    QFont font = p.font();
    font.setBold(true);
    // Sizes shrink one pixel at a time from maxPixels, never starting below 6. When no size fits,
    // the last size tried, 6, is kept.
    for (int pixels = qMax(6, maxPixels); pixels >= 6; --pixels) {
        font.setPixelSize(pixels);
        const QRectF needed = QFontMetricsF(font).boundingRect(box, Qt::AlignCenter, text);
        if (needed.width() <= box.width() && needed.height() <= box.height())
            break;
    }
    p.setFont(font);
    p.drawText(box, Qt::AlignCenter, text);
}

QPen linePen(const QColor &colour, QSize size)
{
    // The width is a twentieth of the height, at least 1.5: a 40-pixel picture gets 2.
    QPen pen(colour.darker(180), qMax(1.5, size.height() / 20.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A framed picture being drawn: its painter, smooth, holding the symbol's
// pen, and the room inside the frame.
struct Drawing
{
    // Members initialise in declaration order, so the pixmap exists before the painter opens on
    // it. framedPicture's own painter has already ended when it returned.
    Drawing(const QColor &colour, QSize size)
        : pixmap(framedPicture(colour, size))
        , p(&pixmap)
        , inside(frameInside(size))
        , pen(linePen(colour, size))
    {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(pen);
    }
    QPixmap finished()
    {
        // Painting ends before the pixmap is returned, so the returned pixmap holds the whole
        // drawing.
        p.end();
        return pixmap;
    }

    QPixmap pixmap;
    QPainter p;
    const QRectF inside;
    const QPen pen;
};

} // namespace

QPixmap symbol(const QString &text, const QColor &colour, QSize size)
{
    Drawing d(colour, size);
    // Text starts at a third of the height, at least 8 pixels: 48 pixels tall starts at 16.
    drawFittedText(d.p, d.inside, text, qMax(8, size.height() / 3));
    return d.finished();
}

QPixmap timer(const QColor &colour, QSize size)
{
    Drawing d(colour, size);
    QPainter &p = d.p;
    const QRectF &inside = d.inside;
    const qreal radius = qMin(inside.width(), inside.height()) * 0.36;
    // The dial sits low, 6% of the height above the bottom, to leave room for the crown above it.
    const QPointF centre(inside.center().x(), inside.bottom() - radius - inside.height() * 0.06);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, radius, radius);
    // The crown and its stem on top.
    const qreal crown = radius * 0.5;
    p.drawLine(QPointF(centre.x(), centre.y() - radius), QPointF(centre.x(), centre.y() - radius - crown * 0.5));
    p.drawLine(QPointF(centre.x() - crown * 0.5, centre.y() - radius - crown * 0.6),
               QPointF(centre.x() + crown * 0.5, centre.y() - radius - crown * 0.6));
    // Quarter marks and the hand at ten past.
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Saving and restoring around each rotation means every mark turns from the unrotated
        // painter, at 0, 90, 180 and 270 degrees.
        p.save();
        p.translate(centre);
        p.rotate(90 * quarter);
        p.drawLine(QPointF(0, -radius * 0.8), QPointF(0, -radius * 0.95));
        p.restore();
    }
    p.drawLine(centre, QPointF(centre.x() + radius * 0.55, centre.y() - radius * 0.35));
    p.setBrush(d.pen.color());
    // The hub dot's radius equals the pen width, filled in the pen's colour.
    p.drawEllipse(centre, d.pen.widthF(), d.pen.widthF());
    return d.finished();
}

QPixmap pushButton(const QColor &colour, QSize size)
{
    Drawing d(colour, size);
    QPainter &p = d.p;
    const QRectF &inside = d.inside;
    // The wall plate and its round key.
    const qreal plate = qMin(inside.width(), inside.height()) * 0.62;
    const QRectF plateRect(inside.center().x() - plate / 2, inside.bottom() - plate - inside.height() * 0.04, plate,
                           plate);
    p.setBrush(Qt::white);
    p.drawRoundedRect(plateRect, plate * 0.12, plate * 0.12);
    p.setBrush(colour.lighter(120));
    p.drawEllipse(plateRect.center(), plate * 0.28, plate * 0.28);
    // The press: an arrow down onto the key.
    const qreal top = inside.top() + inside.height() * 0.02;
    // The tip stops one pen width above the plate, so the line does not merge into the plate's
    // edge.
    const qreal tip = plateRect.top() - d.pen.widthF();
    const QPointF arrowTip(plateRect.center().x(), tip);
    p.drawLine(QPointF(arrowTip.x(), top), arrowTip);
    // The arrowhead is 60% of the shaft length, but at least 2 pixels on small pictures.
    const qreal head = qMax(2.0, (tip - top) * 0.6);
    p.drawLine(arrowTip, QPointF(arrowTip.x() - head, tip - head));
    p.drawLine(arrowTip, QPointF(arrowTip.x() + head, tip - head));
    return d.finished();
}

QPixmap parallelResistors(const QColor &colour, QSize size)
{
    Drawing d(colour, size);
    QPainter &p = d.p;
    const QRectF &inside = d.inside;
    // Two branches between two nodes, one resistor each, the leads out to
    // the frame at mid-height.
    const qreal left = inside.left() + inside.width() * 0.14, right = inside.right() - inside.width() * 0.14;
    const qreal upper = inside.top() + inside.height() * 0.27, lower = inside.bottom() - inside.height() * 0.27;
    const qreal middle = inside.center().y();
    p.drawLine(QPointF(inside.left() + 1, middle), QPointF(left, middle));
    p.drawLine(QPointF(right, middle), QPointF(inside.right() - 1, middle));
    p.drawLine(QPointF(left, upper), QPointF(left, lower));
    p.drawLine(QPointF(right, upper), QPointF(right, lower));
    const qreal bodyWidth = (right - left) * 0.72, bodyHeight = inside.height() * 0.36;
    for (const qreal y : {upper, lower}) {
        const QRectF body(inside.center().x() - bodyWidth / 2, y - bodyHeight / 2, bodyWidth, bodyHeight);
        p.drawLine(QPointF(left, y), QPointF(body.left(), y));
        p.drawLine(QPointF(body.right(), y), QPointF(right, y));
        p.setBrush(Qt::white);
        p.drawRect(body);
        // The label is fitted to the body's height, shrinking until "10k" fits inside.
        drawFittedText(p, body.adjusted(1, 1, -1, -1), QStringLiteral("10k"), int(bodyHeight));
    }
    return d.finished();
}

QPixmap notAvailable(QSize size)
{
    QPixmap pixmap(size);
    // White at alpha 180 fades the picture beneath, and a red cross is drawn 6 pixels in from each
    // corner.
    pixmap.fill(QColor(255, 255, 255, 180));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 0, 0), 4));
    p.drawLine(6, 6, size.width() - 6, size.height() - 6);
    p.drawLine(size.width() - 6, 6, 6, size.height() - 6);
    return pixmap;
}

QPixmap marker()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 150, 0));
    // A right-pointing triangle in a 16-pixel transparent square.
    p.drawPolygon(QPolygonF({QPointF(3, 2), QPointF(14, 8), QPointF(3, 14)}));
    return pixmap;
}

QPixmap qelModule()
{
    return symbol(QStringLiteral("•"), QColor(0, 120, 200), QSize(32, 32));
}

QFrame *selectionFrame(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setStyleSheet(QStringLiteral("border: 5px solid rgb(0, 255, 255); background: transparent;"));
    // Clicks pass through the frame to the picture under it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}


} // namespace EditorPictures

ClickablePicture::ClickablePicture(QWidget *parent)
    : QLabel(parent)
{
    setFrameShape(QFrame::Box);
    setScaledContents(true);
    setFocusPolicy(Qt::StrongFocus);
}

void ClickablePicture::mousePressEvent(QMouseEvent *event)
{
    // The press is accepted even while disabled, so it is not passed on to the parent.
    event->accept();
    if (isEnabled())
        emit clicked();
}

void ClickablePicture::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (isEnabled())
            emit clicked();
        return;
    // Other keys keep the label's usual handling.
    default: QLabel::keyPressEvent(event);
    }
}

void ClickablePicture::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    // The focus rectangle is drawn 3 pixels inside the label's box frame.
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}
