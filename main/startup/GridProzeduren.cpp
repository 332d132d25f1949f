/*
 * Turns a grid row into an SQL filter condition and sets up the look of grid cells. Both filter
 * functions share filterBauen, which walks the columns, looks up each bound field in the recordset
 * by the column's DataField and joins the usable parts with AND. A DaoError skips just the column
 * concerned, so a grid may carry columns the recordset lacks. DatensatzAnzahl moves the record
 * position; the other procedures take only field information from the recordset.
 */
#include "GridProzeduren.h"

#include "Dao.h"
#include "Oberflaeche.h"
#include "Ordner.h"
#include "Programmzustand.h"
#include "TDBGrid.h"
#include "Texte.h"
#include "VbFormat.h"

#include <QImageReader>
#include <QPixmap>

namespace {
enum class Quelle { AktuelleZeile, Lesezeichen };

QString filterBauen(TDBGrid& grid, dao::Recordset& rs, bool quellnamen, Quelle quelle)
{
    QString bedingung;
    const QVariant lesezeichen = quelle == Quelle::Lesezeichen ? grid.Bookmark() : QVariant();
    for (int i = 0; i < grid.columns().Count(); ++i) {
        Column* spalte = grid.columns()[i];
        try {
            const QString text = quelle == Quelle::Lesezeichen ? spalte->CellText(lesezeichen) : spalte->Text();
            // The current row passes over cells holding only blanks; the bookmark variant passes
            // over only truly empty ones.
            if (quelle == Quelle::AktuelleZeile ? text.trimmed().isEmpty() : text.isEmpty())
                continue;
            const QString datenfeld = spalte->DataField();
            if (datenfeld.isEmpty())
                continue;
            const dao::Field& feld = rs[datenfeld];
            QString name;
            if (!quellnamen) {
                name = FeldnameInKlammern(datenfeld);
            } else {
                // Without a source field, as for a calculated column, there is no table column to
                // name, so the cell adds no condition.
                if (feld.SourceField().isEmpty())
                    continue;
                // The table is bracketed as well, so that a table name with blanks works.
                name = datenfeld.contains(QLatin1Char('.'))
                    ? FeldnameInKlammern(datenfeld)
                    : NameInKlammern(feld.SourceTable()) + QStringLiteral(".[") + feld.SourceField() + QLatin1Char(']');
            }
            QString teil;
            switch (feld.Type()) {
            case dao::dbText: case dao::dbMemo: case dao::dbCurrency: case dao::dbInteger:
            case dao::dbLong: case dao::dbSingle: case dao::dbDouble: {
                QString wert = text;
                // Doubling the apostrophe keeps it inside the literal: O'Neil becomes LIKE
                // 'O''Neil*' for the current row, a prefix match, and LIKE 'O''Neil' for the
                // bookmarked one.
                wert.replace(QLatin1Char('\''), QStringLiteral("''"));
                teil = name + QStringLiteral(" LIKE '") + wert + (quelle == Quelle::AktuelleZeile ? QStringLiteral("*'") : QStringLiteral("'"));
                break;
            }
            case dao::dbDate: {
                // The literal is written month first whatever the local format, as Access SQL
                // expects; text that is no date leaves teil empty and adds nothing.
                const auto datum = VbDatumLesen(text.trimmed(), KurzesDatumsmuster());
                if (datum)
                    teil = name + QStringLiteral(" = #") + datum->toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('#');
                break;
            }
            default: break;
            }
            if (teil.isEmpty())
                continue;
            if (!bedingung.isEmpty())
                bedingung += QStringLiteral(" AND ");
            bedingung += teil;
        } catch (const DaoError&) {
            // a column whose field the recordset lacks is passed over
        }
    }
    // The brackets keep the ANDed parts together when the result is joined with other conditions.
    return bedingung.isEmpty() ? QString() : QLatin1Char('(') + bedingung + QLatin1Char(')');
}

QPixmap bildLaden(const QString& ordner, const QString& name)
{
    // The program's pictures are .bmp as named; the icon folder may hold the same picture as .ico.
    for (const QString& endung : {QStringLiteral(".bmp"), QStringLiteral(".ico"), QStringLiteral(".png")}) {
        const QString pfad = DateiOhneGrossKleinFinden(ordner, name + endung);
        if (pfad.isEmpty())
            continue;
        QPixmap bild(pfad);
        if (!bild.isNull())
            return bild;
    }
    return {};
}
} // namespace

QString FilterAusDatensatz(TDBGrid& grid, dao::Recordset& recordset, bool quellnamen)
{
    return filterBauen(grid, recordset, quellnamen, Quelle::AktuelleZeile);
}

QString FilterAusDatensatzListe(TDBGrid& grid, dao::Recordset& recordset, bool quellnamen)
{
    return filterBauen(grid, recordset, quellnamen, Quelle::Lesezeichen);
}

void DatensatzAnzahl(dao::Recordset& recordset)
{
    try {
        if (recordset.RecordCount() > 0) {
            // DAO may count only the records visited so far, so going to the end completes
            // RecordCount; the recordset is left on its first record, not where it stood.
            recordset.MoveLast();
            recordset.MoveFirst();
        }
    } catch (const DaoError&) {
    }
}

void ZahlenspaltenFormatieren(TDBGrid& grid, dao::Recordset& recordset)
{
    Style rot;
    rot.setForeColor(255);
    for (int i = 0; i < grid.columns().Count(); ++i) {
        Column* spalte = grid.columns()[i];
        try {
            const int typ = recordset[spalte->DataField()].Type();
            // The range relies on DAO's numbering, where Integer, Long, Currency, Single and
            // Double are consecutive (3 to 7).
            if (typ >= dao::dbInteger && typ <= dao::dbDouble)
                spalte->AddRegexCellStyle(dbgNormalCell, rot, QStringLiteral("-"));
        } catch (const DaoError&) {
        }
    }
}

void BitmapLaden(TDBGrid& grid, int zeilenAnzahl, const QString& bildname, const QString& text)
{
    bool klein = gIconToolbarKlein;
    // Even without the small toolbar setting, the 16 picture is taken when zeilenAnzahl is 1 and
    // the row is at most 36 pixels high; RowHeight is converted from twips for this test.
    if (!klein)
        klein = zeilenAnzahl == 1 && grid.RowHeight() / kTwipsProPixel <= 36;
    Style stil;
    stil.setForegroundPicture(bildLaden(gGrafikPfad, bildname + (klein ? QStringLiteral("16") : QStringLiteral("32"))));
    stil.setForegroundPicturePosition(2);
    if (Column* erste = grid.columns()[0])
        erste->AddRegexCellStyle(dbgAllCells, stil, QStringLiteral("^") + text);
}
