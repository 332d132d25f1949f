/*
 * Sets up the display texts of a mask from their definition lines and computes those that hold a
 * formula. During loading einrichten runs once for each label and fills parallel lists of labels
 * and font sizes, with formulas noted by label index; SchriftgroessenAnwenden follows when all are
 * placed. Later AnzeigeFormelnBerechnen evaluates the noted formulas, drawing its values from the
 * bound elements, the record and the sub-table functions through callbacks.
 */
#include "MaskenFormeln.h"

#include "frmMaske.h"

#include "Dao.h"
#include "Eingabe.h"
#include "Mh3dLabel.h"
#include "Platzhalter.h"
#include "TDBCombo.h"
#include "TDBDate.h"
#include "TDBNumber.h"

#include <QLocale>

namespace {

// A code part: empty gives `leer`, one of `codes` itself, anything else leaves the default
// (no value).
std::optional<int> code(const QString& teil, int leer, std::initializer_list<int> codes)
{
    if (teil.isEmpty())
        return leer;
    bool ok = false;
    const int c = teil.toInt(&ok);
    // Only the plain spelling of a number counts: "1" passes, while "01" and "+1" turn back into
    // "1", differ from the part and give no value.
    if (!ok || QString::number(c) != teil)
        return std::nullopt;
    for (int erlaubt : codes)
        if (c == erlaubt)
            return c;
    return std::nullopt;
}

// Text colours as OLE colours (0x00BBGGRR): black, red, blue, cyan.
std::optional<quint32> textfarbe(const QString& teil)
{
    static const quint32 farben[] = {0x000000, 0x0000FF, 0xFF0000, 0xFFFF00};
    // The permitted codes are exactly the indexes of the array, so a new colour needs an entry in
    // both.
    if (const auto c = code(teil, 0, {0, 1, 2, 3}))
        return farben[*c];
    return std::nullopt;
}

} // namespace

MaskenFormeln::MaskenFormeln(frmMaske& maske) : QObject(&maske), m_maske(maske) {}

Mh3dLabel* MaskenFormeln::Label(int index) const
{
    // A label that has been deleted leaves a null pointer in the list, so the result can be null
    // for a valid index too.
    return index >= 1 && index <= m_labels.size() ? m_labels[index - 1].data() : nullptr;
}

void MaskenFormeln::einrichten(Mh3dLabel* label, const QStringList& teile, quint32 hintergrund, quint32 text,
                               quint32 seitenfarbe)
{
    // Added before anything else, so that the new size is the label's index from 1. The font size
    // added at the end must follow for each label, or the two lists no longer match.
    m_labels << label;
    const int index = int(m_labels.size());

    // A field alone binds the label; a static text wins over a formula.
    if (!teile[2].isEmpty() && teile[17].isEmpty()) {
        label->setDataField(teile[2]);
    } else if (!teile[16].isEmpty()) {
        // A bar in the definition stands for a line break: "Netto|Brutto" shows two lines.
        label->setCaption(QString(teile[16]).replace(u'|', QLatin1String("\r\n")));
    } else if (!teile[17].isEmpty()) {
        m_felder << Formelfeld{index, true, teile[17]};
    }

    // An unknown code skips the setter and the label keeps its own default, whereas an empty part
    // sets the value named second. That value is 2 for the vertical alignment and 0 for the
    // others.
    if (const auto c = code(teile[8], 0, {0, 1, 2}))
        label->setBorderStyle(*c);
    label->setBackColor(hintergrund);
    label->setForeColor(text);
    label->setFillColor(seitenfarbe);
    if (const auto c = code(teile[10], 0, {0, 1, 2}))
        label->setAlignment(*c);
    if (const auto c = code(teile[11], 2, {0, 1, 2}))
        label->setVAlignment(*c);
    if (const auto c = code(teile[12], 0, {0, 1, 2, 3, 4}))
        label->setFontStyle(*c);
    // The line writes "|" where the format has ";": "0,00|-0,00" becomes "0,00;-0,00".
    if (!teile[13].isEmpty())
        label->setFormatString(QString(teile[13]).replace(u'|', u';'));
    if (teile[14] == QLatin1String("1") || teile[14] == QLatin1String("-1"))
        label->setMultiline(true);
    if (const auto farbe = textfarbe(teile[15]))
        label->setTextColor(*farbe);

    double groesse = 0;
    if (!teile[18].isEmpty()) {
        bool ok = false;
        // The number format of the program's locale is tried first, then the one with a decimal
        // point. A text that neither can read counts as 0, which means no size.
        groesse = QLocale().toDouble(teile[18], &ok);
        if (!ok)
            groesse = QLocale::c().toDouble(teile[18], &ok);
        if (!ok)
            groesse = 0;
    }
    m_schriftgroessen << groesse;
}

void MaskenFormeln::SchriftgroessenAnwenden()
{
    for (int i = 0; i < m_schriftgroessen.size(); ++i)
        if (m_schriftgroessen[i] > 5 && m_labels[i])
            m_labels[i]->setFontSize(m_schriftgroessen[i]);
}

std::optional<QVariant> MaskenFormeln::feldwert(const QString& name) const
{
    const auto rs = m_maske.Recordset();
    try {
        // No value means that the field cannot be read: no recordset, an unknown name or an engine
        // error. A field that exists but holds Null still gives a value, namely that Null.
        if (!rs || !rs->GetFields().Contains(name))
            return std::nullopt;
        return rs->GetFields()[name].Value();
    } catch (const DaoError&) {
        return std::nullopt;
    }
}

// The first element bound to the field that holds a text: numbers and dates give their value
// (so the formula sees "1234,5", not the formatted "1.234,50 €"), a text input and a combo box
// their text.
std::optional<QVariant> MaskenFormeln::elementwert(const QString& name) const
{
    for (const MaskenSteuerelement& e : m_maske.Elemente()) {
        QWidget* w = e.Steuerelement;
        GebundenesElement* b = w ? Bindung(w) : nullptr;
        // Field names are compared without regard to case. The search goes on past a bound element
        // of another kind, such as a check box, so a later text input on the same field can still
        // answer.
        if (!b || b->DataField().isEmpty() || b->DataField().compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (auto* z = qobject_cast<TDBNumber*>(w))
            return z->Value();
        if (auto* d = qobject_cast<TDBDate*>(w))
            return d->Value();
        if (auto* t = qobject_cast<TDBText*>(w))
            return t->BindWert();
        if (auto* c = qobject_cast<TDBCombo*>(w))
            return c->Text();
    }
    return std::nullopt;
}

void MaskenFormeln::AnzeigeFormelnBerechnen(bool ausSteuerelementen)
{
    if (m_felder.isEmpty())
        return;
    const auto rs = m_maske.Recordset();
    try {
        // A new record being added has no position of its own, and in an empty table BOF and Eof
        // are both true; the add mode is therefore let through before the position is tested.
        if (!rs || (rs->EditMode() != dao::dbEditAdd && (rs->BOF() || rs->Eof())))
            return;
    } catch (const DaoError&) {
        return;
    }
    Platzhalterquellen quellen;
    quellen.feld = [this](const QString& name) { return feldwert(name); };
    if (ausSteuerelementen)
        quellen.element = [this](const QString& name) { return elementwert(name); };
    // Without the sub-tables' functions there are 0 tables and each total is without a value.
    quellen.untertabellen = Untertabellenanzahl ? Untertabellenanzahl() : 0;
    quellen.summe = [this](int n, const QString& spalte) {
        return Spaltensumme ? Spaltensumme(n, spalte) : std::optional<double>();
    };
    // Formulas take their values only from the sources above and never from another display text,
    // so their order does not matter. A label deleted in the meantime is skipped.
    for (const Formelfeld& f : std::as_const(m_felder))
        if (Mh3dLabel* label = Label(f.Index); label && f.Aktiv)
            label->setCaption(FormelBerechnen(f.Formel, quellen));
}
