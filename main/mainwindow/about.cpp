/*
 * Builds one small window that serves both as splash screen and as info box. The constructor lays
 * out icon, title and notices and places the window, with the button hidden; InfoUeberZeigen then
 * shows the button and runs the box modally. paintEvent adds a border in the frameless form.
 */
#include "about.h"

#include "frmMain.h"
#include "startup/Programmzustand.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

QString about::InfoText()
{
    return QStringList{
        gProduktName + QStringLiteral(" Version: ") + QString::number(gVersionMajor) + QStringLiteral("  Release: ") +
            QString::number(gVersionRevision),
        QStringLiteral("Copyright \u00a9 die Entwickler von Datora"),
        QStringLiteral("Freie Software unter der GNU General Public License, Version 3 oder sp\u00e4ter"),
        QStringLiteral("Report-/Druckmodul: Datoras eigenes Berichtsmodul"),
        QStringLiteral("Druckausgabe und Vorschau \u00fcber Qt Print Support"),
    }.join(QLatin1Char('\n'));
}

about::about(QWidget* parent, bool alsStartbild)
    : QDialog(parent, alsStartbild ? Qt::SplashScreen | Qt::FramelessWindowHint : Qt::Dialog)
{
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("Info \u00fcber ") + gProduktName);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* aussen = new QHBoxLayout(this);
    auto* bild = new QLabel(this);
    bild->setObjectName(QStringLiteral("Picture2"));
    const QIcon symbol(gGrafikPfad + QStringLiteral("Kartei32.ico"));
    if (!symbol.isNull())
        bild->setPixmap(symbol.pixmap(48, 48));
    bild->setAlignment(Qt::AlignTop);
    aussen->addWidget(bild);
    auto* spalte = new QVBoxLayout;
    auto* titel = new QLabel(gLangerProduktTitel, this);
    QFont gross = titel->font();
    // The title scales with the default font, so it keeps its proportion: 10 points become 18.
    gross.setPointSizeF(gross.pointSizeF() * 1.8);
    gross.setBold(true);
    titel->setFont(gross);
    spalte->addWidget(titel);
    m_text = new QLabel(InfoText(), this);
    m_text->setObjectName(QStringLiteral("Label1"));
    spalte->addWidget(m_text);
    m_weiter = new QPushButton(QStringLiteral("Weiter"), this);
    m_weiter->setObjectName(QStringLiteral("Command1_0"));
    m_weiter->setVisible(false);
    connect(m_weiter, &QPushButton::clicked, this, &QDialog::accept);
    spalte->addWidget(m_weiter, 0, Qt::AlignRight);
    aussen->addLayout(spalte, 1);
    adjustSize();
    // Centred across, three tenths of the free height above.
    if (const QScreen* schirm = screen()) {
        const QRect s = schirm->geometry();
        // With a screen 1000 pixels high and a box of 200, 800 are free and the box starts 240
        // below the top edge.
        move(s.x() + (s.width() - width()) / 2, s.y() + int((s.height() - height()) * 0.3));
    }
}

void about::paintEvent(QPaintEvent* ereignis)
{
    QDialog::paintEvent(ereignis);
    // The splash has no frame of its own: a thin line around it.
    if (windowFlags() & Qt::FramelessWindowHint) {
        QPainter maler(this);
        maler.setPen(palette().color(QPalette::Dark));
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so without
        // the -1 the right and bottom lines would fall outside the window.
        maler.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void InfoUeberZeigen()
{
    // Must be created with new: the box carries WA_DeleteOnClose, so exec destroys it at its end
    // and the pointer is invalid afterwards.
    auto* box = new about(frmMain::Instanz(), false);
    box->Weiter()->setVisible(true);
    box->Weiter()->setDefault(true);
    // The constructor measured the box while the button was hidden and took up no room, hence the
    // second adjustSize.
    box->adjustSize();
    box->exec();
}
