#include "torvik/editors/forms/editorpictures.h"

#include "common/forms/windowplacement.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace EditorPictures {

QPixmap symbol(const QString &glyph, const QColor &colour, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour.darker(140), 2));
    p.setBrush(colour.lighter(160));
    p.drawRoundedRect(QRectF(3, 3, size.width() - 6, size.height() - 6), 6, 6);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(qMax(8, size.height() / 3));
    p.setFont(font);
    p.setPen(colour.darker(180));
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return pixmap;
}

QPixmap notAvailable(QSize size)
{
    QPixmap pixmap(size);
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
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    return frame;
}

void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(twips(left), twips(top), twips(width), twips(height));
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
    option.rect = rect().adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
}
