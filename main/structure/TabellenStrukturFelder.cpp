// The structure editor's edit logic: cell checks, a saved row of the fields grid applied to its
// field, the field rebuild after a change of type, size or attributes, new rows, index
// renames, deletions with their questions, heading tips and the grids' keys.
#include "structure/frmTabellenStruktur.h"
#include "structure/StrukturHilfen.h"

#include "startup/Programmzustand.h"

#include "Meldungen.h"
#include "TDBGrid.h"
#include "XArrayDB.h"

#include <QCoreApplication>
#include <QLocale>
#include <functional>

using namespace struktur;

namespace {
// A real Bool counts as it is, anything else by its number: -1 and 1 are true, 0 and Null are
// false.
bool wahr(const QVariant& v) { return v.typeId() == QMetaType::Bool ? v.toBool() : v.toInt() != 0; }

// Gives the fixed size in bytes of a type, and 0 for memo and binary fields, which have none.
// Other types keep the size they come with: going from text 50 to Long gives 4, and going back to
// text then keeps that 4.
int impliedSize(int typ, int bisher)
{
    switch (typ) {
    case dao::dbBoolean:
    case dao::dbByte: return 1;
    case dao::dbInteger: return 2;
    case dao::dbLong:
    case dao::dbSingle: return 4;
    case dao::dbCurrency:
    case dao::dbDouble:
    case dao::dbDate: return 8;
    case dao::dbLongBinary:
    case dao::dbMemo: return 0;
    default: return bisher;
    }
}

bool leer(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }

// One assignment of a row save: the sentence shown when the engine refuses it.
bool zuweisen(const QString& satz, const std::function<void()>& schritt)
{
    // The false after a refusal lets callers chain assignments with && so that the first refused
    // one stops the rest.
    try {
        schritt();
        return true;
    } catch (const DaoError& e) {
        FehlerMelden(satz, e);
        return false;
    }
}
} // namespace

// --- Cell checks ------------------------------------------------------------------------------

void frmTabellenStruktur::BeforeColUpdate(int grid, int colIndex, bool& cancel)
{
    TDBGrid* g = TDBGrid1[grid];
    Column* c = g->columns().Item(colIndex);
    const QVariant wert = c->Value();
    // A new type resets the cells that depend on it: size, fixed or variable length, zero-length
    // texts and automatic numbering. Choosing Long after text 50, for example, gives size 4, fixed
    // length and no zero-length texts, and leaves the automatic cell alone. The columns are then
    // locked to suit the type.
    if (grid == 0 && colIndex == spTyp) {
        const int t = wert.toInt();
        feldSpalte(spGroesse)->setValue(impliedSize(t, feldSpalte(spGroesse)->Value().toInt()));
        const bool text = t == dao::dbText || t == dao::dbMemo;
        feldSpalte(spFeldgroesse)->setValue(text ? 0 : -1);
        if (!text)
            feldSpalte(spNullwert)->setValue(false);
        if (t != dao::dbLong)
            feldSpalte(spAutomatik)->setValue(false);
        SpaltenSperren(t);
        return;
    }
    const bool pruefen = (grid == 0 && (colIndex == spGroesse || colIndex == spName)) || (grid == 1 && colIndex == 0);
    if (!pruefen)
        return;
    if (leer(wert)) {
        MsgBox(QStringLiteral("Eine Leereingabe ist nicht zul\u00e4ssig!\r\rBitte erg\u00e4nzen Sie die Eingabe!"));
        cancel = true;
    }
    // 0 must pass, because memo and binary fields carry that size; 255 is the upper limit for a
    // text field. Both ends are included, so 255 is accepted and 256 refused.
    if (grid == 0 && colIndex == spGroesse) {
        bool zahl = false;
        const double n = wert.toString().trimmed().toDouble(&zahl);
        if (!zahl) {
            MsgBox(QStringLiteral("Die Eingabe muss numerisch sein!\r\rBitte korrigieren Sie die Eingabe!"));
            cancel = true;
        } else if (n < 0 || n > 255) {
            MsgBox(QStringLiteral("Der numerische Wert muss zwischen 0 und 255 liegen!\r\rBitte korrigieren Sie die Eingabe!"));
            cancel = true;
        }
    }
    if (cancel) {
        g->setFocus();
        g->setCol(colIndex);
    }
}

// --- Saving a row -------------------------------------------------------------------------------

void frmTabellenStruktur::BeforeUpdate(int grid, bool& cancel)
{
    if (grid == 0)
        feldZeileSpeichern(cancel);
    else
        indexZeileSpeichern(cancel);
}

// Writes the grid row into its field in one of three ways. A change of name, position or other
// simple properties goes straight to the stored field. A change of type, size or attributes goes
// to a copy, which FeldUmkopieren then puts in the field's place. A new field is filled while
// still free and appended to the table at the end.
void frmTabellenStruktur::feldZeileSpeichern(bool& cancel)
{
    const dao::FieldPtr merkFeld = mNeuesFeld;
    const bool merkNeu = mNeuesFeldAktiv;
    const bool merkKopie = mFeldKopieAktiv;
    auto wert = [&](int spalte) { return feldSpalte(spalte)->Value(); };
    const int typ = wert(spTyp).toInt();
    const int groesse = wert(spGroesse).toInt();
    // In the cell, -1 stands for a fixed length and other values for a variable one; the automatic
    // numbering bit is added to that.
    const long attribute = (wert(spFeldgroesse).toInt() == -1 ? dao::dbFixedField : dao::dbVariableField)
                           | (wahr(wert(spAutomatik)) ? dao::dbAutoIncrField : 0);

    // Each way out below runs through ende. On cancel both pointers and the flags go back to their
    // state at entry, so a prepared copy is dropped; on success the row no longer counts as new or
    // as a copy.
    auto ende = [&] {
        if (cancel) {
            mNeuesFeld = merkFeld;
            mFeld = merkFeld;
            mNeuesFeldAktiv = merkNeu;
            mFeldKopieAktiv = merkKopie;
        } else {
            StrukturSchalterSetzen(true);
            mNeuesFeldAktiv = false;
            mFeldKopieAktiv = false;
        }
    };
    if (!mNeuesFeld) {
        cancel = true;
        return ende();
    }
    // A basic change (type, size, attributes) of a field of the table: the rest of the row
    // goes to a copy, which the rebuild puts in the field's place.
    auto grundlegend = [&] {
        // A new field or a copy is still free and takes the changes itself, so a copy is made only
        // for a field stored in the table.
        if (!mNeuesFeldAktiv && !mFeldKopieAktiv)
            FeldKopieVorbereiten();
    };
    // Name and position go to the field before any copy is made, so the copy is taken from a field
    // that already carries them.
    bool ok = zuweisen(QStringLiteral("Fehler bei der Zuweisung des Feldnamens!"), [&] { mNeuesFeld->SetName(wert(spName).toString()); })
              && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Feldposition!"),
                          [&] { mNeuesFeld->SetOrdinalPosition(qint16(wert(spPosition).toInt())); });
    // The engine sets the updatable bit itself and the grid has no cell for it; left in, it would
    // make an unchanged field look changed.
    const long attributVergleich = mNeuesFeld->Attributes() & ~dao::dbUpdatableField;
    // The size counts for text only, as other types fix their own. Text 50 set to 80 is a basic
    // change, while a Long field is judged by type and attributes alone.
    const bool basis = mNeuesFeld->Type() != typ || (typ == dao::dbText && mNeuesFeld->Size() != groesse)
                       || attributVergleich != attribute;
    if (ok && basis) {
        grundlegend();
        // mNeuesFeld may be the fresh copy by now, so the name is assigned once more. The type
        // comes before the size, which is set only for text.
        ok = zuweisen(QStringLiteral("Fehler bei der Zuweisung des Feldnamens!"), [&] { mNeuesFeld->SetName(wert(spName).toString()); })
             && zuweisen(QStringLiteral("Fehler bei der Zuweisung des Feldtyps!"), [&] { mNeuesFeld->SetType(typ); })
             && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Feldgr\u00f6\u00dfe!"), [&] {
                    if (typ == dao::dbText)
                        mNeuesFeld->SetSize(groesse);
                })
             && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Automatikwert' bzw. 'Feldgr\u00f6\u00dfe'!"),
                         [&] { mNeuesFeld->SetAttributes(attribute); });
    }
    // These properties go to the stored field, the copy or the new field, whichever mNeuesFeld is
    // now. The type is read from that object, so it is the new one: zero-length texts are set only
    // for text and memo, and binary fields skip the validation rule and its error text.
    ok = ok
         && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Nullwert erlaubt'!"), [&] {
                if (mNeuesFeld->Type() == dao::dbText || mNeuesFeld->Type() == dao::dbMemo)
                    mNeuesFeld->SetAllowZeroLength(wahr(wert(spNullwert)));
            })
         && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Wert erforderlich'!"),
                     [&] { mNeuesFeld->SetRequired(wahr(wert(spErforderlich))); })
         && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Vorgabewert'!"),
                     [&] { mNeuesFeld->SetDefaultValue(wert(spVorgabe).toString()); })
         && (mNeuesFeld->Type() == dao::dbLongBinary
             || (zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Pr\u00fcfvorschrift'!"),
                          [&] { mNeuesFeld->SetValidationRule(wert(spPruefung).toString()); })
                 && zuweisen(QStringLiteral("Fehler bei der Zuweisung der Eigenschaft 'Fehlertext'!"),
                             [&] { mNeuesFeld->SetValidationText(wert(spFehlertext).toString()); })));
    if (!ok) {
        cancel = true;
        return ende();
    }
    if (!mNeuesFeldAktiv && mFeldKopieAktiv) {
        const bool ja = JaNeinFrage(QStringLiteral("Sie haben grundlegende Eigenschaften eines \rDatenfeldes ge\u00e4ndert, was ein "
                                                   "Umkopieren von\reventuell vorhandenen Daten erforderlich macht!\r\r"
                                                   "Beachten Sie bitte, dass je nach \u00c4nderung unter\rUmst\u00e4nden ein "
                                                   "Datenverlust m\u00f6glich ist!\r\rM\u00f6chten Sie die Aktion jetzt durchf\u00fchren?"),
                                    QStringLiteral("Struktur\u00e4nderung"));
        bool kuerzen = false;
        // The order matters: the rebuild runs only after the user's Yes and after overlong values
        // are settled, and ZuLangeWerteKlaeren fills kuerzen for it. A No or a failure at any step
        // cancels the save.
        if (!ja || !ZuLangeWerteKlaeren(kuerzen) || !FeldUmkopieren(kuerzen))
            cancel = true;
        return ende();
    }
    if (mNeuesFeldAktiv) {
        if (!zuweisen(QStringLiteral("Fehler beim Hinzuf\u00fcgen des Feldes!"), [&] { mTabelle->GetFields().Append(mNeuesFeld); })) {
            cancel = true;
            return ende();
        }
        // A table definition needs at least one field before the engine takes it, so a new table
        // is created with its first saved field.
        if (mNeueTabelle) {
            if (!zuweisen(QStringLiteral("Fehler beim Erzeugen der neuen Tabelle!"), [&] { gDatenbank->GetTableDefs().Append(mTabelle); })) {
                // The field stays out of the definition, so that the next save appends it again.
                try {
                    mTabelle->GetFields().Delete(mNeuesFeld->Name());
                } catch (const DaoError&) {
                }
                cancel = true;
                return ende();
            }
            // From here on the table exists in the database, and mTabelle is swapped for the
            // collection's own object so that later changes reach the stored table.
            mNeueTabelle = false;
            mTabelle = gDatenbank->GetTableDefs().Item(mTabelle->Name());
        }
        if (mTabelle->GetFields().Contains(mNeuesFeld->Name()))
            mNeuesFeld = mFeld = mTabelle->GetFields().Item(mNeuesFeld->Name());
    }
    ende();
}

// Of an index only the name is saved here; without a current index the save is cancelled.
void frmTabellenStruktur::indexZeileSpeichern(bool& cancel)
{
    if (!mIndex) {
        cancel = true;
        return;
    }
    const QString name = indexSpalte(QStringLiteral("Indexname"))->Value().toString();
    if (!zuweisen(QStringLiteral("Fehler bei der Vergabe des Indexnamens!"), [&] { mIndex->SetName(name); })) {
        cancel = true;
        return;
    }
    StrukturSchalterSetzen(true);
}

// Builds a free field in mNeuesFeld from the properties of mFeld; without a current field the copy
// stays blank. mFeld itself is not touched, so afterwards the two pointers stand for the old and
// the new state, which ZuLangeWerteKlaeren compares and FeldUmkopieren applies. The import of
// another table's fields uses it too.
void frmTabellenStruktur::FeldKopieVorbereiten()
{
    auto kopie = gDatenbank->CreateField();
    if (mFeld)
        for (const dao::Property& p : mFeld->Properties()) {
            try {
                kopie->SetProperty(p.Name, p.Value);
            } catch (const DaoError&) {
                // Properties a free field does not take (source, updatability) are left out.
            }
        }
    mNeuesFeld = kopie;
    mFeldKopieAktiv = true;
}

// A text field made narrower: the values longer than the new size are counted first. The user
// learns how many there are and which record is the first, and either lets them be cut to the
// new size (Yes) or keeps the field as it is (No, the default).
bool frmTabellenStruktur::ZuLangeWerteKlaeren(bool& kuerzen)
{
    // True with kuerzen still false means there is nothing to cut and the rebuild may go on; false
    // stops it.
    kuerzen = false;
    if (!mFeld || !mNeuesFeld || mNeuesFeld->Type() != dao::dbText)
        return true;
    const int groesse = mNeuesFeld->Size();
    // A memo field has no size to compare, so turning it into text counts as narrower whatever the
    // new size. Text 50 to 20 is narrower, 50 to 80 is not. Other types are not counted.
    const bool enger = mFeld->Type() == dao::dbMemo || (mFeld->Type() == dao::dbText && groesse < mFeld->Size());
    if (!enger)
        return true;
    QString erster;
    long long anzahl = 0;
    try {
        anzahl = mFeld->CountLonger(groesse, &erster);
    } catch (const DaoError& e) {
        FehlerMelden(QStringLiteral("Fehler bei der Struktur\u00e4nderung!"), e);
        return false;
    }
    if (anzahl == 0)
        return true;
    const QLocale deutsch(QLocale::German, QLocale::Germany);
    // The count is written the German way, 1234 as 1.234. The size fills both %1 places and the
    // first record is inserted last, so a percent sign in its text is not taken for a placeholder.
    kuerzen = JaNeinFrage((anzahl == 1 ? QStringLiteral("1 Wert ist") : deutsch.toString(anzahl) + QStringLiteral(" Werte sind"))
                              + QStringLiteral(" l\u00e4nger als %1 Zeichen, z. B. %2.\r\r"
                                               "Sollen diese Werte auf %1 Zeichen gek\u00fcrzt werden?\r\r"
                                               "Bei \"Nein\" bleibt das Feld unver\u00e4ndert.")
                                    .arg(groesse)
                                    .arg(erster),
                          QStringLiteral("Struktur\u00e4nderung"));
    return kuerzen;
}

// The copy's type, size and attributes replace the field's in one rebuild of the table, which
// keeps the data (converted), the indexes with their directions and the relations on both
// sides; then its other properties follow. All of it in one transaction: any refusal takes
// everything back. `kuerzen`: texts longer than the new size are cut to it first.
bool frmTabellenStruktur::FeldUmkopieren(bool kuerzen)
{
    if (!mFeld || !mNeuesFeld || !mTabelle)
        return false;
    dao::Workspace& ws = *gArbeitsbereich;
    bool ergebnis = false;
    try {
        // Begun in a try of its own: if this fails there is no transaction to roll back.
        ws.BeginTrans();
    } catch (const DaoError& e) {
        FehlerMelden(QStringLiteral("Fehler bei der Struktur\u00e4nderung!"), e);
        return false;
    }
    const dao::FieldPtr neu = mNeuesFeld;
    try {
        dao::Field& f = *mFeld;
        // Must run before Redefine, while the field still holds the full texts. With size 20, a
        // text of 35 characters is cut to its first 20, one of exactly 20 is not touched, and Null
        // is skipped because its length is Null. dbFailOnError turns a failed update into an
        // error, which leads to the rollback.
        if (kuerzen)
            gDatenbank->Execute(QStringLiteral("UPDATE [%1] SET [%2] = Left([%2], %3) WHERE Len([%2]) > %3")
                                    .arg(mTabelle->Name(), f.Name())
                                    .arg(neu->Size()),
                                dao::dbFailOnError);
        f.Redefine(neu->Type(), neu->Size(), neu->Attributes() & ~dao::dbUpdatableField);
        // Redefine has already changed f, so this tests the new type.
        if (f.Type() == dao::dbText || f.Type() == dao::dbMemo)
            f.SetAllowZeroLength(neu->AllowZeroLength());
        f.SetRequired(neu->Required());
        f.SetDefaultValue(neu->DefaultValue());
        if (f.Type() != dao::dbLongBinary) {
            f.SetValidationRule(neu->ValidationRule());
            f.SetValidationText(neu->ValidationText());
        }
        ws.CommitTrans();
        ergebnis = true;
    } catch (const DaoError& e) {
        try {
            ws.Rollback();
        } catch (const DaoError&) {
        }
        MsgBox(QStringLiteral("Fehler bei der Struktur\u00e4nderung!\r\rFehler: ") + QString::number(e.Number)
               + QStringLiteral("\rBeschreibung: ") + e.Description);
    }
    // Runs after success and failure alike: the collection is read again and both pointers are set
    // to the field stored in the table, so the copy is let go.
    try {
        mTabelle->GetFields().Refresh();
        if (mTabelle->GetFields().Contains(mFeld->Name()))
            mNeuesFeld = mFeld = mTabelle->GetFields().Item(mFeld->Name());
    } catch (const DaoError&) {
    }
    return ergebnis;
}

// --- New rows, current row, focus --------------------------------------------------------------

void frmTabellenStruktur::OnAddNew()
{
    // Creates the free field and raises the flag that makes feldZeileSpeichern append it. The row
    // is then filled as a text field of variable length. A name or size already in the row is
    // kept, since neuesFeld writes the name first.
    mNeuesFeld = gDatenbank->CreateField();
    mNeuesFeldAktiv = true;
    if (leer(feldSpalte(spName)->Value()))
        feldSpalte(spName)->setValue(FeldnameEindeutig(QStringLiteral("Neufeld")));
    if (leer(feldSpalte(spGroesse)->Value()))
        feldSpalte(spGroesse)->setValue(50);
    feldSpalte(spTyp)->setValue(int(dao::dbText));
    feldSpalte(spFeldgroesse)->setValue(0);
    feldSpalte(spNullwert)->setValue(true);
    feldSpalte(spAutomatik)->setValue(false);
    feldSpalte(spErforderlich)->setValue(false);
    const int zeilen = mFelderDaten->Count(1);
    // One more than the position in the last row: 7 there gives 8, and an empty grid starts at 1.
    feldSpalte(spPosition)->setValue(zeilen == 0 ? 1 : mFelderDaten->Value(mFelderDaten->UpperBound(1), spPosition).toInt() + 1);
    SpaltenSperren(dao::dbText);
}

void frmTabellenStruktur::RowColChange(int grid, const QVariant& lastRow)
{
    TDBGrid* g = TDBGrid1[grid];
    // Moving between columns of the same row changes nothing. The Null test is separate because a
    // Null bookmark and an empty one give the same text.
    if (g->Bookmark().toString() == lastRow.toString() && g->Bookmark().isNull() == lastRow.isNull())
        return;
    if (!mTabelle)
        return;
    if (grid == 0) {
        const QString name = feldSpalte(spName)->Value().toString();
        // A Null bookmark means the new row, which keeps the free field from OnAddNew even if a
        // stored field has the same name.
        if (!g->Bookmark().isNull() && mTabelle->GetFields().Contains(name))
            mNeuesFeld = mTabelle->GetFields().Item(name);
        mFeld = mNeuesFeld;
        SpaltenSperren(feldSpalte(spTyp)->Value().toInt());
    } else {
        const QString name = indexSpalte(QStringLiteral("Indexname"))->Value().toString();
        if (mTabelle->GetIndexes().Contains(name))
            mIndex = mTabelle->GetIndexes().Item(name);
        SpalteSperren(wahr(indexSpalte(QString::fromUtf8("Fremdschl\u00fcssel"))->Value()));
    }
}

void frmTabellenStruktur::GotFocus(int grid)
{
    if (grid == 0)
        SpaltenSperren(feldSpalte(spTyp)->Value().toInt());
    else
        SpalteSperren(wahr(indexSpalte(QString::fromUtf8("Fremdschl\u00fcssel"))->Value()));
}

// --- Deleting rows ------------------------------------------------------------------------------

void frmTabellenStruktur::BeforeDelete(int grid, bool& cancel)
{
    TDBGrid* g = TDBGrid1[grid];
    if (grid == 0) {
        const QString name = feldSpalte(spName)->Value().toString();
        if (mTabelle->GetFields().Contains(name))
            mNeuesFeld = mTabelle->GetFields().Item(name);
        // The engine deletes the field before the grid drops its row, so a No or a refusal sets
        // cancel and the grid stays in step with the table. After success both pointers are
        // cleared, and feldZeileSpeichern refuses to save without a field.
        if (!JaNeinFrage(QStringLiteral("M\u00f6chten Sie das Feld:\r\r") + name
                             + QStringLiteral("\r\rwirklich l\u00f6schen?\r\rVorhandene Feldinhalte werden dadurch gel\u00f6scht!"),
                         QStringLiteral("Feld l\u00f6schen")))
            cancel = true;
        else if (!zuweisen(QStringLiteral("Fehler beim L\u00f6schen des Feldes!"), [&] { mTabelle->GetFields().Delete(name); }))
            cancel = true;
        else
            mFeld = mNeuesFeld = nullptr;
    } else {
        const QString name = indexSpalte(QStringLiteral("Indexname"))->Value().toString();
        if (mTabelle->GetIndexes().Contains(name))
            mIndex = mTabelle->GetIndexes().Item(name);
        // A foreign key's index belongs to its relation, so it is refused before any question is
        // asked.
        if (mIndex && mIndex->Foreign()) {
            MsgBox(QStringLiteral("Ein Fremdschl\u00fcssel kann leider nicht\rgel\u00f6scht werden! Dazu ist die entsprechende\r"
                                  "Relation zu l\u00f6schen!"));
            cancel = true;
        } else if (!JaNeinFrage(QStringLiteral("M\u00f6chten Sie den Index:\r\r") + name + QStringLiteral("\r\rwirklich l\u00f6schen?"),
                                QStringLiteral("Index l\u00f6schen"))) {
            cancel = true;
        } else if (!zuweisen(QStringLiteral("Fehler beim L\u00f6schen des Index!"), [&] { mTabelle->GetIndexes().Delete(name); })) {
            cancel = true;
        } else {
            mIndex.reset();
        }
    }
    if (cancel)
        g->selBookmarks().Clear();
}

// --- Heading tips and keys ----------------------------------------------------------------------

void frmTabellenStruktur::FetchCellTips(int grid, int colIndex, int rowIndex, QString& tip)
{
    // Row -1 is the heading; for data rows the tip is left as it came in.
    if (rowIndex != -1)
        return;
    const QString P = QStringLiteral("In dieser Spalte k\u00f6nnen Sie ");
    const QString L = QStringLiteral("\r\nF\u00fcr andere Feldarten ist diese Spalte nicht\r\nverf\u00fcgbar und wird gesperrt.");
    if (grid == 1) {
        tip = colIndex == 0 ? P + QStringLiteral("den Indexnamen\r\n\u00e4ndern. Eine Leereingabe ist nicht zul\u00e4ssig.\r\n\r\n"
                                                 "Bei einem Fremdschl\u00fcssel ist eine\r\n\u00c4nderung nicht m\u00f6glich. Da m\u00fcsste die \r\n"
                                                 "Relation entsprechend angepasst werden.")
                            : QStringLiteral("Infoanzeige der Eigenschaften des Index.\r\nDie Eigenschaften werden bei der\r\nNeueingabe festgelegt.");
        return;
    }
    switch (colIndex) {
    case spName:
        tip = P + QStringLiteral("den Feldnamen\r\neingeben. Eine Leereingabe ist nicht zul\u00e4ssig.\r\n\r\nBeachten Sie bitte, dass "
                                 "Feldnamen in Reports,\r\nMasken- oder Tabellen-Definitionen vorkommen\r\nk\u00f6nnen und dort bei einer "
                                 "\u00c4nderung jeweils\r\nmanuell angepasst werden m\u00fcssen.");
        break;
    case spTyp: tip = P + QStringLiteral("den Feldtyp\r\naus einer Liste ausw\u00e4hlen."); break;
    case spGroesse: tip = P + QStringLiteral("die Gr\u00f6\u00dfe in Zeichen f\u00fcr\r\nTextfelder angeben (1 bis 255).") + L; break;
    case spPosition: tip = P + QStringLiteral("die Position des Feldes\r\ninnerhalb der Auflistung angeben."); break;
    case spFeldgroesse:
        tip = P + QStringLiteral("die Feldgr\u00f6\u00dfe des Feldes\r\nf\u00fcr Text-/Memofelder auf fix oder variabel eingestellt.") + L;
        break;
    case spAutomatik:
        tip = P + QStringLiteral("einstellen, dass f\u00fcr ein\r\nLong-Feld eine automatische Wertzuweisung passieren soll.") + L
              + QStringLiteral("\r\nAu\u00dferdem ist die Spalte nur f\u00fcr ein neues Datenfeld \u00e4nderbar.");
        break;
    case spErforderlich:
        tip = P + QStringLiteral("einstellen, dass f\u00fcr dieses\r\nFeld ein Wert zwingend vorhanden sein muss.");
        break;
    case spNullwert:
        tip = P + QStringLiteral("einstellen, dass f\u00fcr dieses\r\nFeld ein Nullwert erlaubt werden soll.\r\n"
                                 "Die Spalte wird nur f\u00fcr ein Textfeld freigegeben.")
              + L;
        break;
    case spVorgabe:
        tip = P + QStringLiteral("einen Vorgabewert eingeben. F\u00fcr einen\r\nneuen Datensatz wird dieser Wert dann automatisch erzeugt.");
        break;
    case spPruefung:
        tip = P + QStringLiteral("eine Fehlerpr\u00fcfung einstellen, die bei\r\nDateneingaben in diesem Feld passieren sollen.");
        break;
    case spFehlertext:
        tip = P + QStringLiteral("Falls eine Fehlerpr\u00fcfung vorhanden ist,\r\nwird dieser Fehlertext bei Nichteinhaltung der "
                                 "Fehlerpr\u00fcfung angezeigt.");
        break;
    default: break;
    }
}

// Setting keyCode to 0 uses the key up. Escape closes the window only when nothing is being
// edited; otherwise it is left to the grid. Return saves a changed index row, while in the fields
// grid it passes through.
void frmTabellenStruktur::KeyDown(int grid, int& keyCode, int shift)
{
    TDBGrid* g = TDBGrid1[grid];
    constexpr int vbKeyEscape = 27, vbKeyDelete = 46, vbKeyReturn = 13;
    if (keyCode == vbKeyEscape && !g->DataChanged() && !g->EditActive()) {
        keyCode = 0;
        Command1_Click(0);
    } else if (keyCode == vbKeyDelete && shift != 0) {
        // Delete needs a modifier key, so the plain key still works inside a cell's text. The row
        // goes the same way as with the delete buttons, and the key is used up even when no row
        // can be deleted.
        if (!mNeuesFeldAktiv && g->AllowDelete() && g->AddNewMode() == 0 && !g->Bookmark().isNull()) {
            g->selBookmarks().Clear();
            g->selBookmarks().Add(g->Bookmark());
            g->DeleteSelected();
        }
        keyCode = 0;
    } else if (keyCode == vbKeyReturn && grid == 1 && g->DataChanged()) {
        g->Update();
        keyCode = 0;
    }
}
