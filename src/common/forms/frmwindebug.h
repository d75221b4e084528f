#pragma once

#include <QWidget>

class QListWidget;
class QMdiArea;

// Collects time-stamped trace lines (the transport's retries) in a child
// window of the main window. Never translated.
class FrmWinDebug : public QWidget
{
    Q_OBJECT

public:
    explicit FrmWinDebug(QWidget *parent = nullptr);

    QListWidget *LstDebug;

    // Appends "hh:mm:ss - text" and selects it, which scrolls it into view.
    void DebugInfo(const QString &text);

    // The loaded window, or nullptr.
    static FrmWinDebug *loaded();

    // Makes AfficheDebug open the window inside host (at its top-left
    // corner) when it is not loaded; without a host it opens on its own.
    static void installSink(QMdiArea *host);

protected:
    void closeEvent(QCloseEvent *event) override;
};
