#include "common/forms/traduitform.h"

#include "common/forms/textfit.h"

#include "common/numbers.h"
#include "common/apperror.h"
#include "common/translation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <functional>

namespace Translation {

namespace {

// Number of a form, a tab or a header: the whole text as an integer; a text
// that is not a number translates nothing.
int wholeNumber(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    try {
        return Numbers::toInt16(value.toString());
    } catch (const AppError &) {
        return 0;
    }
}

// Number of a control: the number its text starts with, rounded.
int leadingNumber(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    const double v = Numbers::roundHalfEven(Numbers::val(value.toString()));
    if (v < 1 || v > 32767)
        return 0;
    return int(v);
}

QList<int> numberList(const QVariant &value)
{
    QList<int> numbers;
    const QVariantList list = value.toList();
    for (const QVariant &item : list)
        numbers << wholeNumber(item);
    return numbers;
}

void translateTabs(QObject *tabs, const std::function<int()> &count,
                   const std::function<void(int, const QString &)> &setText,
                   const std::function<void(int, const QString &)> &setToolTip)
{
    const QList<int> texts = numberList(tabs->property(TabTagsProperty));
    const QList<int> tips = numberList(tabs->property(TabToolTipTagsProperty));
    for (int i = 0; i < count(); ++i) {
        if (i < texts.size() && texts.at(i) != 0)
            setText(i, TexteTraduction(texts.at(i)));
        if (i < tips.size() && tips.at(i) != 0)
            setToolTip(i, TexteTraduction(tips.at(i)));
    }
}

void translateHeaders(QAbstractItemView *view)
{
    QAbstractItemModel *model = view->model();
    if (!model)
        return;
    const QList<int> numbers = numberList(view->property(HeaderTagsProperty));
    for (int column = 0; column < numbers.size(); ++column) {
        if (numbers.at(column) != 0)
            model->setHeaderData(column, Qt::Horizontal, TexteTraduction(numbers.at(column)));
    }
}

// The caption of a control: its writable "text" property (labels, buttons),
// else its "title" (group boxes). Controls without one are skipped.
void setCaption(QObject *control, const QString &text)
{
    const QMetaObject *meta = control->metaObject();
    for (const char *name : {"text", "title"}) {
        const int index = meta->indexOfProperty(name);
        if (index >= 0 && meta->property(index).isWritable()) {
            meta->property(index).write(control, text);
            return;
        }
    }
}

void translateControl(QObject *control)
{
    if (auto *action = qobject_cast<QAction *>(control)) {
        if (const int n = wholeNumber(action->property(HelpContextIdProperty)))
            action->setText(TexteTraduction(n));
        if (const int n = wholeNumber(action->property(ToolTipTagProperty)))
            action->setToolTip(TexteTraduction(n));
        return;
    }
    auto *widget = qobject_cast<QWidget *>(control);
    if (!widget)
        return;
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        translateTabs(tabs, [tabs] { return tabs->count(); },
                      [tabs](int i, const QString &t) { tabs->setTabText(i, t); },
                      [tabs](int i, const QString &t) { tabs->setTabToolTip(i, t); });
        return;
    }
    if (auto *bar = qobject_cast<QTabBar *>(widget)) {
        translateTabs(bar, [bar] { return bar->count(); },
                      [bar](int i, const QString &t) { bar->setTabText(i, t); },
                      [bar](int i, const QString &t) { bar->setTabToolTip(i, t); });
        return;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        translateHeaders(view);
        return;
    }
    const int tag = leadingNumber(widget->property(TagProperty));
    if (auto *line = qobject_cast<QLineEdit *>(widget)) {
        if (tag)
            line->setText(TexteTraduction(tag));
        return;
    }
    if (auto *edit = qobject_cast<QTextEdit *>(widget)) {
        if (tag)
            edit->setPlainText(TexteTraduction(tag));
        return;
    }
    if (auto *edit = qobject_cast<QPlainTextEdit *>(widget)) {
        if (tag)
            edit->setPlainText(TexteTraduction(tag));
        return;
    }
    if (tag)
        setCaption(widget, TexteTraduction(tag));
    // Looked up on its own: a tooltip whose number is smaller than the
    // caption's still finds its text.
    if (const int tip = leadingNumber(widget->property(ToolTipTagProperty)))
        widget->setToolTip(TexteTraduction(tip));
}

// A widget that is a window of its own (a dialog, a tool window, a child of
// the MDI area) is another form; menus and other pop-ups belong to the form.
bool isOtherForm(const QWidget *widget)
{
    if (qobject_cast<const QMdiSubWindow *>(widget))
        return true;
    if (!widget->isWindow())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

void translateChildren(QObject *parent)
{
    for (QObject *child : parent->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && isOtherForm(widget))
            continue;
        translateControl(child);
        translateChildren(child);
    }
}

} // namespace

void setHelpContextId(QAction *action, int number)
{
    action->setProperty(HelpContextIdProperty, number);
}

void TraduitForm(QWidget *form)
{
    if (!form)
        return;
    const LookupBatch batch;
    if (const int n = wholeNumber(form->property(TagProperty)))
        form->setWindowTitle(TexteTraduction(n));
    translateChildren(form);
    TextFit::growToFit(form);
}

} // namespace Translation
