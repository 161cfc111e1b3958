// The least a Qt Widgets program can do to show an empty window of the editor's size and wait for
// a 100 ms timer: the baseline for the editor's start-up and memory.
#include "peak_rss.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(571, 455);
    window.show();
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, [] {
        reportPeakRss();
        ::_exit(0);
    });
    timer.start();
    return app.exec();
}
