#pragma once

#include <QStringList>
#include <QTableWidget>

// A grid of names, one column, one name per row, edited with the keys on
// the current row: a typed character is appended, Backspace removes the
// last character, Delete (with any modifier) empties the name, Enter does
// nothing. The tooltip shows the whole name under the mouse pointer.
class NameGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit NameGrid(QWidget *parent = nullptr);

    // Empties every cell and gives the grid rows rows, its column as wide as the grid.
    void resetRows(int rows);
    // Empties every cell, keeping the rows.
    void clearNames();
    // Puts the names into rows 0, 1, ...: each becomes the current row in
    // turn. More names than rows is an error (AppError 9): the names up to
    // the last row stay shown.
    void fill(const QStringList &names);
    QString name(int row) const;
    QStringList names() const;

signals:
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void setName(int row, const QString &text);
};
