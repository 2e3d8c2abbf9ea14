// The start-up baseline: a Qt Widgets program that shows one window, borderless and of the splash's
// size so that only the program's own work differs from the splash.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    window.setWindowTitle(QStringLiteral("Minimal Window"));
    window.resize(784, 42);
    window.show();
    return QApplication::exec();
}
