#include "frmMain.h"

#include "Einstellungen.h"
#include "Oberflaeche.h"
#include "startup/Programmzustand.h"
#include "Uhr.h"
#include "VbFormat.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QStatusBar>

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gAnwendungsTitel);
    resize(800, 600);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIBereich"));
    setCentralWidget(m_mdi);

    m_hilfstext = new QLabel(this);
    m_hilfstext->setObjectName(QStringLiteral("Hilfstext"));
    m_aktiveDatenbank = new QLabel(QStringLiteral("<keine aktive Datenbank>"), this);
    m_aktiveDatenbank->setObjectName(QStringLiteral("AktiveDatenbank"));
    m_aktiveDatenbank->setToolTip(QStringLiteral("Momentan ist keine Datenbank ge\u00f6ffnet (Auswahl per Mausklick)"));
    m_datum = new QLabel(VbFormat(Heute(), QStringLiteral("Short Date")), this);
    m_datum->setObjectName(QStringLiteral("Datum"));
    m_datum->setToolTip(QStringLiteral("Aktuelles Tagesdatum"));
    statusBar()->addWidget(m_hilfstext, 1);
    statusBar()->addPermanentWidget(m_aktiveDatenbank);
    statusBar()->addPermanentWidget(m_datum);
}

void frmMain::Hilfe(const QString& text) { m_hilfstext->setText(text); }
QString frmMain::Hilfe() const { return m_hilfstext->text(); }

void frmMain::AktiveDatenbankSetzen(const QString& text) { m_aktiveDatenbank->setText(text); }
QString frmMain::AktiveDatenbank() const { return m_aktiveDatenbank->text(); }

void frmMain::DatenbankToolsAktivieren(bool aktiv) { m_datenbankToolsAktiv = aktiv; }

void frmMain::FensterzustandSpeichern()
{
    const QString app = gAnwendungsTitel;
    const QString abschnitt = QStringLiteral("Settings");
    const int zustand = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    SaveSetting(app, abschnitt, QStringLiteral("MainState"), QString::number(zustand));
    if (zustand == 1)
        return;
    // Position of the frame, size of the window, as start-up restores them.
    SaveSetting(app, abschnitt, QStringLiteral("MainLeft"), QString::number(x() * kTwipsProPixel));
    SaveSetting(app, abschnitt, QStringLiteral("MainTop"), QString::number(y() * kTwipsProPixel));
    SaveSetting(app, abschnitt, QStringLiteral("MainWidth"), QString::number(width() * kTwipsProPixel));
    SaveSetting(app, abschnitt, QStringLiteral("MainHeight"), QString::number(height() * kTwipsProPixel));
}

void frmMain::closeEvent(QCloseEvent* ereignis)
{
    FensterzustandSpeichern();
    ereignis->accept();
}
