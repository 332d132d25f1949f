#include "about.h"

#include "startup/Programmzustand.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

about::about(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("about"));
    auto* layout = new QVBoxLayout(this);
    auto* titel = new QLabel(gLangerProduktTitel, this);
    QFont f = titel->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    titel->setFont(f);
    layout->addWidget(titel);
    layout->addWidget(new QLabel(QStringLiteral("Version %1.%2.%3").arg(gVersionMajor).arg(gVersionMinor).arg(gVersionRevision), this));
    layout->addWidget(new QLabel(QStringLiteral("Freie Software unter der GNU General Public License, Version 3 oder sp\u00e4ter."), this));
    setAutoFillBackground(true);
    adjustSize();
    if (const QScreen* schirm = screen())
        move(schirm->availableGeometry().center() - rect().center());
    setStyleSheet(QStringLiteral("about { border: 1px solid palette(dark); }"));
}
