// The reference for the start-up benchmark: a bare Qt window of the main window's size
// and title, shown and run, with nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Glyphsmith"));
    window.setFixedSize(521, 382);
    window.show();
    return application.exec();
}
