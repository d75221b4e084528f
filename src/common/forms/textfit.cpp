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
#include <QTabWidget>
#include <QTextDocument>
#include <algorithm>

namespace TextFit {

namespace {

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

bool centredHorizontally(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->alignment() & Qt::AlignHCenter;
    return qobject_cast<const QPushButton *>(control) != nullptr;
}

bool centredVertically(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->alignment() & Qt::AlignVCenter;
    return true;
}

bool overlap(int a1, int a2, int b1, int b2)
{
    return a1 < b2 && b1 < a2;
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

// Grows one control by what it lacks and moves the siblings after it along.
void grow(QWidget *control, QSize lacking, const QList<QWidget *> &siblings)
{
    const QRect before = control->geometry();
    QRect after = before;
    if (lacking.width() > 0) {
        const int leftward = centredHorizontally(control) ? qMin(lacking.width() / 2, before.left()) : 0;
        after.setLeft(before.left() - leftward);
        after.setRight(before.right() + lacking.width() - leftward);
    }
    if (lacking.height() > 0) {
        const int upward = centredVertically(control) ? qMin(lacking.height() / 2, before.top()) : 0;
        after.setTop(before.top() - upward);
        after.setBottom(before.bottom() + lacking.height() - upward);
    }
    control->setMinimumSize(0, 0);
    control->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    control->setGeometry(after);
    const int dx = after.right() - before.right(), dy = after.bottom() - before.bottom();
    for (QWidget *sibling : siblings) {
        if (sibling == control)
            continue;
        const QRect s = sibling->geometry();
        if (dx > 0 && s.left() > before.right() && overlap(s.top(), s.bottom() + 1, after.top(), after.bottom() + 1))
            sibling->move(sibling->x() + dx, sibling->y());
        else if (dy > 0 && s.top() > before.bottom()
                 && overlap(s.left(), s.right() + 1, after.left(), after.right() + 1))
            sibling->move(sibling->x(), sibling->y() + dy);
    }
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
// demanding page needs.
QSize fitPages(const QList<QWidget *> &pages)
{
    QSize lacking(0, 0);
    for (QWidget *page : pages)
        lacking = larger(lacking, fitChildren(page));
    return lacking;
}

// Fits the children of a container and returns how much the container
// itself must grow to hold them.
QSize fitChildren(QWidget *container)
{
    if (auto *tabs = qobject_cast<QTabWidget *>(container)) {
        QList<QWidget *> pages;
        for (int i = 0; i < tabs->count(); ++i)
            pages << tabs->widget(i);
        return fitPages(pages);
    }
    QList<QWidget *> children = placedChildren(container);
    if (auto *stack = qobject_cast<QStackedWidget *>(container)) {
        QList<QWidget *> pages;
        for (int i = 0; i < stack->count(); ++i)
            pages << stack->widget(i);
        return fitPages(pages);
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
    for (QWidget *child : children) {
        const QSize lacking = larger(holdsControls(child) ? fitChildren(child) : QSize(), shortfall(child));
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
