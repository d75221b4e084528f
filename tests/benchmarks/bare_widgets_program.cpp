// The floor of the start-up benchmark: a bare Qt Widgets program, linked
// with every library the program links (see CMakeLists.txt), that shows a
// maximised main window and quits once the window has been painted, as the
// program does with --quit-after-start (its start-up paints the main window
// before the quit runs). Quitting before the first paint would leave the
// floor without the work of putting a window on the screen at all.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

namespace {

class MainWindow : public QMainWindow
{
protected:
    void paintEvent(QPaintEvent *event) override
    {
        QMainWindow::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MainWindow window;
    window.showMaximized();
    // A platform that never paints the window fails the run instead of
    // hanging it.
    QTimer::singleShot(10000, &app, [&app] { app.exit(1); });
    return app.exec();
}
