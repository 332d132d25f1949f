// What both backup windows do alike.
#include "SicherungGemeinsam.h"

#include "BrantorAllgemein.h"
#include "mBrowseDialog.h"

#include <QDir>
#include <QFile>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

Fortschrittsbalken::Fortschrittsbalken(QWidget* eltern) : QProgressBar(eltern)
{
    setRange(0, 100);
    setValue(0);
    // The built-in text is off because paintEvent draws the percentage itself.
    setTextVisible(false);
    setMinimumWidth(120);
}

void Fortschrittsbalken::paintEvent(QPaintEvent* e)
{
    // The base class paints the bar first, so that plate and text lie on top of it.
    QProgressBar::paintEvent(e);
    const QString text = QString::number(value()) + QStringLiteral(" %");
    QPainter p(this);
    const QFontMetrics fm(font());
    // The plate leaves 4 pixels at each side of the text and stays at least 4 pixels lower than
    // the bar, even with a large font.
    QRect platte(QPoint(0, 0), QSize(fm.horizontalAdvance(text) + 8, std::min(height() - 4, fm.height() + 2)));
    platte.moveCenter(rect().center());
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::Base));
    p.drawRoundedRect(platte, 3, 3);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(platte, Qt::AlignCenter, text);
}

QString EintragAnzeige::text(const QModelIndex& eintrag)
{
    // The German format is fixed, whatever the system's locale: 1234567 is shown as 1.234.567.
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    QString t = eintrag.data(Qt::DisplayRole).toString() + QStringLiteral("   (")
                + deutsch.toString(eintrag.data(GroesseRolle).toLongLong()) + QStringLiteral(" Bytes");
    const QDateTime zeit = eintrag.data(ZeitRolle).toDateTime();
    // Without a valid time the text ends after the byte count.
    if (zeit.isValid())
        t += QStringLiteral(", ") + zeit.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return t + u')';
}

void EintragAnzeige::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& eintrag) const
{
    // The base class fills the option from the item, including its text, so the replacement has to
    // come afterwards. Only the painted option changes, not the model.
    QStyledItemDelegate::initStyleOption(option, eintrag);
    option->text = text(eintrag);
}

namespace sicherung {

namespace {
const QString CR = QStringLiteral("\r");
}

QString StandardSicherungsordner()
{
    return QDir::homePath() + QStringLiteral("/DatoraSicherung/");
}

QString SicherungsordnerAusWert(const QString& gespeichert)
{
    QString ordner = gespeichert.trimmed();
    if (ordner.isEmpty() || ordner.compare(QStringLiteral("A:\\"), Qt::CaseInsensitive) == 0 || ordner == u"\\"
        || ordner == u"/")
        ordner = StandardSicherungsordner();
    // The closing "/" is added before the test for an archive name, so that "/daten/Satz.ZIP" with
    // and without it is caught by one comparison. The slash is then cut off again to take the
    // folder of that file.
    ordner = brantor::PfadMitBackslash(ordner);
    if (ordner.right(5).toUpper() == u".ZIP/")
        ordner = brantor::PfadMitBackslash(brantor::VerzeichnisVonDatei(ordner.left(ordner.size() - 1), QString()));
    return ordner;
}

QString SicherungsordnerWaehlen(const QString& alt, QWidget* eltern)
{
    mBrowseDialog dialog;
    dialog.BrowseStartDir(alt);
    dialog.BrowseMitNeu(true);
    dialog.BrowseTitel(QStringLiteral("Bitte wählen Sie das Sicherungslaufwerk/Verzeichnis aus\r\nAlte Einstellung: ") + alt, alt,
                       eltern);
    // Cancelling and an empty selection both give an empty text, so the caller must test for it
    // before replacing the old folder.
    if (!dialog.Show())
        return QString();
    QString ordner = dialog.ReturnPath();
    if (ordner.isEmpty())
        return QString();
    // If an archive file was picked, its folder is meant. The path has no closing "/" added yet,
    // so four characters are compared here.
    if (ordner.right(4).toUpper() == u".ZIP")
        ordner = brantor::VerzeichnisVonDatei(ordner, QString());
    return brantor::PfadMitBackslash(ordner);
}

QString RuecksicherungsFrage()
{
    return QStringLiteral("Bei einer Rücksicherung werden grundsätzlich vorhandene Daten") + CR
           + QStringLiteral("mit den gesicherten Daten im Sicherungssatz überschrieben.") + CR + CR
           + QStringLiteral("Falls Sie die Rücksicherung irrtümlich gewählt haben sollten,") + CR
           + QStringLiteral("können Sie jetzt noch abbrechen.") + CR + CR + QStringLiteral("Rücksicherung jetzt durchführen?");
}

QString ReparaturFrage()
{
    return QStringLiteral("Der Reparatur-Versuch sollte nur dann erfolgen, wenn ein Zugriff auf das") + CR
           + QStringLiteral("Sicherungs-Archiv nicht mehr möglich ist.") + CR + CR
           + QStringLiteral("Da die Reparatur nicht garantiert werden kann, sollte sicherheitshalber vorher die") + CR
           + QStringLiteral("Zip-Datei umkopiert werden und erst dann der Reparatur-Versuch gestartet werden.") + CR + CR
           + QStringLiteral("Reparatur jetzt starten?");
}

QString PruefungsText(bool reparieren, int ergebnis, bool abgebrochen, const QString& fehlertext,
                      const QString& aufbewahrtesOriginal)
{
    QString text;
    // An abort goes before the result code: an aborted run that also returns an error is reported
    // as aborted, without the advice to make a new backup.
    if (ergebnis != 0 && !abgebrochen)
        text = (reparieren ? QStringLiteral("Beim Reparieren wurden Fehler festgestellt! ")
                           : QStringLiteral("Beim Prüfen wurden Fehler festgestellt! "))
               + CR + CR + fehlertext + CR + CR + QStringLiteral("Die Sicherung sollte erneut erstellt werden.");
    else if (abgebrochen)
        text = reparieren ? QStringLiteral("Die Reparatur wurde abgebrochen.") : QStringLiteral("Die Prüfung wurde abgebrochen.");
    else
        text = reparieren ? QStringLiteral("Das Zip-Archiv wurde erfolgreich repariert und sollte wieder benutzbar sein.")
                          : QStringLiteral("Das Zip-Archiv wurde erfolgreich geprüft, Fehler wurden nicht festgestellt.");
    // The kept original is named after a failed or aborted repair as well, since the user may need
    // it most then.
    if (reparieren && !aufbewahrtesOriginal.isEmpty())
        text += CR + CR + QStringLiteral("Das ursprüngliche Archiv wurde unverändert als \"")
                + QFileInfo(aufbewahrtesOriginal).fileName() + QStringLiteral("\" aufbewahrt.");
    return text;
}

bool SicherheitskopieAnlegen(const QString& quelle, const QString& backupOrdner, const QString& name, QString* grund)
{
    // The temporary file lies in the same folder as the target, so the rename stays on one file
    // system and needs no second copy.
    const QString ordner = brantor::PfadMitBackslash(backupOrdner);
    const QString ziel = ordner + name;
    const QString temp = ordner + QStringLiteral(".~") + name + QStringLiteral(".kopie");
    // QFile::copy refuses to overwrite, so a leftover from an interrupted run would block this
    // copy.
    QFile::remove(temp);
    QString fehler;
    // The chain stops at the first failure, so the rename runs only after a complete copy. It uses
    // std::rename because QFile::rename does not replace an existing file.
    if (!QFileInfo(ordner).isDir())
        fehler = QStringLiteral("das Verzeichnis \"%1\" fehlt").arg(ordner);
    else if (QFile q(quelle); !q.copy(temp))
        fehler = q.errorString();
    else if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(ziel).constData()) != 0)
        fehler = QString::fromLocal8Bit(std::strerror(errno));
    if (fehler.isEmpty())
        return true;
    // After a failure the partial copy is removed; an older copy under the final name has not been
    // touched.
    QFile::remove(temp);
    if (grund)
        *grund = fehler;
    return false;
}

}  // namespace sicherung
