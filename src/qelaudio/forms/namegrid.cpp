/*
 * Shows a list of names as a one-column, header-less table that the user edits by typing straight
 * into the current row, with no cell editor. resetRows sizes it and fill writes the names. names()
 * reads every row back, giving an empty string for a row without an item. Leaving the grid emits
 * focusLost so the owner can store the names, and hovering shows the full name under the pointer.
 */
#include "qelaudio/forms/namegrid.h"

#include "common/apperror.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

NameGrid::NameGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setColumnCount(1);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setStretchLastSection(true);
    // No editor opens; keyPressEvent does all the typing.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setMouseTracking(true);
}

void NameGrid::resetRows(int rows)
{
    clearNames();
    setRowCount(rows);
    // The column takes the viewport's width at this moment.
    setColumnWidth(0, viewport()->width());
    // The first row becomes current so that typing goes to it at once.
    if (rows > 0)
        setCurrentCell(0, 0);
}

void NameGrid::clearNames()
{
    // Keeps the row count and blanks only the text.
    for (int row = 0; row < rowCount(); ++row)
        setName(row, QString());
}

void NameGrid::fill(const QStringList &names)
{
    clearNames();
    for (int k = 0; k < names.size(); ++k) {
        // The rows before the overflow are already written: five names in four rows fill rows 0 to
        // 3 and then throw.
        if (k >= rowCount())
            throw AppError(ErrorNumber::SubscriptOutOfRange, QStringLiteral("Subscript out of range"));
        // Each written row becomes current, so after fill the last written row is current.
        setCurrentCell(k, 0);
        setName(k, names.at(k));
    }
}

QString NameGrid::name(int row) const
{
    const QTableWidgetItem *cell = item(row, 0);
    return cell ? cell->text() : QString();
}

QStringList NameGrid::names() const
{
    QStringList list;
    for (int row = 0; row < rowCount(); ++row)
        list << name(row);
    return list;
}

void NameGrid::setName(int row, const QString &text)
{
    // Items are created on first write, so rows never written have no item.
    if (QTableWidgetItem *cell = item(row, 0))
        cell->setText(text);
    else
        setItem(row, 0, new QTableWidgetItem(text));
}

void NameGrid::keyPressEvent(QKeyEvent *event)
{
    const int row = currentRow();
    switch (event->key()) {
    case Qt::Key_Delete:
        if (row >= 0)
            setName(row, QString());
        return;
    case Qt::Key_Backspace:
        if (row >= 0)
            setName(row, name(row).chopped(qMin<qsizetype>(1, name(row).size())));
        return;
    case Qt::Key_Return:
    // Return and Enter are swallowed so that they do not move the current row.
    case Qt::Key_Enter:
        return;
    default:
        break;
    }
    const QString text = event->text();
    // Printable text is appended unless Ctrl or Alt is held; Shift still types.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (row >= 0)
            setName(row, name(row) + text);
        return;
    }
    QTableWidget::keyPressEvent(event); // arrows and the other movement keys
}

void NameGrid::focusOutEvent(QFocusEvent *event)
{
    QTableWidget::focusOutEvent(event);
    // Emitted after the base handling, once the focus has left.
    emit focusLost();
}

void NameGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Outside any cell the tool tip is cleared.
    setToolTip(index.isValid() ? name(index.row()) : QString());
    QTableWidget::mouseMoveEvent(event);
}
