/*
 * Plays a report job without printing: calls are noted with their arguments as text, and
 * aufzeichnen() takes most results from values preset by call name. The define calls keep fields
 * and variables as a run would, and a successful print(), printFields() or printFieldsEnd() copies
 * their texts of that moment into ausgaben. Pages are only counted, in print(). Results have to be
 * preset before the call they are meant for; the lists can be read at any time after it.
 */
#include "ReportJobAufzeichnung.h"

#include <climits>

using namespace Report;

// Gives for example "setBoxText(Seite 1, 50)". Arguments are not quoted, so one that contains a
// comma can only be told apart in argumente.
QString ReportJobAufzeichnung::Aufruf::text() const
{
    return name + u'(' + argumente.join(QStringLiteral(", ")) + u')';
}

void ReportJobAufzeichnung::ergebnisseVorgeben(const QString& aufruf, const QList<int>& ergebnisse)
{
    // Replaces what was left of an earlier list. With {kOk, kWiederholen} for "printFields" the
    // first call answers kOk, the second kWiederholen and the third the standard result.
    m_vorgaben[aufruf] = ergebnisse;
}

void ReportJobAufzeichnung::standardErgebnis(const QString& aufruf, int ergebnis)
{
    // Answers once the preset list of the call is used up, and stays until it is set again.
    m_standard[aufruf] = ergebnis;
}

QStringList ReportJobAufzeichnung::namen() const
{
    // In the order of the calls, with repeats kept, so a whole run can be compared as one list.
    QStringList liste;
    for (const Aufruf& a : aufrufe)
        liste << a.name;
    return liste;
}

QStringList ReportJobAufzeichnung::texte() const
{
    QStringList liste;
    for (const Aufruf& a : aufrufe)
        liste << a.text();
    return liste;
}

QString ReportJobAufzeichnung::feldText(const QString& name) const
{
    const Eintrag* e = finden(felder, name);
    // An unknown name and an empty text give the same answer.
    return e ? e->text : QString();
}

QString ReportJobAufzeichnung::variablenText(const QString& name) const
{
    const Eintrag* e = finden(variablen, name);
    return e ? e->text : QString();
}

QString ReportJobAufzeichnung::parameterWert(const QString& schluessel) const
{
    // An entry holds extension, key and value in this order. The key is compared with its case,
    // and the first match answers whatever its extension.
    for (const QStringList& p : parameter)
        if (p.value(1) == schluessel)
            return p.value(2);
    return {};
}

int ReportJobAufzeichnung::aufzeichnen(const QString& name, const QStringList& argumente)
{
    // Noted before the result is chosen, so calls that are made to fail stand in the list too.
    aufrufe.append({name, argumente});
    // Taken by reference, because takeFirst() has to use up the stored list and not a copy.
    QList<int>& vorgabe = m_vorgaben[name];
    if (!vorgabe.isEmpty())
        return vorgabe.takeFirst();
    return m_standard.value(name, kOk);
}

void ReportJobAufzeichnung::festhalten(const QString& name)
{
    Ausgabe a;
    // The null key holds the name of the call that caused the output, beside the texts under their
    // own names.
    a.insert(QString(), name);
    for (const Eintrag& e : variablen)
        a.insert(e.name, e.text);
    // Fields go in after the variables, so a field replaces a variable spelled the same, matching
    // the precedence in ReportJob.
    for (const Eintrag& e : felder)
        a.insert(e.name, e.text);
    ausgaben.append(a);
}

void ReportJobAufzeichnung::eintragen(QList<Eintrag>& liste, const Eintrag& eintrag)
{
    for (Eintrag& e : liste)
        if (e.name.compare(eintrag.name, Qt::CaseInsensitive) == 0) {
            e = eintrag;
            return;
        }
    liste.append(eintrag);
}

// The result points into the list and holds only until that list changes.
const ReportJobAufzeichnung::Eintrag* ReportJobAufzeichnung::finden(const QList<Eintrag>& liste,
                                                                    const QString& name)
{
    for (const Eintrag& e : liste)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool ReportJobAufzeichnung::enthalten(const QSet<QString>& namen, const QString& name)
{
    // A loop instead of contains(), which would tell upper and lower case apart.
    for (const QString& n : namen)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int ReportJobAufzeichnung::jobOpen(int sprache)
{
    aufzeichnen(QStringLiteral("jobOpen"), {QString::number(sprache)});
    offen = true;
    // The answer is 1 even when a result is preset for the call.
    return 1;
}

void ReportJobAufzeichnung::jobClose()
{
    aufzeichnen(QStringLiteral("jobClose"), {});
    offen = false;
}

int ReportJobAufzeichnung::setOption(int option, int wert)
{
    return aufzeichnen(QStringLiteral("setOption"), {QString::number(option), QString::number(wert)});
}

int ReportJobAufzeichnung::setOptionString(int option, const QString& wert)
{
    return aufzeichnen(QStringLiteral("setOptionString"), {QString::number(option), wert});
}

QString ReportJobAufzeichnung::getOptionString(int option)
{
    aufzeichnen(QStringLiteral("getOptionString"), {QString::number(option)});
    switch (option) {
    case kOptEndungEtikett: return QStringLiteral("lbl");
    case kOptEndungListe: return QStringLiteral("lst");
    case kOptEndungKarte: return QStringLiteral("crd");
    default: return {};
    }
}

int ReportJobAufzeichnung::selectFileDlgTitleEx(QWidget*, const QString& titel, int objekttyp,
                                                QString& pfad)
{
    // Noted before pfad is overwritten, so the entry shows the path the caller passed in.
    aufzeichnen(QStringLiteral("selectFileDlgTitleEx"), {titel, QString::number(objekttyp), pfad});
    // The result comes from dateiDialogErgebnis and not from the presets. With anything but kOk
    // the caller's path stays as it was.
    if (dateiDialogErgebnis == kOk)
        pfad = dateiDialogPfad;
    return dateiDialogErgebnis;
}

void ReportJobAufzeichnung::defineFieldStart()
{
    aufzeichnen(QStringLiteral("defineFieldStart"), {});
    felder.clear();
}

void ReportJobAufzeichnung::defineVariableStart()
{
    aufzeichnen(QStringLiteral("defineVariableStart"), {});
    variablen.clear();
}

void ReportJobAufzeichnung::defineField(const QString& name, const QString& text, int typ)
{
    aufzeichnen(QStringLiteral("defineField"), {name, text, QString::number(typ)});
    eintragen(felder, {name, text, typ, {}});
}

void ReportJobAufzeichnung::defineVariable(const QString& name, const QString& text, int typ)
{
    aufzeichnen(QStringLiteral("defineVariable"), {name, text, QString::number(typ)});
    eintragen(variablen, {name, text, typ, {}});
}

// Describes an image by its size so that it can be compared as text: "Bild 120x40", or "Bild 0x0"
// for a null image.
static QString bildText(const QImage& bild)
{
    return QStringLiteral("Bild %1x%2").arg(bild.width()).arg(bild.height());
}

void ReportJobAufzeichnung::defineFieldHandle(const QString& name, const QImage& bild, int typ)
{
    aufzeichnen(QStringLiteral("defineFieldHandle"), {name, bildText(bild), QString::number(typ)});
    // The field gets the same text as the call entry, so feldText() shows the image size, where
    // ReportJob would keep the name.
    eintragen(felder, {name, bildText(bild), typ, bild});
}

void ReportJobAufzeichnung::defineVariableHandle(const QString& name, const QImage& bild, int typ)
{
    aufzeichnen(QStringLiteral("defineVariableHandle"), {name, bildText(bild), QString::number(typ)});
    eintragen(variablen, {name, bildText(bild), typ, bild});
}

int ReportJobAufzeichnung::isFieldUsed(const QString& name)
{
    aufzeichnen(QStringLiteral("isFieldUsed"), {name});
    // alleBenutzt answers 1 for every name, without looking at the set.
    return alleBenutzt || enthalten(benutzteFelder, name) ? 1 : 0;
}

int ReportJobAufzeichnung::isVariableUsed(const QString& name)
{
    aufzeichnen(QStringLiteral("isVariableUsed"), {name});
    // Variables have a set of their own here, so a name can be used as a field and unused as a
    // variable.
    return alleBenutzt || enthalten(benutzteVariablen, name) ? 1 : 0;
}

int ReportJobAufzeichnung::printWithBoxStart(int art_, const QString& projekt_, int druckoptionen,
                                             int boxtyp, QWidget*, const QString& boxTitel)
{
    // Set before the result is known, so they also change when the start is made to fail. Fields,
    // variables and print options are kept from before.
    art = art_;
    projekt = projekt_;
    seite = 0;
    m_druckeAufSeite = 0;
    return aufzeichnen(QStringLiteral("printWithBoxStart"),
                       {QString::number(art_), projekt_, QString::number(druckoptionen),
                        QString::number(boxtyp), boxTitel});
}

int ReportJobAufzeichnung::defineLayout(QWidget*, const QString& titel, int art_, const QString& projekt_)
{
    return aufzeichnen(QStringLiteral("defineLayout"), {titel, QString::number(art_), projekt_});
}

int ReportJobAufzeichnung::printOptionsDialogTitle(QWidget*, const QString& titel, const QString& text)
{
    const int ergebnis = aufzeichnen(QStringLiteral("printOptionsDialogTitle"), {titel, text});
    // A confirmed dialog writes dialogZiel over any destination set earlier, and printGetOption()
    // then returns it. Any other result leaves the options alone.
    if (ergebnis == kOk)
        optionen[kOptZiel] = dialogZiel;
    return ergebnis;
}

int ReportJobAufzeichnung::printGetOption(int option)
{
    aufzeichnen(QStringLiteral("printGetOption"), {QString::number(option)});
    // A stored value comes before the defaults. Copies count as possible whatever the destination,
    // and an unset destination gives 0.
    if (optionen.contains(option))
        return optionen.value(option);
    switch (option) {
    case kOptKopienMoeglich: return 1;
    case kOptLetzteSeite: return INT_MAX;
    case kOptErsteSeite: return 1;
    case kOptKopien: return 1;
    default: return 0;
    }
}

int ReportJobAufzeichnung::printSetOption(int option, int wert)
{
    const int ergebnis = aufzeichnen(QStringLiteral("printSetOption"),
                                     {QString::number(option), QString::number(wert)});
    // Stored even when the preset result is an error.
    optionen[option] = wert;
    return ergebnis;
}

int ReportJobAufzeichnung::printSetOptionString(int option, const QString& wert)
{
    const int ergebnis = aufzeichnen(QStringLiteral("printSetOptionString"), {QString::number(option), wert});
    optionsTexte[option] = wert;
    return ergebnis;
}

int ReportJobAufzeichnung::xSetParameter(int typ, const QString& erweiterung, const QString& schluessel,
                                         const QString& wert)
{
    const int ergebnis = aufzeichnen(QStringLiteral("xSetParameter"),
                                     {QString::number(typ), erweiterung, schluessel, wert});
    // Appended without looking for the key, so parameter keeps the full sequence of calls.
    parameter.append({erweiterung, schluessel, wert});
    return ergebnis;
}

int ReportJobAufzeichnung::getCurrentPage()
{
    aufzeichnen(QStringLiteral("getCurrentPage"), {});
    // 0 after printWithBoxStart() until the first successful print().
    return seite;
}

int ReportJobAufzeichnung::setBoxText(const QString& text, int prozent)
{
    // Presetting kAbbruch for this call plays a user who cancels at the progress box.
    return aufzeichnen(QStringLiteral("setBoxText"), {text, QString::number(prozent)});
}

int ReportJobAufzeichnung::print()
{
    const int ergebnis = aufzeichnen(QStringLiteral("print"), {});
    // A failed print() changes neither the page number nor ausgaben.
    if (ergebnis != kOk)
        return ergebnis;
    if (art == kArtEtikett) {
        // Labels share a page: with etikettenJeSeite at 3, the prints 1, 4 and 7 find a count of
        // 0, 3 and 6 and begin pages 1, 2 and 3. qMax keeps the divisor at 1 or more, so 0 gives
        // each label its own page.
        if (m_druckeAufSeite % qMax(1, etikettenJeSeite) == 0)
            ++seite;
        ++m_druckeAufSeite;
    } else {
        ++seite;
    }
    festhalten(QStringLiteral("print"));
    return ergebnis;
}

int ReportJobAufzeichnung::printFields()
{
    const int ergebnis = aufzeichnen(QStringLiteral("printFields"), {});
    // A row answered with kWiederholen leaves no output, so it appears once in ausgaben after it
    // has been repeated with success.
    if (ergebnis == kOk)
        festhalten(QStringLiteral("printFields"));
    return ergebnis;
}

int ReportJobAufzeichnung::printFieldsEnd()
{
    const int ergebnis = aufzeichnen(QStringLiteral("printFieldsEnd"), {});
    // The footer is held with the field values of the last defined row, as nothing clears them in
    // between.
    if (ergebnis == kOk)
        festhalten(QStringLiteral("printFieldsEnd"));
    return ergebnis;
}

int ReportJobAufzeichnung::printEnd(int option)
{
    // Fields, variables and the page number stay readable after the end, whereas ReportJob clears
    // them.
    return aufzeichnen(QStringLiteral("printEnd"), {QString::number(option)});
}

int ReportJobAufzeichnung::previewDisplay(const QString& projekt_, const QString& pfad, QWidget*)
{
    return aufzeichnen(QStringLiteral("previewDisplay"), {projekt_, pfad});
}

int ReportJobAufzeichnung::previewDeleteFiles(const QString& projekt_, const QString& pfad)
{
    return aufzeichnen(QStringLiteral("previewDeleteFiles"), {projekt_, pfad});
}
