// The OLE field of the mask window and the way its embedded file is chosen, opened in the
// desktop's program, taken back and deleted.
#include "MaskenObjekt.h"

#include "C1Elastic.h"
#include "DataControl.h"
#include "Meldungen.h"
#include "OpenSaveDLG.h"
#include "Wert.h"
#include "frmMaske.h"
#include "mainwindow/frmMain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>
#include <QTemporaryDir>

namespace {

// The replaceable opener, empty at first. As a static inside a function it exists before its first
// use, whatever the order in which files are initialised.
ObjektOeffner& oeffner()
{
    static ObjektOeffner o;
    return o;
}

bool mitDesktopOeffnen(const QUrl& url)
{
    // An opener that has been set replaces the desktop completely, its result included; setting an
    // empty function brings the desktop back.
    if (oeffner())
        return oeffner()(url);
    return QDesktopServices::openUrl(url);
}

QString anfuehren(const QString& name) { return QString::fromUtf8("\u201E") + name + QString::fromUtf8("\u201C"); }

// Always in German notation, whatever the system's locale: 1023 gives "1.023 Bytes", 1536 gives
// "1,5 KB" and 1048576 gives "1,0 MB".
QString groesseText(qsizetype bytes)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    if (bytes < 1024)
        return de.toString(bytes) + QStringLiteral(" Bytes");
    if (bytes < 1024 * 1024)
        return de.toString(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return de.toString(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

} // namespace

void ObjektOeffnerSetzen(ObjektOeffner neu) { oeffner() = std::move(neu); }

Objektfeld::Objektfeld(QWidget* parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Starting a running timer begins its time anew, so a burst of file events leads to a single
    // check, 400 ms after the last of them.
    m_pruefung.setSingleShot(true);
    m_pruefung.setInterval(400);
    // Editors write a file in several steps, or write a new one and rename it over the old:
    // the check waits until the writing has settled and watches the folder as well.
    connect(&m_waechter, &QFileSystemWatcher::fileChanged, this, [this] { m_pruefung.start(); });
    connect(&m_waechter, &QFileSystemWatcher::directoryChanged, this, [this] { m_pruefung.start(); });
    connect(&m_pruefung, &QTimer::timeout, this, &Objektfeld::KopiePruefen);
}

Objektfeld::~Objektfeld() = default;

void Objektfeld::setBackColor(quint32 ole)
{
    OleFarbeSetzen(this, QPalette::Window, ole);
    update();
}

QVariant Objektfeld::BindWert() const
{
    // An empty field is saved as Null. Bytes that could not be read as an object are handed back
    // exactly as they came, so saving the record does not alter them.
    return m_daten.isEmpty() ? NullWert() : QVariant(m_daten);
}

void Objektfeld::BindWertZeigen(const QVariant& wert)
{
    // Another record: a copy still open belongs to the record before and is no longer offered
    // back.
    kopieBeenden();
    // Showing a stored value is not a change by the user, hence the false: the field must not
    // count as edited just because the record moved.
    datenSetzen(IstNull(wert) || !wert.isValid() ? QByteArray() : wert.toByteArray(), false);
}

// The one place where the bytes, the object read from them and the preview change, which keeps the
// three in step. `geaendert` becomes the field's changed mark, so false also clears an earlier
// one.
void Objektfeld::datenSetzen(const QByteArray& daten, bool geaendert)
{
    m_daten = daten;
    m_objekt = ObjektLesen(m_daten);
    m_vorschau = QPixmap();
    // The stored type only decides whether decoding is tried. When the bytes are no readable image
    // the preview stays null and paintEvent draws a file symbol instead.
    if (m_objekt && m_objekt->MimeTyp.startsWith(QLatin1String("image/"))) {
        const QImage bild = QImage::fromData(m_objekt->Inhalt);
        if (!bild.isNull())
            m_vorschau = QPixmap::fromImage(bild);
    }
    if (m_objekt)
        setToolTip(m_objekt->Dateiname + QStringLiteral(" (") + groesseText(m_objekt->Inhalt.size()) + QLatin1Char(')'));
    else
        setToolTip(QString());
    setDataChanged(geaendert);
    update();
}

void Objektfeld::DoppelKlick()
{
    if (!isEnabled())
        return;
    // In type 3 Bearbeiten and Loeschen do nothing, so the double click goes straight to choosing
    // a file instead of offering the menu.
    if (OLEType() == 3) {
        Einfuegen();
        return;
    }
    frmMain* haupt = frmMain::Instanz();
    if (!haupt)
        return;
    // The answer is the position in this list from 1, so a new entry or another order needs the
    // tests below changed too. Any other answer does nothing.
    const int wahl = haupt->PopupAuswahl({QStringLiteral("Objekt bearbeiten"), QString::fromUtf8("Objekt löschen")}, true, this);
    if (wahl == 1)
        Bearbeiten();
    else if (wahl == 2)
        Loeschen();
}

// Embeds a file the user picks and returns true only when that happened. All checks come before
// the first change, so a cancelled dialog or a refused file leaves the old object and its open
// copy as they were.
bool Objektfeld::Einfuegen()
{
    OpenSaveDLG dialog;
    dialog.setDialogTitle(QString::fromUtf8("Objekt einfügen"));
    dialog.setFileNameModus(1);
    dialog.setFilter(QStringLiteral("Alle Dateien") + QChar(0) + QStringLiteral("*.*"));
    dialog.setOwner(window());
    dialog.Show();
    const QString pfad = dialog.ReturnPath();
    if (pfad.isEmpty())
        return false;
    const QFileInfo info(pfad);
    // This form of the name is the one shown in the messages and stored with the object; the file
    // itself is still read by its full path.
    const QString name = SichererDateiname(info.fileName());
    if (!info.isFile()) {
        MsgBox(QString::fromUtf8("Die Datei %1 ist nicht vorhanden.").arg(anfuehren(name)), vbOKOnly | vbExclamation);
        return false;
    }
    // Tested before reading, so that an oversized file is never loaded into memory.
    if (info.size() > kObjektHoechstgroesse) {
        MsgBox(QString::fromUtf8("Die Datei %1 ist zu groß, um in ein Datenfeld eingebettet zu werden (höchstens %2).")
                   .arg(anfuehren(name), groesseText(qsizetype(kObjektHoechstgroesse))),
               vbOKOnly | vbExclamation);
        return false;
    }
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly)) {
        MsgBox(QString::fromUtf8("Die Datei %1 kann nicht gelesen werden.\r\r%2").arg(anfuehren(name), datei.errorString()),
               vbOKOnly | vbExclamation);
        return false;
    }
    const QByteArray inhalt = datei.readAll();
    if (IstAusfuehrbar(name, inhalt, info.isExecutable())) {
        MsgBox(QString::fromUtf8("Die Datei %1 ist ein Programm oder ein Skript.\r\rProgramme werden aus Sicherheitsgründen "
                                 "nicht in die Datenbank eingebettet.")
                   .arg(anfuehren(name)),
               vbOKOnly | vbExclamation);
        return false;
    }
    // The copy of the old object has to end before the new data arrive; otherwise a late change to
    // that copy would be offered for the new object.
    kopieBeenden();
    datenSetzen(ObjektSchreiben({name, MimeTypVon(name, inhalt), inhalt}), true);
    return true;
}

// Writes the object to a temporary file, watches it and has the desktop open it. True means only
// that the opening was accepted; changes come back later through KopiePruefen.
bool Objektfeld::Bearbeiten()
{
    if (!isEnabled() || OLEType() == 3)
        return false;
    if (!m_objekt) {
        MsgBox(QString::fromUtf8("Das Objekt in diesem Feld wurde nicht von Datora eingebettet und kann hier weder angezeigt "
                                 "noch bearbeitet werden.\r\rEs bleibt unverändert gespeichert."),
               vbOKOnly | vbInformation);
        return false;
    }
    // The stored type is not trusted: the bytes and the name decide.
    if (IstAusfuehrbar(m_objekt->Dateiname, m_objekt->Inhalt, false)) {
        MsgBox(QString::fromUtf8("Das Objekt %1 ist ein Programm oder ein Skript und wird aus Sicherheitsgründen nicht "
                                 "geöffnet.")
                   .arg(anfuehren(m_objekt->Dateiname)),
               vbOKOnly | vbExclamation);
        return false;
    }
    // Ends the watch on an earlier copy. Its folder is deleted when m_ordner takes the new one, so
    // opening the same object twice starts again from the stored bytes.
    kopieBeenden();
    // QTemporaryDir replaces the six X with characters that make the name unique, so copies with
    // the same file name do not meet.
    m_ordner = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/datora-objekt-XXXXXX"));
    const QString pfad = m_ordner->isValid() ? m_ordner->filePath(m_objekt->Dateiname) : QString();
    QFile kopie(pfad);
    // An empty path means that the folder could not be made. A write that stores fewer bytes than
    // the object has counts as a failure too, so no truncated copy is opened.
    if (pfad.isEmpty() || !kopie.open(QIODevice::WriteOnly) || kopie.write(m_objekt->Inhalt) != m_objekt->Inhalt.size()) {
        MsgBox(QString::fromUtf8("Die Kopie des Objekts %1 kann nicht angelegt werden.").arg(anfuehren(m_objekt->Dateiname)),
               vbOKOnly | vbExclamation);
        m_ordner.reset();
        return false;
    }
    // Closing writes out what is still buffered; the other program would otherwise find an
    // incomplete file.
    kopie.close();
    // Only the user reads and writes the copy; it is never executable.
    QFile::setPermissions(pfad, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A path that is not empty is the mark of an open copy. m_kopieStand holds the content last
    // seen in it, against which KopiePruefen compares.
    m_kopiePfad = pfad;
    m_kopieStand = m_objekt->Inhalt;
    m_waechter.addPath(pfad);
    m_waechter.addPath(m_ordner->path());
    if (!mitDesktopOeffnen(QUrl::fromLocalFile(pfad))) {
        MsgBox(QString::fromUtf8("Für das Objekt %1 ist kein Programm eingerichtet, das es öffnen kann.")
                   .arg(anfuehren(m_objekt->Dateiname)),
               vbOKOnly | vbExclamation);
        kopieBeenden();
        return false;
    }
    return true;
}

void Objektfeld::Loeschen()
{
    if (!isEnabled() || OLEType() == 3)
        return;
    kopieBeenden();
    // Marked as changed, so the empty field is due to be saved, and BindWert then gives Null.
    datenSetzen(QByteArray(), true);
}

// Compares the open copy with the content last seen and, when it differs, asks whether to take it
// over. It runs from the timer and directly from Abschliessen.
void Objektfeld::KopiePruefen()
{
    // The message box lets events through while it is open, so the timer can fire again;
    // m_imFragen keeps a second question from appearing over the first.
    if (m_kopiePfad.isEmpty() || m_imFragen || !m_objekt)
        return;
    // An editor that renamed a new file over the copy ended the watch of the old one.
    if (!m_waechter.files().contains(m_kopiePfad) && QFileInfo::exists(m_kopiePfad))
        m_waechter.addPath(m_kopiePfad);
    QFile kopie(m_kopiePfad);
    // While an editor replaces the file it may be missing for a moment. Nothing is noted then, so
    // the next event or Abschliessen checks again.
    if (!kopie.open(QIODevice::ReadOnly))
        return;
    const QByteArray inhalt = kopie.readAll();
    if (inhalt == m_kopieStand)
        return;
    // Noted before the question and whatever the answer: a version the user declines is not
    // offered again, only a further change is.
    m_kopieStand = inhalt;
    m_imFragen = true;
    const int antwort = MsgBox(QString::fromUtf8("Die geöffnete Kopie des Objekts %1 wurde geändert.\r\r"
                                                 "Sollen die Änderungen in das Datenfeld übernommen werden?")
                                   .arg(anfuehren(m_objekt->Dateiname)),
                               vbYesNo | vbQuestion);
    m_imFragen = false;
    // Looked at again because things may have moved on while the question was open: a change of
    // record clears the path, and the answer would then concern an object no longer shown.
    if (antwort != vbYes || !isEnabled() || m_kopiePfad.isEmpty())
        return;
    // The copy stays open and watched: later changes are offered again.
    const QString name = m_objekt->Dateiname;
    // The object keeps its name, but its type is determined anew from the changed content.
    datenSetzen(ObjektSchreiben({name, MimeTypVon(name, inhalt), inhalt}), true);
}

bool Objektfeld::Abschliessen()
{
    // Does not wait for the 400 ms, so a change saved just before is still offered. The result is
    // true even when the user declines it.
    KopiePruefen();
    return true;
}

void Objektfeld::kopieBeenden()
{
    // Stopped first, so that a check already due does not run after the copy has been given up.
    m_pruefung.stop();
    // Qt prints a warning when removePaths gets an empty list, hence the test here and for the
    // folders.
    if (!m_waechter.files().isEmpty())
        m_waechter.removePaths(m_waechter.files());
    if (!m_waechter.directories().isEmpty())
        m_waechter.removePaths(m_waechter.directories());
    m_kopiePfad.clear();
    m_kopieStand.clear();
    // The folder with the copy goes with the next copy or the field; a program that still
    // has it open keeps its own handle.
}

void Objektfeld::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect innen = contentsRect().adjusted(2, 2, -2, -2);
    const QColor text = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(contentsRect().adjusted(0, 0, -1, -1));
    }
    // Only an embedded object gets past this switch. The drawing below reads m_objekt without
    // testing it and relies on that.
    switch (Art()) {
    case Objektart::Leer:
        return;
    case Objektart::Fremd:
        p.setPen(text);
        p.drawText(innen, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8("OLE-Objekt\n(nicht darstellbar)"));
        return;
    case Objektart::Eingebettet:
        break;
    }
    if (!m_vorschau.isNull()) {
        // Shown at its size, or made smaller to fit.
        QSize z = m_vorschau.size();
        // Small images are never enlarged. An image of 400 by 100 in an area of 200 by 100 becomes
        // 200 by 50 and is drawn 25 pixels below the top.
        if (z.width() > innen.width() || z.height() > innen.height())
            z = z.scaled(innen.size(), Qt::KeepAspectRatio);
        p.drawPixmap(QRect(innen.left() + (innen.width() - z.width()) / 2, innen.top() + (innen.height() - z.height()) / 2,
                           z.width(), z.height()),
                     m_vorschau);
        return;
    }
    const QMimeType typ = QMimeDatabase().mimeTypeForName(m_objekt->MimeTyp);
    // The symbol is sought from the particular to the general: the type's own, that of its group,
    // and finally the style's plain file symbol.
    QIcon symbol = QIcon::fromTheme(typ.iconName(), QIcon::fromTheme(typ.genericIconName()));
    if (symbol.isNull())
        symbol = style()->standardIcon(QStyle::SP_FileIcon);
    const int zeile = fontMetrics().height();
    // The symbol's edge lies between 16 and 32 pixels, leaving room for the name and a gap of 4.
    // With a text line of 16, a height of 40 gives an edge of 20 and a height of 100 gives 32,
    // starting 24 below the top. In a very low field the 16 win and the name may be cut off.
    const int kante = std::max(16, std::min({32, innen.height() - zeile - 4, innen.width()}));
    const int oben = innen.top() + std::max(0, (innen.height() - kante - zeile - 4) / 2);
    symbol.paint(&p, QRect(innen.left() + (innen.width() - kante) / 2, oben, kante, kante));
    p.setPen(text);
    // A long name is shortened in the middle, which leaves its beginning and the file extension
    // readable.
    p.drawText(QRect(innen.left(), oben + kante + 4, innen.width(), zeile), Qt::AlignHCenter | Qt::AlignTop,
               fontMetrics().elidedText(m_objekt->Dateiname, Qt::ElideMiddle, innen.width()));
}

void Objektfeld::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        DoppelKlick();
}

void Objektfeld::keyPressEvent(QKeyEvent* e)
{
    // The keyboard's way to the double click.
    if (e->key() == Qt::Key_Space && e->modifiers() == Qt::NoModifier) {
        DoppelKlick();
        return;
    }
    QFrame::keyPressEvent(e);
}

void Objektfeld::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    // Repaints for the dotted focus frame that paintEvent draws; the signal then lets the window
    // show the help text.
    update();
    emit GotFocus();
}

void Objektfeld::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    update();
}

// ---- the window's OLE elements ---------------------------------------------------------------

void frmMaske::objektElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* feld = new Objektfeld(behaelter);
    // All OLE elements get the same object name, so a search by name cannot tell two of them
    // apart; their data fields can.
    feld->setObjectName(QStringLiteral("OLE1"));
    platzieren(feld, teile, behaelter);
    feld->setDataField(teile[2]);
    ElementTagSetzen(feld, teile[3]);
    // A disabled field still shows its object, but inserting, opening, deleting and taking over a
    // changed copy are all refused.
    if (teile[8] == QLatin1String("1"))
        feld->setEnabled(false);
    feld->setBackColor(m_farbeElementHintergrund);
    // Tag and field name are read at each focus and not when the element is made, so the help text
    // follows later changes to them.
    connect(feld, &Objektfeld::GotFocus, this, [this, feld] {
        HilfstextAnzeigen(ElementTag(feld), feld->DataField(), !feld->isEnabled());
    });
    elementFertig(AnzeigeOLE, feld, teile[3]);
}
