#include "common/forms/textfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>

namespace TextFit {

namespace {

// The room kept on each side of a push-button's text, inside its frame.
constexpr int ButtonTextMargin = 4;

// The room a plain text has in a label, and how it is laid out there.
QSize labelShortfall(const QLabel *label)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap().isNull() || !label->picture().isNull())
        return {};
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics(label->font());
    if (label->indent() > 0)
        room.adjust(label->indent(), 0, 0, 0);
    else if (label->indent() < 0 && label->frameWidth() > 0)
        room.adjust(metrics.horizontalAdvance(QLatin1Char('x')) / 2, 0, 0, 0);
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize needed;
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        if (label->wordWrap())
            document.setTextWidth(room.width());
        needed = QSize(qCeil(document.idealWidth()), qCeil(document.size().height()));
    } else {
        int flags = Qt::TextExpandTabs;
        if (label->wordWrap())
            flags |= Qt::TextWordWrap;
        if (label->buddy())
            flags |= Qt::TextShowMnemonic;
        needed = metrics.boundingRect(QRect(0, 0, qMax(1, room.width()), 1 << 20), flags, text).size();
    }
    return QSize(qMax(0, needed.width() - room.width()), qMax(0, needed.height() - room.height()));
}

QSize buttonShortfall(const QAbstractButton *button)
{
    if (button->text().isEmpty())
        return {};
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox *>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton *>(button))
        contents = QStyle::SE_RadioButtonContents;
    else if (const auto *push = qobject_cast<const QPushButton *>(button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    else if (!qobject_cast<const QPushButton *>(button))
        return {};
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize needed = QFontMetrics(button->font()).size(Qt::TextShowMnemonic, button->text());
    // A push-button's text keeps clear of its bevel.
    if (contents == QStyle::SE_PushButtonContents)
        needed.rwidth() += 2 * ButtonTextMargin;
    if (!button->icon().isNull() && contents == QStyle::SE_PushButtonContents)
        needed.rwidth() += button->iconSize().width() + 4;
    // A check box or option button needs the width of its size hint (box,
    // spacing, text and the focus frame's margin).
    const int wider = contents == QStyle::SE_PushButtonContents ? needed.width() - room.width()
                                                                : button->sizeHint().width() - button->width();
    return QSize(qMax(0, wider), qMax(0, needed.height() - room.height()));
}

QSize groupBoxShortfall(const QGroupBox *box)
{
    if (box->title().isEmpty())
        return {};
    // The caption sits in the top border, a margin in from each side.
    const int margin = box->isFlat() ? 0 : 8;
    int needed = QFontMetrics(box->font()).size(Qt::TextShowMnemonic, box->title() + QLatin1Char(' ')).width();
    if (box->isCheckable())
        needed += box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box)
                  + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
    return QSize(qMax(0, needed + 2 * margin - box->width()), 0);
}

// The least room kept between a grown control and a neighbour it grows
// towards, or the edge of its container (unless the design left less).
constexpr int MinimumGap = 4;

bool centredLabel(const QWidget *control)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    return label && (label->alignment() & Qt::AlignHCenter);
}

bool overlap(int a1, int a2, int b1, int b2)
{
    return a1 < b2 && b1 < a2;
}

bool sameRows(const QRect &a, const QRect &b)
{
    return overlap(a.top(), a.bottom() + 1, b.top(), b.bottom() + 1);
}

bool sameColumns(const QRect &a, const QRect &b)
{
    return overlap(a.left(), a.right() + 1, b.left(), b.right() + 1);
}

QList<QWidget *> placedChildren(QWidget *container)
{
    QList<QWidget *> children;
    for (QObject *object : container->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (child && !child->isWindow() && !qobject_cast<QMdiSubWindow *>(child))
            children << child;
    }
    return children;
}

// How far the children reach beyond the container's room for them, keeping
// the margin the design left on the right and at the bottom.
QSize childrenShortfall(const QWidget *container, const QRect &reachBefore, const QRect &reachNow)
{
    const int rightMargin = qMax(0, container->width() - reachBefore.right() - 1);
    const int bottomMargin = qMax(0, container->height() - reachBefore.bottom() - 1);
    return QSize(qMax(0, reachNow.right() + 1 + rightMargin - container->width()),
                 qMax(0, reachNow.bottom() + 1 + bottomMargin - container->height()));
}

QRect reach(const QList<QWidget *> &children)
{
    QRect all;
    for (const QWidget *child : children)
        all |= child->geometry();
    return all;
}

// The free room around a control: up to its nearest neighbours on the same
// rows (left, right) or columns (above, below), less the gap kept, and to
// the right and below no further than the other controls reach. A control
// that holds it or that it holds (a frame around it) is no neighbour; one
// that the design lets touch it or overlap it a little leaves no room.
// `cutRight` and `cutBelow` are where columns and rows are put in when the
// room is not enough: right of the control, or before a neighbour that
// overlaps it.
struct Room
{
    int left = 0, right = 0, below = 0;
    int cutRight = 0, cutBelow = 0;
};

int roomTo(int gap)
{
    return qMax(0, gap - MinimumGap);
}

Room freeRoom(const QWidget *control, const QRect &r, const QList<QWidget *> &siblings)
{
    const QRect all = reach(siblings);
    Room room;
    room.left = roomTo(r.left());
    room.right = qMax(0, all.right() - r.right());
    room.below = qMax(0, all.bottom() - r.bottom());
    room.cutRight = r.right();
    room.cutBelow = r.bottom();
    for (const QWidget *sibling : siblings) {
        const QRect s = sibling->geometry();
        if (sibling == control || s.contains(r) || r.contains(s))
            continue;
        if (sameRows(s, r) && s.left() > r.left() && s.right() > r.right()) {
            room.right = qMin(room.right, roomTo(s.left() - r.right() - 1));
            room.cutRight = qMin(room.cutRight, s.left() - 1);
        }
        if (sameRows(s, r) && s.right() < r.right() && s.left() < r.left())
            room.left = qMin(room.left, roomTo(r.left() - s.right() - 1));
        if (sameColumns(s, r) && s.top() > r.top() && s.bottom() > r.bottom()) {
            room.below = qMin(room.below, roomTo(s.top() - r.bottom() - 1));
            room.cutBelow = qMin(room.cutBelow, s.top() - 1);
        }
    }
    return room;
}

// Along one direction: where a rectangle starts and ends, and whether two
// rectangles lie side by side across it (rows for a column put in, columns
// for a row put in).
struct Axis
{
    Qt::Orientation orientation;

    int start(const QRect &r) const { return orientation == Qt::Horizontal ? r.left() : r.top(); }
    int end(const QRect &r) const { return orientation == Qt::Horizontal ? r.right() : r.bottom(); }
    bool across(const QRect &a, const QRect &b) const
    {
        return orientation == Qt::Horizontal ? sameRows(a, b) : sameColumns(a, b);
    }
    QRect moved(QRect r, int by) const
    {
        return orientation == Qt::Horizontal ? r.translated(by, 0) : r.translated(0, by);
    }
    QRect stretched(QRect r, int by) const
    {
        if (orientation == Qt::Horizontal)
            r.setRight(r.right() + by);
        else
            r.setBottom(r.bottom() + by);
        return r;
    }
};

void setPlace(QWidget *control, const QRect &place)
{
    control->setMinimumSize(0, 0);
    control->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    control->setGeometry(place);
}

// Makes room for a control grown past the free room beside it: the controls
// after the cut on its rows (on its columns for a row) move along by
// `amount`, and with them every control after the cut that shares an edge
// with one that moves (so that columns and rows stay even) or that one that
// moves would run into. A control across the cut that touches one that
// moves (a line joining it) is stretched.
void putInSpace(const QWidget *control, const QRect &grown, Axis axis, int cut, int amount,
                const QList<QWidget *> &siblings)
{
    QList<QWidget *> moving;
    for (QWidget *sibling : siblings)
        if (sibling != control && axis.start(sibling->geometry()) > cut && axis.across(sibling->geometry(), grown))
            moving << sibling;
    for (bool more = true; more;) {
        more = false;
        for (QWidget *sibling : siblings) {
            const QRect s = sibling->geometry();
            if (sibling == control || moving.contains(sibling) || axis.start(s) <= cut)
                continue;
            const bool joins = std::any_of(moving.cbegin(), moving.cend(), [&](const QWidget *m) {
                const QRect r = m->geometry();
                return axis.start(r) == axis.start(s)
                       || (axis.across(r, s) && axis.start(s) > axis.start(r)
                           && axis.start(s) - axis.end(r) - 1 < amount + MinimumGap);
            });
            if (joins) {
                moving << sibling;
                more = true;
            }
        }
    }
    for (QWidget *sibling : siblings) {
        const QRect s = sibling->geometry();
        if (sibling == control || moving.contains(sibling) || axis.end(s) <= cut)
            continue;
        const bool touches = std::any_of(moving.cbegin(), moving.cend(), [&](const QWidget *m) {
            return m->geometry().adjusted(-1, -1, 1, 1).intersects(s);
        });
        if (touches)
            setPlace(sibling, axis.stretched(s, amount));
    }
    for (QWidget *sibling : moving)
        setPlace(sibling, axis.moved(sibling->geometry(), amount));
}

// The height a word-wrapped label's text needs at a width.
int wrappedHeight(const QLabel *label, int width)
{
    const int frame = label->height() - label->contentsRect().height() + 2 * label->margin();
    const int indent = label->indent() > 0 ? label->indent() : 0;
    const int room = qMax(1, width - (label->width() - label->contentsRect().width()) - 2 * label->margin() - indent);
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(text);
        document.setTextWidth(room);
        return qCeil(document.size().height()) + frame;
    }
    return QFontMetrics(label->font())
               .boundingRect(QRect(0, 0, room, 1 << 20), Qt::TextExpandTabs | Qt::TextWordWrap, text)
               .height()
           + frame;
}

// A word-wrapped label that lacks height is first widened into the free room
// beside it, by the least that puts its text on as few lines as that room
// allows; it then lacks only what those lines still need.
QSize widenRatherThanHeighten(const QWidget *control, QSize lacking, int room)
{
    const auto *label = qobject_cast<const QLabel *>(control);
    if (!label || !label->wordWrap() || lacking.height() <= 0 || !label->pixmap().isNull())
        return lacking;
    const int start = control->width() + qMax(0, lacking.width());
    const int widest = control->width() + room;
    if (widest <= start)
        return lacking;
    const int fewest = qMax(wrappedHeight(label, widest), control->height());
    if (fewest >= qMax(wrappedHeight(label, start), control->height()))
        return lacking;
    int low = start, high = widest; // the text takes the fewest lines at high
    while (low < high) {
        const int middle = (low + high) / 2;
        if (wrappedHeight(label, middle) <= fewest)
            high = middle;
        else
            low = middle + 1;
    }
    return QSize(high - control->width(), fewest - control->height());
}

// Grows one control by what it lacks: into the free room beside it first (a
// centred label on both sides, any other control rightwards; downwards
// only), then by putting in a column or a row for the rest. A control the
// window keeps hidden grows in place only: the others make no room for it. Left and top
// edges that controls shared in the design stay shared (those of centred
// labels aside).
void grow(QWidget *control, QSize lacking, const QList<QWidget *> &siblings)
{
    const QRect before = control->geometry();
    Room room = freeRoom(control, before, siblings);
    lacking = widenRatherThanHeighten(control, lacking, room.right + (centredLabel(control) ? room.left : 0));
    QRect after = before;
    if (lacking.width() > 0) {
        const int leftward = centredLabel(control)
                                 ? qMin(room.left, qMax(lacking.width() / 2, lacking.width() - room.right))
                                 : 0;
        const int rightward = lacking.width() - leftward;
        after.setLeft(before.left() - leftward);
        after.setRight(before.right() + rightward);
        if (rightward > room.right && !control->isHidden())
            putInSpace(control, after, Axis{Qt::Horizontal}, room.cutRight, rightward - room.right, siblings);
        setPlace(control, after);
    }
    if (lacking.height() > 0) {
        room = freeRoom(control, after, siblings);
        after.setBottom(after.bottom() + lacking.height());
        if (lacking.height() > room.below && !control->isHidden())
            putInSpace(control, after, Axis{Qt::Vertical}, room.cutBelow, lacking.height() - room.below, siblings);
        setPlace(control, after);
    }
}

// Push-buttons of one size side by side in a row, or one above the other in
// a column, grow alike, so that the row or the column stays even.
QSize evenWithNeighbours(const QWidget *control, const QList<QWidget *> &siblings)
{
    QSize lacking = shortfall(control);
    if (!qobject_cast<const QPushButton *>(control))
        return lacking;
    const QRect r = control->geometry();
    for (const QWidget *sibling : siblings) {
        const QRect s = sibling->geometry();
        if (sibling != control && qobject_cast<const QPushButton *>(sibling) && s.size() == r.size()
            && (s.left() == r.left() || s.top() == r.top()))
            lacking = lacking.expandedTo(shortfall(sibling));
    }
    return lacking;
}

// Widgets that hold controls of the form: plain widgets and frames, group
// boxes, the program's own panels, and the pages of stacks and tabs. The
// insides of Qt's other controls are theirs.
bool holdsControls(const QWidget *widget)
{
    const QMetaObject *meta = widget->metaObject();
    const bool ownPanel = meta->superClass() == &QWidget::staticMetaObject && meta->className()[0] != 'Q';
    return meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject || ownPanel
           || qobject_cast<const QGroupBox *>(widget) || qobject_cast<const QStackedWidget *>(widget)
           || qobject_cast<const QTabWidget *>(widget);
}

QSize larger(QSize a, QSize b)
{
    return a.expandedTo(b).expandedTo(QSize(0, 0));
}

QSize fitChildren(QWidget *container);

// Pages share the room of their stack: the stack needs what its most
// demanding page needs. A page not shown yet is given the room it will have.
QSize fitPages(const QList<QWidget *> &pages, QSize room)
{
    QSize lacking(0, 0);
    for (QWidget *page : pages) {
        page->resize(room);
        lacking = larger(lacking, fitChildren(page));
    }
    return lacking;
}

// The room a tab widget gives its pages.
QSize pageRoom(const QTabWidget *tabs)
{
    QStyleOptionTabWidgetFrame option;
    option.initFrom(tabs);
    option.lineWidth = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
    option.shape = tabs->tabPosition() == QTabWidget::South ? QTabBar::RoundedSouth
                   : tabs->tabPosition() == QTabWidget::West ? QTabBar::RoundedWest
                   : tabs->tabPosition() == QTabWidget::East ? QTabBar::RoundedEast
                                                             : QTabBar::RoundedNorth;
    option.tabBarSize = tabs->tabBar()->sizeHint();
    option.rect = tabs->rect();
    return tabs->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, tabs).size();
}

// Fits the children of a container and returns how much the container
// itself must grow to hold them.
QSize fitChildren(QWidget *container)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        QList<QWidget *> pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
        return fitPages(pages, pageRoom(tabs));
    }
    QList<QWidget *> children = placedChildren(container);
    if (auto *stack = qobject_cast<QStackedWidget *>(container)) {
        QList<QWidget *> pages;
        for (int i = 0; i < stack->count(); ++i)
            pages << stack->widget(i);
        return fitPages(pages, stack->contentsRect().size());
    }
    if (QLayout *layout = container->layout()) {
        // The layout gives each control at least what its text needs; a
        // panel in it asks for its grown size.
        for (QWidget *child : children) {
            if (!holdsControls(child))
                continue;
            const QSize inner = fitChildren(child);
            if (inner.width() > 0 || inner.height() > 0)
                child->setMinimumSize(child->minimumSize().expandedTo(child->size() + inner));
        }
        layout->invalidate();
        return larger(QSize(0, 0), layout->totalMinimumSize() - container->size());
    }
    if (children.isEmpty())
        return {};
    const QRect reachBefore = reach(children);
    std::sort(children.begin(), children.end(), [](const QWidget *a, const QWidget *b) {
        return a->x() != b->x() ? a->x() < b->x() : a->y() < b->y();
    });
    // The sizes each control needs are taken before any grows (a control
    // stretched meanwhile by a column put in lacks that much less).
    QList<QSize> needed;
    for (QWidget *child : children)
        needed << child->size() + larger(holdsControls(child) ? fitChildren(child) : QSize(),
                                         evenWithNeighbours(child, children));
    for (int i = 0; i < children.size(); ++i) {
        QWidget *child = children.at(i);
        const QSize lacking = larger(needed.at(i) - child->size(), shortfall(child));
        if (lacking.width() > 0 || lacking.height() > 0)
            grow(child, lacking, children);
    }
    return childrenShortfall(container, reachBefore, reach(children));
}

} // namespace

QSize shortfall(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return labelShortfall(label);
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return buttonShortfall(button);
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return groupBoxShortfall(box);
    return {};
}

namespace {

// A form of fixed size keeps a fixed size, the larger one; the window of the
// main window's area around it follows.
void growForm(QWidget *form, QSize lacking)
{
    if (lacking.width() <= 0 && lacking.height() <= 0)
        return;
    const QSize size = form->size() + lacking.expandedTo(QSize(0, 0));
    if (form->minimumSize() == form->maximumSize())
        form->setFixedSize(size);
    else
        form->resize(size.expandedTo(form->minimumSize()));
    if (auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        window && window->minimumSize() == window->maximumSize())
        window->setFixedSize(window->sizeHint());
}

} // namespace

void growToFit(QWidget *form)
{
    if (form)
        growForm(form, fitChildren(form));
}

void growBy(QWidget *control, QSize lacking)
{
    QWidget *child = control;
    while (child && !child->isWindow() && child->parentWidget() && (lacking.width() > 0 || lacking.height() > 0)) {
        QWidget *container = child->parentWidget();
        if (container->layout()) {
            child->setMinimumSize(child->minimumSize().expandedTo(child->size() + lacking.expandedTo(QSize(0, 0))));
            return;
        }
        const QList<QWidget *> siblings = placedChildren(container);
        const QRect reachBefore = reach(siblings);
        grow(child, lacking, siblings);
        lacking = childrenShortfall(container, reachBefore, reach(siblings));
        child = container;
    }
    if (child && child->isWindow())
        growForm(child, lacking);
}

} // namespace TextFit
