// The combo element of the mask window: its columns, list rows and drop-down from the element
// line, the value it writes into its field, and the mismatch rule.
#include "MaskenCombo.h"

#include "C1Elastic.h"
#include "Dao.h"
#include "DataControl.h"
#include "Maskenzahlen.h"
#include "VbFormat.h"
#include "Wert.h"
#include "frmMaske.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <cmath>
#include <limits>

namespace {

// The parts of a text split at a delimiter, cut or padded to `anzahl`.
QStringList zellen(const QString& text, const QString& trenner, int anzahl)
{
    // Index 0 is a placeholder and the pieces count from 1; here it is removed so that the cells
    // count from 0. Padding and cutting then let callers use fixed positions without a length
    // check.
    QStringList teile{QString()};
    TextZerlegen(text, trenner, teile);
    teile.removeFirst();
    while (teile.size() < anzahl)
        teile << QString();
    return teile.mid(0, anzahl);
}

QString alsText(const QVariant& wert)
{
    if (wert.typeId() == QMetaType::QString)
        return wert.toString();
    return VbFormat(wert, QString());
}

// Gives nothing for Null, Empty, dates, times and bytes, and for numbers that are not finite.
// ComboFeldwert turns that into Null for the field.
std::optional<double> alsZahl(const QVariant& wert)
{
    if (IstNull(wert) || IstEmpty(wert))
        return std::nullopt;
    switch (wert.typeId()) {
    case QMetaType::QString: return VbZahlLesen(wert.toString().trimmed());
    // True is -1, as in Visual Basic, so a Boolean stored in a Long field becomes -1 and not 1.
    case QMetaType::Bool: return wert.toBool() ? -1.0 : 0.0;
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: case QMetaType::QByteArray:
        return std::nullopt;
    default: {
        bool ok = false;
        const double z = wert.toDouble(&ok);
        return ok && std::isfinite(z) ? std::optional<double>(z) : std::nullopt;
    }
    }
}

std::optional<QDateTime> alsDatum(const QVariant& wert)
{
    switch (wert.typeId()) {
    case QMetaType::QDate: return QDateTime(wert.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return wert.toDateTime();
    case QMetaType::QString: {
        const QString text = wert.toString().trimmed();
        // A date, or a date with its time as the region writes them.
        const qsizetype blank = text.indexOf(QLatin1Char(' '));
        // The text is trimmed, so the first blank separates date and time: "31.12.2024 14:30" is
        // read as "31.12.2024" and "14:30". Without a blank the whole text must be the date, and
        // the time becomes midnight.
        const auto tag = VbDatumLesen(blank < 0 ? text : text.left(blank), KurzesDatumsmuster());
        if (!tag)
            return std::nullopt;
        if (blank < 0)
            return QDateTime(*tag, QTime(0, 0));
        for (const char* muster : {"H:mm:ss", "H:mm"}) {
            const QTime zeit = QTime::fromString(text.mid(blank + 1).trimmed(), QLatin1String(muster));
            if (zeit.isValid())
                return QDateTime(*tag, zeit);
        }
        // A time that fits neither pattern rejects the whole text; the date is not kept on its
        // own.
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

// A whole number of the field's range, rounded half to even as the conversion functions do;
// nothing outside the range.
QVariant ganzzahl(double z, double minimum, double maximum)
{
    // Rounding comes before the range test: for a Byte field 254.5 becomes 254, while 255.5
    // becomes 256 and is refused. Refused values come back as an invalid QVariant, which is
    // distinct from Null.
    const double gerundet = std::nearbyint(z);
    if (gerundet < minimum || gerundet > maximum)
        return QVariant();
    return QVariant(qint64(gerundet));
}

} // namespace

// Columns are separated by "/" and their four cells by "@": caption, hidden mark, type, width.
// "Name@@TEXT@120/Nr@1@ZAHL@50" gives a visible column Name and a hidden column Nr, and a shown
// width of 120.
QList<TDBComboSpalte> ComboSpaltenLesen(const QString& teil10, double* gezeigteBreite)
{
    QList<TDBComboSpalte> spalten;
    double summe = 0;
    QStringList definitionen{QString()};
    TextZerlegen(teil10, QStringLiteral("/"), definitionen);
    // Starts at 1 because index 0 holds the placeholder.
    for (int s = 1; s < definitionen.size(); ++s) {
        const QStringList zelle = zellen(definitionen[s], QStringLiteral("@"), 4);
        TDBComboSpalte spalte;
        spalte.Caption = zelle[0];
        // An empty or unreadable width keeps the default of TDBComboSpalte, and for a visible
        // column that default goes into the sum. The cast to float holds the width at single
        // precision.
        if (const auto breite = ZahlLokal(zelle[3]); breite && !zelle[3].isEmpty())
            spalte.Width = double(float(*breite));
        spalte.Visible = zelle[1] != QLatin1String("-1") && zelle[1] != QLatin1String("1");
        if (spalte.Visible)
            summe += spalte.Width;
        // Types are compared in upper case, so "Datum" and "DATUM" are the same. A type not listed
        // leaves format and alignment at their defaults.
        const QString typ = zelle[2].toUpper();
        if (typ == QLatin1String("DATUM") || typ == QLatin1String("TEXT")) {
            spalte.Alignment = 0;
        } else if (typ == QString::fromUtf8("WÄHRUNG")) {
            spalte.NumberFormat = QStringLiteral("Currency");
            spalte.Alignment = 1;
        } else if (typ == QLatin1String("BOOLEAN")) {
            spalte.Alignment = 2;
            spalte.Presentation = 4;
        } else if (typ == QLatin1String("ZAHL")) {
            spalte.NumberFormat = QStringLiteral("General Number");
            spalte.Alignment = 1;
        } else if (typ == QLatin1String("N.V.") && spalte.Visible) {
            spalte.Visible = false;
            // The width was already added above, so hiding the column here must take it out again.
            // The test for Visible keeps a column hidden by its mark, which was never added, from
            // being subtracted.
            summe -= spalte.Width;
        }
        spalten << spalte;
    }
    if (gezeigteBreite)
        *gezeigteBreite = summe;
    return spalten;
}

double ComboKlappbreite(double gezeigteBreite, double grenze)
{
    // Up to the limit the list gets a fifth more than its columns need: with a limit of 300, a
    // width of 200 gives 240 and a width of 350 gives 300.
    return gezeigteBreite > grenze ? grenze : gezeigteBreite * 1.2;
}

void ComboFesteWerteLaden(XArrayDB& liste, const QString& teil13, int spalten)
{
    QStringList zeilen{QString()};
    TextZerlegen(teil13, QStringLiteral("/"), zeilen);
    const int anzahl = int(zeilen.size()) - 1;
    // Fixed lists count rows and columns from 1, lists from a query count both from 0. Code that
    // reads the array must go by its bounds.
    liste.ReDim(1, anzahl, 1, spalten);
    for (int r = 1; r <= anzahl; ++r) {
        const QStringList zelle = zellen(zeilen[r], QStringLiteral("@"), spalten);
        for (int s = 1; s <= spalten; ++s)
            liste.setValue(r, s, zelle[s - 1]);
    }
}

void ComboSqlLaden(XArrayDB& liste, dao::Database& db, const QString& sql)
{
    try {
        const dao::RecordsetPtr rs = db.OpenRecordset(sql, dao::dbOpenDynaset, dao::dbReadOnly);
        if (!rs->Eof()) {
            // A DAO dynaset counts only the records visited so far, so RecordCount is complete
            // only after MoveLast. MoveFirst is needed because GetRows reads from the current
            // record on.
            rs->MoveLast();
            rs->MoveFirst();
        }
        const int anzahl = int(rs->RecordCount());
        // With no records the array keeps the empty bounds the caller gave it.
        if (anzahl > 0) {
            const QList<QList<QVariant>> zeilen = rs->GetRows(anzahl);
            const int felder = rs->GetFields().Count();
            liste.ReDim(0, int(zeilen.size()) - 1, 0, felder - 1);
            // The outer index of the result is the row, the inner one the field. A row shorter
            // than the field count leaves its remaining cells unset.
            for (int r = 0; r < zeilen.size(); ++r)
                for (int k = 0; k < felder && k < zeilen[r].size(); ++k)
                    liste.setValue(r, k, zeilen[r][k]);
        }
        rs->Close();
    } catch (const DaoError&) {
        // A list that cannot be read stays empty; the mask opens without it.
    }
}

// For a query list, whose rows start at 0, the upper bound plus one is the number of rows: 5 rows
// give 5, 35 rows are held at 20.
int ComboMaxZeilen(const XArrayDB& liste) { return std::min(liste.UpperBound(1) + 1, 20); }

// Three results have to be kept apart: a usable value, Null when there is nothing to store or the
// input can't be read as the field's type, and an invalid QVariant when a number is out of range
// or the field type isn't handled.
QVariant ComboFeldwert(const QString& text, const QVariant& gebunden, int feldtyp, int groesse, bool leererTextErlaubt)
{
    if (text.isEmpty() && !leererTextErlaubt && (feldtyp == dao::dbText || feldtyp == dao::dbMemo))
        return NullWert();
    QVariant wert;
    // The visible text decides first: once it is empty, a bound value left from an earlier choice
    // is ignored. Otherwise the bound value of the row wins over the text, which serves only when
    // there is none.
    if (text.isEmpty())
        wert = QString();
    else if (gebunden.isValid() && !IstNull(gebunden))
        wert = gebunden;
    else
        wert = text;
    switch (feldtyp) {
    case dao::dbText: {
        const QString t = alsText(wert);
        // Longer texts are cut to the field size without notice; a size of 0 means no cut.
        return groesse > 0 ? t.left(groesse) : t;
    }
    case dao::dbMemo: return alsText(wert);
    case dao::dbBoolean: case dao::dbByte: case dao::dbInteger: case dao::dbLong:
    case dao::dbCurrency: case dao::dbSingle: case dao::dbDouble: {
        const auto z = alsZahl(wert);
        if (!z)
            return NullWert();
        switch (feldtyp) {
        case dao::dbBoolean: return QVariant(*z != 0);
        case dao::dbByte: return ganzzahl(*z, 0, 255);
        case dao::dbInteger: return ganzzahl(*z, -32768, 32767);
        case dao::dbLong: return ganzzahl(*z, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        case dao::dbCurrency: {
            // Four decimals, half to even.
            const double gerundet = std::nearbyint(*z * 10000.0) / 10000.0;
            return std::abs(gerundet) < 922337203685477.0 ? QVariant(gerundet) : QVariant();
        }
        case dao::dbSingle:
            // The way through float and back leaves exactly the value a Single can hold. The range
            // is tested first because the cast is undefined for larger numbers.
            return std::abs(*z) <= double(std::numeric_limits<float>::max()) ? QVariant(double(float(*z))) : QVariant();
        default: return QVariant(*z);
        }
    }
    case dao::dbDate: {
        if (const auto d = alsDatum(wert))
            return *d;
        return NullWert();
    }
    default: return QVariant();
    }
}

void frmMaske::comboElement(const QStringList& teile, C1Elastic* behaelter)
{
    auto* e = new MaskenCombo(behaelter);
    e->setObjectName(QStringLiteral("MskCB"));
    // Element 0 of the set is the template; the lists stand at their box's index.
    m_MskCB << e;
    // Taken after the append, so the first box has index 1. Its list stands at the same index in
    // m_comboListen, but the box itself at index - 1 in m_MskCB.
    const int index = int(m_MskCB.size());
    while (m_comboListen.size() <= index)
        m_comboListen << XArrayDB();
    m_comboListen[index] = XArrayDB();
    // The reference is good only until m_comboListen grows, so nothing between here and
    // ArrayBinden may append to it.
    XArrayDB& liste = m_comboListen[index];

    e->setLimitToList(true);
    platzieren(e, teile, behaelter);
    e->setDataField(teile[2]);
    ElementTagSetzen(e, teile[3]);
    if (teile[8] == QLatin1String("1"))
        e->setLocked(true);
    e->setToolTip(teile[9]);
    OleFarbeSetzen(e, QPalette::Base, m_farbeElementHintergrund);
    OleFarbeSetzen(e, QPalette::Text, m_farbeElementText);
    e->setEditHeight(ElementHoehe(e));
    // Type, size and the empty-text rule come from the recordset. Without a recordset, or when the
    // field isn't in it, setFeld is not called and the box keeps its defaults.
    if (const auto rs = m_data->Recordset(); rs && !teile[2].isEmpty()) {
        try {
            if (rs->GetFields().Contains(teile[2])) {
                const dao::Field& f = rs->GetFields()[teile[2]];
                e->setFeld(f.Type(), int(f.Size()), f.AllowZeroLength());
            }
        } catch (const DaoError&) {
        }
    }

    e->ColumnsClear();
    double gezeigt = 0;
    const QList<TDBComboSpalte> spalten = ComboSpaltenLesen(teile[10], &gezeigt);
    for (int s = 0; s < spalten.size(); ++s)
        e->ColumnsAdd(s, spalten[s]);
    e->setDropdownWidth(ComboKlappbreite(gezeigt, m_comboBreitengrenze));

    const int n = e->ColumnsCount();
    // Sets up zero rows with the right number of columns, so a box with no source, or with a query
    // that fails or finds nothing, still has a valid empty list.
    liste.ReDim(1, 0, 1, n);
    // Fixed values take precedence; the query in part 14 is used only when part 13 is empty and a
    // database is open.
    if (!teile[13].isEmpty())
        ComboFesteWerteLaden(liste, teile[13], n);
    else if (!teile[14].isEmpty() && gDatenbank)
        ComboSqlLaden(liste, *gDatenbank, teile[14]);

    e->setBoundColumn(teile[11]);
    // Without a list field of its own, the box shows the column it is bound to.
    e->setListField(teile[12].isEmpty() ? teile[11] : teile[12]);
    // Has to follow the loading, since the number of rows is taken from the filled list.
    e->setMaxComboItems(ComboMaxZeilen(liste));
    e->ArrayBinden(liste);
    // Comes after the setup so that filling the box doesn't count as input by the user.
    e->setDataChanged(false);

    connect(e, &TDBCombo::Mismatch, this,
            [this, index](const QString& neuerEintrag, int* reposition) { MskCB_Mismatch(index, neuerEintrag, reposition); });
    connect(e, &TDBCombo::CloseUp, e, [e] { e->setFocus(); });
    elementFertig(EingabeCombobox, e, teile[3]);
}

void frmMaske::MskCB_Mismatch(int index, const QString&, int*)
{
    // A typed text that is in no row is thrown away, once the window has been shown.
    if (!m_aktiviert)
        return;
    // Undoes the offset of comboElement. value() gives a null pointer for an index outside the
    // list, so such a call does nothing.
    if (TDBCombo* e = m_MskCB.value(index - 1))
        e->setText(QString());
}
