/*
 * Provides small helpers for fonts, text, paths, INI values, window places, wildcard matching and
 * file lists. They keep no state between calls. FensterPositionIni ties several together: it
 * stores a window's place through IniWertSchreiben and, on loading, splits it with TextZerlegen,
 * reads the numbers with zahlLesen and moves the result onto a screen. DateienInListeAufnehmen
 * fills list rows from a folder and uses PlatzhalterPasst for a second test of the name. Paths are
 * expected with "/" as separator.
 */
#include "BrantorAllgemein.h"

#include "Dateien.h"
#include "IniDatei.h"
#include "Oberflaeche.h"
#include "XArrayDB.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace brantor {

// Only family and size are replaced, so bold or italic children stay as they are. The window's own
// font is not touched.
void FormularSchriftSetzen(QWidget* fenster, const QFont& schrift)
{
    if (!fenster)
        return;
    for (QWidget* w : fenster->findChildren<QWidget*>()) {
        QFont f = w->font();
        f.setFamily(schrift.family());
        f.setPointSizeF(schrift.pointSizeF());
        w->setFont(f);
    }
}

QString BisNullzeichen(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul >= 0 ? text.left(nul) : text;
}

// The parts start at index 1; entry 0 is created when missing and otherwise kept, and older parts
// are dropped. With ";" the text "a; b;" gives "a", "b" and an empty part at 1 to 3. Empty text
// still gives one empty part. Only spaces are trimmed, and the separator is found regardless of
// case.
void TextZerlegen(const QString& text, const QString& trenner, QStringList& ziel)
{
    if (ziel.isEmpty())
        ziel.append(QString());
    ziel.erase(ziel.begin() + 1, ziel.end());
    const auto trimmen = [](const QString& t) {
        qsizetype a = 0, e = t.size();
        while (a < e && t[a] == QLatin1Char(' '))
            ++a;
        while (e > a && t[e - 1] == QLatin1Char(' '))
            --e;
        return t.mid(a, e - a);
    };
    // An empty separator would be found at the same place for ever, so the whole text becomes the
    // only part.
    if (trenner.isEmpty()) {
        ziel.append(trimmen(text));
        return;
    }
    qsizetype anfang = 0;
    for (;;) {
        const qsizetype p = text.indexOf(trenner, anfang, Qt::CaseInsensitive);
        if (p < 0) {
            ziel.append(trimmen(text.mid(anfang)));
            return;
        }
        ziel.append(trimmen(text.mid(anfang, p - anfang)));
        anfang = p + trenner.size();
    }
}

QString ByteFeldZuText(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return AnsiZuText(nul >= 0 ? bytes.left(nul) : bytes);
}

// Appends "/" when it is missing; an empty path becomes "/".
QString PfadMitBackslash(const QString& pfad)
{
    return pfad.endsWith(QLatin1Char('/')) ? pfad : pfad + QLatin1Char('/');
}

QString VerzeichnisVonDatei(const QString& pfad, const QString& vorgabe)
{
    const qsizetype p = pfad.lastIndexOf(QLatin1Char('/'));
    if (p < 0)
        return PfadMitBackslash(vorgabe);
    return pfad.left(p + 1);
}

bool DateiVorhanden(const QString& pfad)
{
    if (pfad.isEmpty())
        return false;
    const QFileInfo info(pfad);
    return info.exists() && info.isFile();
}

QString KurzerPfadname(const QString& pfad) { return DateiVorhanden(pfad) ? QFileInfo(pfad).absoluteFilePath() : QString(); }

QString DateinameVonPfad(const QString& pfad)
{
    const qsizetype p = pfad.lastIndexOf(QLatin1Char('/'));
    return p < 0 ? pfad : pfad.mid(p + 1);
}

// Without an INI file the answer is empty, not vorgabe.
QVariant IniWertLesen(const QString& abschnitt, const QString& schluessel, const QString& vorgabe, const QString& iniDatei)
{
    if (iniDatei.isEmpty())
        return QString();
    return PrivateProfileLesen(iniDatei, abschnitt, schluessel, vorgabe, 1023);
}

void IniWertSchreiben(const QString& abschnitt, const QString& schluessel, const QVariant& wert, const QString& iniDatei)
{
    if (!iniDatei.isEmpty())
        PrivateProfileSchreiben(iniDatei, abschnitt, schluessel, wert.toString().isNull() ? QStringLiteral("") : wert.toString());
}

bool TabTasteSenden() { return false; }

// A value outside the limits gives vorgabe, not the nearest limit: 7 with limits 0 to 2 and
// vorgabe 0 gives 0.
int WertImBereich(int wert, int unten, int oben, int vorgabe) { return (wert < unten || wert > oben) ? vorgabe : wert; }

namespace {
QString zahl(double twips)
{
    QLocale gebiet;
    gebiet.setNumberOptions(QLocale::OmitGroupSeparator);
    return gebiet.toString(float(twips), 'g', QLocale::FloatingPointShortest);
}

// Text that the current locale cannot read is tried again in C notation with a decimal point, so
// settings written under another locale may still load. *wert is overwritten even when both
// attempts fail.
bool zahlLesen(const QString& text, double* wert)
{
    bool ok = false;
    *wert = QLocale().toFloat(text, &ok);
    if (!ok)
        *wert = text.toFloat(&ok);
    return ok;
}
} // namespace

namespace {
// A place stored on a larger or a second screen lies (partly) off the screen now: the window is
// moved, and made smaller where it must be, so that it lies whole on the screen it is nearest to.
QRect aufDenBildschirm(QRect g)
{
    const QScreen* schirm = QGuiApplication::screenAt(g.center());
    if (!schirm)
        schirm = QGuiApplication::primaryScreen();
    if (!schirm)
        return g;
    const QRect bereich = schirm->availableGeometry();
    if (bereich.contains(g))
        return g;
    // The size is cut first, because std::clamp requires a lower limit no greater than the upper.
    // On a screen from 0 to 1919 a window 400 wide at 1800 then moves to 1919 - 400 + 1 = 1520.
    g.setSize(g.size().boundedTo(bereich.size()));
    g.moveTopLeft(QPoint(std::clamp(g.left(), bereich.left(), bereich.right() - g.width() + 1),
                         std::clamp(g.top(), bereich.top(), bereich.bottom() - g.height() + 1)));
    return g;
}
}  // namespace

void FensterPositionIni(QWidget* fenster, bool speichern, bool nachTitel, int prozent, bool behalten,
                        const QString& iniDatei, double mdiHoehe, double mdiBreite, double mdiLinks, double mdiOben)
{
    if (!fenster)
        return;
    // Saving and loading have to use the same nachTitel, and a title used as section must not
    // change in between, or the stored place is not found.
    const QString abschnitt = nachTitel ? fenster->windowTitle() : fenster->objectName();
    const auto position = QStringLiteral("Position"), zustandSchluessel = QStringLiteral("State");
    if (speichern) {
        // Minimised empties both values, so the next loading treats the window as not stored.
        // Maximised writes only the state, which leaves the last normal position in place.
        if (fenster->isMinimized()) {
            IniWertSchreiben(abschnitt, position, QString(), iniDatei);
            IniWertSchreiben(abschnitt, zustandSchluessel, QString(), iniDatei);
        } else if (fenster->isMaximized()) {
            IniWertSchreiben(abschnitt, zustandSchluessel, QStringLiteral("2"), iniDatei);
        } else {
            const QRect g = fenster->geometry();
            IniWertSchreiben(abschnitt, position,
                             zahl(g.x() * kTwipsProPixel) + QLatin1Char(';') + zahl(g.y() * kTwipsProPixel) + QLatin1Char(';') +
                                 zahl(g.width() * kTwipsProPixel) + QLatin1Char(';') + zahl(g.height() * kTwipsProPixel),
                             iniDatei);
            IniWertSchreiben(abschnitt, zustandSchluessel, QStringLiteral("0"), iniDatei);
        }
        return;
    }
    QString zustand = IniWertLesen(abschnitt, zustandSchluessel, QString(), iniDatei).toString().trimmed();
    if (!behalten && prozent > 0)
        zustand.clear();
    if (zustand.isEmpty()) {
        if (prozent >= 1)
            fenster->resize(qRound(mdiBreite * prozent / 100.0 / kTwipsProPixel), qRound(mdiHoehe * prozent / 100.0 / kTwipsProPixel));
        // Centred with the size just set. Apart from rounding to pixels, an mdiBreite of 15000
        // twips at 80 percent gives a width of 12000, so the left edge lies (15000 - 12000) / 2 =
        // 1500 twips right of mdiLinks.
        fenster->move(qRound(((mdiBreite - fenster->width() * kTwipsProPixel) / 2 + mdiLinks) / kTwipsProPixel),
                      qRound(((mdiHoehe - fenster->height() * kTwipsProPixel) / 2 + mdiOben) / kTwipsProPixel));
        return;
    }
    // A damaged state shows the window normal: a modal window restored minimised would look
    // as if the program hung.
    bool ok = false;
    const int art = WertImBereich(zustand.toInt(&ok), 0, 2, 0);
    QStringList teile;
    TextZerlegen(IniWertLesen(abschnitt, position, QString(), iniDatei).toString(), QStringLiteral(";"), teile);
    double w[4];
    // TextZerlegen starts at 1, so four numbers need five entries. The geometry is set only when
    // all four can be read; otherwise only the state is applied.
    if (teile.size() >= 5 && zahlLesen(teile[1], &w[0]) && zahlLesen(teile[2], &w[1]) && zahlLesen(teile[3], &w[2]) &&
        zahlLesen(teile[4], &w[3]))
        fenster->setGeometry(aufDenBildschirm(QRect(qRound(w[0] / kTwipsProPixel), qRound(w[1] / kTwipsProPixel),
                                                    qRound(w[2] / kTwipsProPixel), qRound(w[3] / kTwipsProPixel))));
    fenster->setWindowState(ok && art == 2 ? Qt::WindowMaximized : ok && art == 1 ? Qt::WindowMinimized : Qt::WindowNoState);
}

namespace {

// Length of the pattern element at m and whether it takes the character z.
qsizetype elementPasst(QStringView muster, qsizetype m, QChar z, bool* passt)
{
    const QChar c = muster[m];
    if (c == u'?') {
        *passt = true;
        return 1;
    }
    if (c == u'#') {
        *passt = z.isDigit();
        return 1;
    }
    if (c == u'[') {
        // A "!" after the bracket asks for the opposite set, and a "]" standing first is a member
        // rather than the end. Case is ignored, so "[a-c]" takes "B"; a "-" at the end of the set
        // stands for itself.
        qsizetype e = m + 1;
        const bool nicht = e < muster.size() && muster[e] == u'!';
        if (nicht)
            ++e;
        const qsizetype anfang = e;
        while (e < muster.size() && (muster[e] != u']' || e == anfang))
            ++e;
        if (e < muster.size()) {
            const QChar zf = z.toCaseFolded();
            bool drin = false;
            for (qsizetype i = anfang; i < e; ++i) {
                if (i + 2 < e && muster[i + 1] == u'-') {
                    drin = drin || (zf >= muster[i].toCaseFolded() && zf <= muster[i + 2].toCaseFolded());
                    i += 2;
                } else {
                    drin = drin || zf == muster[i].toCaseFolded();
                }
            }
            *passt = drin != nicht;
            return e - m + 1;
        }
        // An unclosed "[" stands for itself.
    }
    *passt = c.toCaseFolded() == z.toCaseFolded();
    return 1;
}

}  // namespace

// Only the latest "*" is remembered; on a mismatch it takes one more character and the rest is
// tried again. With "*b" and "abcb" the first b fits but leaves "cb" over, so the star grows to
// "abc" and the last b completes the match.
bool PlatzhalterPasst(QStringView name, QStringView muster)
{
    qsizetype n = 0, m = 0, sternM = -1, sternN = 0;
    while (n < name.size()) {
        if (m < muster.size()) {
            if (muster[m] == u'*') {
                sternM = m++;
                sternN = n;
                continue;
            }
            bool passt = false;
            const qsizetype laenge = elementPasst(muster, m, name[n], &passt);
            if (passt) {
                ++n;
                m += laenge;
                continue;
            }
        }
        if (sternM < 0)
            return false;
        m = sternM + 1;
        n = ++sternN;
    }
    while (m < muster.size() && muster[m] == u'*')
        ++m;
    return m == muster.size();
}

void DateienInListeAufnehmen(const QString& ordner, const QString& muster, XArrayDB& liste, const QString& gruppe, int kennung)
{
    QString gruppenText = gruppe;
    QString endung;
    // gruppe may carry an ending after "|": "Haupt|.mdb" gives the group "Haupt" and the ending
    // ".mdb", which is compared with the last four characters of each name.
    if (const qsizetype p = gruppe.indexOf(QLatin1Char('|')); p >= 0) {
        gruppenText = gruppe.left(p);
        endung = gruppe.mid(p + 1);
    }
    QDir dir(ordner);
    dir.setNameFilters({muster});
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& info : dir.entryInfoList()) {
        const QString name = info.fileName();
        if (name.isEmpty())
            continue;
        if (!endung.isEmpty() && !PlatzhalterPasst(QStringView(name).right(endung.size()), endung))
            continue;
        const int z = liste.AppendRow();
        liste.setValue(z, 1, name);
        liste.setValue(z, 2, QVariant());
        liste.setValue(z, 3, qint64(info.size() & 0xFFFFFFFF));
        liste.setValue(z, 4, gruppenText);
        liste.setValue(z, 5, ordner);
        liste.setValue(z, 6, kennung);
    }
}

// The first of the three times is not used. utimensat takes the access time before the
// modification time, and both are cut to whole seconds.
bool DateiZeitSetzen(const QString& pfad, const QDateTime&, const QDateTime& zugriff, const QDateTime& geschrieben)
{
    if (!DateiVorhanden(pfad))
        return false;
    const auto zeit = [](const QDateTime& t) {
        timespec ts{};
        const qint64 ms = t.toMSecsSinceEpoch();
        ts.tv_sec = ms / 1000;
        ts.tv_nsec = 0;
        return ts;
    };
    const timespec zeiten[2] = {zeit(zugriff), zeit(geschrieben)};
    return utimensat(AT_FDCWD, QFile::encodeName(pfad).constData(), zeiten, 0) == 0;
}

} // namespace brantor
