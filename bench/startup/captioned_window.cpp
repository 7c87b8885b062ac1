// A second reference for the start-up benchmark: a Qt window of the main window's size,
// title and font that holds what makes its first frame cost more than a bare one, the
// text: the eight push buttons with the main window's captions where they stand, and
// the info line's label. No glyphs, no preview, no work folder.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Glyphsmith"));
    window.setFixedSize(521, 382);
    QFont font = window.font();
    font.setPixelSize(12);
    window.setFont(font);

    const char* const captions[] = {"Load Image", "Capture Icon", "Modify Icon", "Save Icon",
                                    "Help",       "About",        "Home Page",   "Icon Set"};
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), &window);
        button->setGeometry(i < 4 ? 0 : 431, (i % 4) * 90 + 2, 90, i == 7 ? 41 : 87);
    }
    auto* info = new QLabel(QStringLiteral("Icon Info"), &window);
    info->setAlignment(Qt::AlignHCenter);
    info->setGeometry(92, 369, 339, 13);

    window.show();
    return application.exec();
}
