/*
 * Shows a picture in a dialog and derives the visible pixmap again whenever the picture, its mode
 * or the window size changes. BildSetzen keeps the unscaled original and bildZeigen scales from
 * that, so repeated resizing does not degrade the image. The constructor and done() call
 * FensterPosition as a pair, with false on opening and true on closing.
 */
#include "GrfAnz.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

GrfAnz::GrfAnz(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GrfAnz"));
    setWindowTitle(QStringLiteral("Grafikanzeige"));
    const QIcon symbol(gGrafikPfad + QStringLiteral("Grafikanzeige32.ico"));
    if (!symbol.isNull())
        setWindowIcon(symbol);
    auto* spalte = new QVBoxLayout(this);
    spalte->setContentsMargins(0, 0, 0, 0);
    m_bild = new QLabel(this);
    m_bild->setObjectName(QStringLiteral("VideoSoftElastic1"));
    m_bild->setAlignment(Qt::AlignCenter);
    m_bild->setMinimumSize(32, 32);
    // Ignored keeps the pixmap's size out of the layout; otherwise a large picture would stop the
    // window from shrinking below it.
    m_bild->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    spalte->addWidget(m_bild, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Statuszeile"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setFrameShadow(QFrame::Sunken);
    spalte->addWidget(m_status);
    resize(480, 360);
    FensterAnmelden(this);
    FensterPosition(this, false);
}

void GrfAnz::done(int ergebnis)
{
    // Comes first because QDialog::done() hides the window.
    FensterPosition(this, true);
    QDialog::done(ergebnis);
}

void GrfAnz::BildSetzen(const QPixmap& bild, int modus)
{
    m_original = bild;
    m_modus = modus;
    bildZeigen();
}

void GrfAnz::StatusSetzen(const QString& text) { m_status->setText(text); }

void GrfAnz::resizeEvent(QResizeEvent* ereignis)
{
    QDialog::resizeEvent(ereignis);
    bildZeigen();
}

void GrfAnz::bildZeigen()
{
    if (m_original.isNull()) {
        m_bild->clear();
        return;
    }
    const QSize flaeche = m_bild->size();
    // An 800x600 picture on a 400x400 panel becomes 400x400 in mode 1 and 400x300 in mode 2.
    if (m_modus == 1)
        m_bild->setPixmap(m_original.scaled(flaeche, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    else if (m_modus == 2)
        m_bild->setPixmap(m_original.scaled(flaeche, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_bild->setPixmap(m_original);
}
