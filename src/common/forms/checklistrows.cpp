/*
 * Installs an item delegate whose size hint raises each row that carries a check state to the
 * style's check-box height plus a margin above and below.
 */
#include "common/forms/checklistrows.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// The margin kept above and below a row's check box.
constexpr int BoxMargin = 2;

class CheckBoxRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows without a check state, or with no widget in the option, keep the base hint; a
        // 13-pixel indicator gives rows of at least 17 pixels.
        if (index.data(Qt::CheckStateRole).isValid() && option.widget) {
            const QWidget *view = option.widget;
            const int box = view->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, view);
            size.setHeight(qMax(size.height(), box + 2 * BoxMargin));
        }
        return size;
    }
};

} // namespace

void giveCheckBoxesRoom(QAbstractItemView *list)
{
    list->setItemDelegate(new CheckBoxRowDelegate(list));
}
