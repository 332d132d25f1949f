// Lays every button style out in its four states (normal, hovered, pressed, disabled), and with
// the focus, in one window and saves the window as a picture.
#include "ZTXPButton.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {
// A small disk picture on white, the mask colour, for when no icon file is given.
QImage drawnPicture()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(2, 2, 12, 12, QColor(0x20, 0x4A, 0x87));
    p.fillRect(5, 2, 6, 4, QColor(0xEE, 0xEE, 0xEC));
    p.fillRect(4, 9, 8, 5, QColor(0xBA, 0xBD, 0xB6));
    return img;
}

QImage defaultPicture()
{
    const QString ico = QStringLiteral(DATORA_BINARY_DIR "/bin/Grafik/sichern16.ico");
    const QImage img(ico);
    return img.isNull() ? drawnPicture() : img;
}

void send(ZTXPButton* b, QEvent::Type type, Qt::MouseButton button)
{
    const QPointF mitte(b->width() / 2.0, b->height() / 2.0);
    QMouseEvent e(type, mitte, b->mapToGlobal(mitte), button, type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(b, &e);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::current().filePath("lumeq_kontaktbogen.png");
    const QImage picture = argc > 2 && argv[2][0] ? QImage(QString::fromLocal8Bit(argv[2])) : defaultPicture();
    // Enlarged pixel for pixel, to look at single pixels.
    const int zoom = argc > 3 ? std::max(1, QString::fromLatin1(argv[3]).toInt()) : 1;

    QWidget w;
    w.setWindowTitle(QStringLiteral("Lumeq"));
    auto* grid = new QGridLayout(&w);
    const QStringList states{QStringLiteral("normal"), QStringLiteral("Maus darüber"), QStringLiteral("gedrückt"),
                             QStringLiteral("gesperrt"), QStringLiteral("Fokus")};
    for (int s = 0; s < states.size(); ++s)
        grid->addWidget(new QLabel(states[s], &w), 0, s + 1, Qt::AlignCenter);
    const int types[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14};
    QList<ZTXPButton*> hover, pressed, focused;
    int row = 1;
    for (int type : types) {
        grid->addWidget(new QLabel(QStringLiteral("%1 %2").arg(type).arg(ButtonTypeName(type)), &w), row, 0);
        for (int s = 0; s < states.size(); ++s) {
            auto* b = new ZTXPButton(QStringLiteral("b%1_%2").arg(type).arg(s), &w);
            b->setButtonType(type);
            b->setCaption(QStringLiteral("&Sichern"));
            b->setPictureNormal(picture);
            b->setFixedSize(110, 30);
            if (s == 3)
                b->setEnabled(false);
            if (s == 1)
                hover << b;
            if (s == 2)
                pressed << b;
            if (s == 4)
                focused << b;
            grid->addWidget(b, row, s + 1);
        }
        ++row;
    }
    w.show();
    QTimer::singleShot(300, [&] {
        for (ZTXPButton* b : hover)
            send(b, QEvent::MouseMove, Qt::NoButton);
        // Each button of the last column as if it had the focus (a window has only one).
        for (ZTXPButton* b : focused) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(b, &in);
        }
        for (ZTXPButton* b : pressed) {
            send(b, QEvent::MouseMove, Qt::NoButton);
            send(b, QEvent::MouseButtonPress, Qt::LeftButton);
        }
        QTimer::singleShot(300, [&] {
            QImage sheet = w.grab().toImage();
            if (zoom > 1)
                sheet = sheet.scaled(sheet.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            sheet.save(out);
            app.quit();
        });
    });
    app.exec();
    return QFile::exists(out) ? 0 : 1;
}
