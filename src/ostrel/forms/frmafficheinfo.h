#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QListWidget;

// The detail of the last DNS test: one list of lines in a fixed-pitch
// font, in a sizable window shown modally. Each showing builds a new
// window, so its list holds the lines of that showing only.
class FrmAfficheInfo : public QDialog
{
    Q_OBJECT

public:
    explicit FrmAfficheInfo(QWidget *parent = nullptr);

    // Fills a new window with lines and shows it until the user closes it.
    static void showLines(const QStringList &lines, QWidget *parent);
    // The window being shown, or nullptr.
    static FrmAfficheInfo *shown();

    QListWidget *LstInfo;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
