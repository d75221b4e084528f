// The floor of the start-up benchmark: a bare Qt Widgets program that shows
// a maximised main window and quits as soon as the event loop runs, as the
// program does with --quit-after-start.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
