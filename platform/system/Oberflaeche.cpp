#include "Oberflaeche.h"

#include "Meldungen.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
QString& hilfe()
{
    static QString h;
    return h;
}
} // namespace

void SanduhrAn()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void SanduhrAus()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
}

void DoEvents() { QCoreApplication::processEvents(); }

QString HilfeDatei() { return hilfe(); }
void HilfeDateiSetzen(const QString& pfad) { hilfe() = pfad; }

void HilfeZeigen(int kontextId)
{
    if (hilfe().isEmpty() || !QFileInfo(hilfe()).isFile()) {
        MsgBox(QStringLiteral("Die Hilfedatei ist nicht vorhanden."), vbExclamation);
        return;
    }
    QUrl url = QUrl::fromLocalFile(hilfe());
    if (kontextId > 0)
        url.setFragment(QStringLiteral("id%1").arg(kontextId));
    QDesktopServices::openUrl(url);
}

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void DeutscheUebersetzungLaden()
{
    static QTranslator* uebersetzung = nullptr;
    if (uebersetzung)
        return;
    uebersetzung = new QTranslator(QCoreApplication::instance());
    if (uebersetzung->load(QLocale(QLocale::German), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(uebersetzung);
}
