// Writes a picture of the whole screen (an X display, e.g. under Xvfb) to a PNG file:
//   datora_bildschirmfoto ZIEL.png [WARTEZEIT_MS]
// Used to look at the program as a user sees it.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "Aufruf: %s ZIEL.png [WARTEZEIT_MS]\n", argv[0]);
        return 2;
    }
    if (argc > 2)
        QThread::msleep(QString::fromLocal8Bit(argv[2]).toULong());
    QScreen* schirm = QGuiApplication::primaryScreen();
    if (!schirm || !schirm->grabWindow(0).save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "Bild nicht geschrieben\n");
        return 1;
    }
    return 0;
}
