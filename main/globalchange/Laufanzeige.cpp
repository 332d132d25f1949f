/*
 * Shows a modal progress window whose cancel button takes effect when the running work calls
 * abgebrochen(), which handles events on its first turn and then at most every 50 milliseconds,
 * returning the remembered answer in between; once cancelled, a run stays cancelled.
 */
#include "globalchange/Laufanzeige.h"

#include "Meldungen.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>

Laufanzeige::Laufanzeige(const QString& text, long long gesamt) : m_text(text), m_gesamt(gesamt)
{
    m_dialog = new QProgressDialog(text, QStringLiteral("Abbrechen"), 0, gesamt > 0 ? 1000 : 0, QApplication::activeWindow());
    m_dialog->setObjectName(QStringLiteral("Laufanzeige"));
    m_dialog->setWindowTitle(AnwendungsTitel());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_uhr.start();
}

Laufanzeige::~Laufanzeige() { delete m_dialog; }

bool Laufanzeige::jetztAbgebrochen()
{
    m_erster = true;
    return abgebrochen();
}

bool Laufanzeige::abgebrochen()
{
    if (m_erster || m_uhr.elapsed() >= 50) {
        m_erster = false;
        m_uhr.restart();
        // Scaled to 1000 steps, so record counts beyond the range of int fit the bar too: 250 of
        // 2000 gives 125.
        m_dialog->setValue(m_gesamt > 0 ? int(qMin<long long>(1000, m_stand * 1000 / m_gesamt)) : 0);
        if (m_gesamt > 0)
            m_dialog->setLabelText(m_text + QLatin1Char('\n') + QLocale().toString(m_stand) + QStringLiteral(" von ")
                                   + QLocale().toString(m_gesamt) + QStringLiteral(" Datens\u00e4tzen"));
        QApplication::processEvents();
        if (m_dialog->wasCanceled())
            m_abgebrochen = true;
    }
    return m_abgebrochen;
}
