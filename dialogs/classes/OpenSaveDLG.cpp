/*
 * Turns the caller's properties into one run of a file dialog and checks the outcome. Show settles
 * on open or save, dialogZeigen gets the answer from the script or from Qt's dialog, and either
 * way it comes back as a Wahl, so scripted and real answers pass the same checks. The path goes
 * through setReturnPath into m_rueckgabe, which a cancelled or refused run leaves empty.
 * FilterPaare is the one parser of the filter text; QtFilter and FilterNummer keep its order, so a
 * filter number means the same entry in all of them.
 */
#include "OpenSaveDLG.h"

#include "Meldungen.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVariantMap>
#include <algorithm>

namespace {
// Two pairs in the form FilterPaare splits. The narrower pattern comes first, so it is the one
// preselected when no filter index is set.
const QString kStandardFilter = QStringLiteral("PENDRIX-Datenbank (PENDRIX*.MDB)") + QChar(0) + QStringLiteral("PENDRIX*.MDB") +
                                QChar(0) + QStringLiteral("PENDRIX-Datenbank (*.MDB)") + QChar(0) + QStringLiteral("*.MDB");

// A folder of that name does not count as a file, and an empty path is never present.
bool dateiDa(const QString& pfad)
{
    const QFileInfo info(pfad);
    return !pfad.isEmpty() && info.exists() && info.isFile();
}
} // namespace

// With ShortFileName the disk is asked on every call, so the same object can give a path now and
// the empty text once the file is gone.
QString OpenSaveDLG::ReturnPath() const
{
    if (m_kurzname)
        return dateiDa(m_rueckgabe) ? QFileInfo(m_rueckgabe).absoluteFilePath() : QString();
    return m_rueckgabe.trimmed();
}

void OpenSaveDLG::setReturnPath(const QString& pfad)
{
    // The text ends at its first NUL, as in a fixed-length buffer: "a.mdb", NUL, "rest" gives
    // "a.mdb".
    const qsizetype nul = pfad.indexOf(QChar(0));
    m_rueckgabe = (nul >= 0 ? pfad.left(nul) : pfad).trimmed();
}

QList<QPair<QString, QString>> OpenSaveDLG::FilterPaare(const QString& filter)
{
    QString text = filter;
    // Both separators become NUL so that a single split handles either form, even mixed in one
    // filter.
    text.replace(QLatin1Char('|'), QChar(0));
    QStringList teile = text.split(QChar(0));
    // Closing separators leave empty parts at the end. Only those are dropped; an empty part in
    // the middle must stay, or descriptions and patterns after it would swap places.
    while (!teile.isEmpty() && teile.last().isEmpty())
        teile.removeLast();
    QList<QPair<QString, QString>> paare;
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2)
        paare.append({teile[i], teile[i + 1]});
    // A last part without a partner serves as its own pattern: "A|*.a|*.b" gives (A, *.a) and
    // (*.b, *.b).
    if (teile.size() % 2 == 1)
        paare.append({teile.last(), teile.last()});
    return paare;
}

// Gives one Qt filter per pair, in the same order. Patterns separated by ";" become separated by
// blanks, each as written, in lower case and in upper case without repeats: "Access" with
// "*.MDB;*.txt" gives "Access (*.MDB *.mdb *.txt *.TXT)".
QStringList OpenSaveDLG::QtFilter(const QString& filter)
{
    QStringList ergebnis;
    for (const auto& [beschreibung, muster] : FilterPaare(filter)) {
        QStringList alle;
        for (const QString& m : muster.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString t = m.trimmed();
            for (const QString& variante : {t, t.toLower(), t.toUpper()})
                if (!alle.contains(variante))
                    alle.append(variante);
        }
        // The description stands as the caller wrote it; the patterns follow in a last pair of
        // parentheses, which the dialog hides.
        ergebnis.append(beschreibung + QStringLiteral(" (") + alle.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return ergebnis;
}

int OpenSaveDLG::FilterNummer(const QString& filter, const QString& gewaehlt)
{
    // The full Qt filter is tried first because it includes the patterns and so tells apart two
    // entries with the same description; the comparison by description below takes the first of
    // them.
    const qsizetype i = QtFilter(filter).indexOf(gewaehlt);
    if (i >= 0)
        return int(i) + 1;
    // With the patterns hidden the dialog may name the chosen filter by its shown text: the
    // description, without the parentheses of the patterns.
    const auto paare = FilterPaare(filter);
    for (qsizetype n = 0; n < paare.size(); ++n)
        if (paare[n].first.simplified() == gewaehlt.simplified())
            return int(n) + 1;
    return 0;
}

// Builds the result from a scripted answer. Filter and read-only state keep the values passed in
// unless the map names them, and a non-empty path alone decides that the dialog counts as
// confirmed.
OpenSaveDLG::Wahl OpenSaveDLG::skriptWahl(const QVariant& antwort, int filterIndex, bool schreibschutzAn)
{
    Wahl wahl;
    wahl.filter = filterIndex;
    wahl.schreibschutz = schreibschutzAn;
    if (antwort.typeId() == QMetaType::QVariantMap) {
        const QVariantMap m = antwort.toMap();
        wahl.pfad = m.value(QStringLiteral("Pfad")).toString();
        if (m.contains(QStringLiteral("Filter")))
            wahl.filter = m.value(QStringLiteral("Filter")).toInt();
        if (m.contains(QStringLiteral("Schreibschutz")))
            wahl.schreibschutz = m.value(QStringLiteral("Schreibschutz")).toBool();
    } else {
        wahl.pfad = antwort.toString();
    }
    wahl.ergebnis = wahl.pfad.isEmpty() ? 0 : 1;
    return wahl;
}

// Asks the script or the user and changes no member; Show alone decides what is taken over from
// the returned Wahl.
OpenSaveDLG::Wahl OpenSaveDLG::dialogZeigen(bool speichern, int filterIndex, bool schreibschutzFeld, bool schreibschutzAn) const
{
    if (Antwortskript::aktiv()) {
        QStringList zeilen;
        for (const auto& paar : FilterPaare(m_filter))
            zeilen.append(paar.first);
        const QVariant antwort = Antwortskript::beantworte(
            {QStringLiteral("OpenSaveDLG"), zeilen.join(QLatin1Char('\n')), m_titel, speichern ? 2 : 1}, QVariant());
        // A script that asks for the real window falls through to the dialog below.
        if (!Antwortskript::istEchtesFenster(antwort))
            return skriptWahl(antwort, filterIndex, schreibschutzAn);
    }

    QFileDialog dialog(m_owner, m_titel);
    // The labels, the search for "treeView" and the added check box below all need Qt's own
    // widgets; a native dialog would not offer them.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true); // the class asks itself
    dialog.setAcceptMode(speichern ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog itself refuse a missing name. With AnyFile such a name is
    // accepted, and in mode 1 Show tests it afterwards.
    dialog.setFileMode(speichern || schreibschutzAn ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Dateiname:"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, speichern ? QStringLiteral("&Speichern") : QStringLiteral("\u00d6&ffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    const QStringList filter = QtFilter(m_filter);
    dialog.setNameFilters(filter);
    // The index counts from 1, the list from 0. An index outside the list leaves the dialog's own
    // selection.
    if (filterIndex >= 1 && filterIndex <= filter.size())
        dialog.selectNameFilter(filter[filterIndex - 1]);
    if (!m_ordner.isEmpty())
        dialog.setDirectory(m_ordner);
    // Must follow setDirectory: a file name with an absolute path moves the dialog to its folder,
    // which a later setDirectory would undo.
    if (!m_dateiname.isEmpty())
        dialog.selectFile(m_dateiname);
    if (!m_endung.isEmpty())
        dialog.setDefaultSuffix(m_endung);
    // The detail columns (size, type, date) take the width of what they show and the name the
    // rest; at Qt's own widths they read "260…KiB" and "JET…ank". The dialog is made wide enough
    // for a name beside them.
    if (auto* liste = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* kopf = liste->header();
        kopf->setStretchLastSection(false);
        kopf->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int spalte = 1; spalte < kopf->count(); ++spalte)
            kopf->setSectionResizeMode(spalte, QHeaderView::ResizeToContents);
        dialog.resize(std::max(dialog.width(), dialog.fontMetrics().averageCharWidth() * 120), dialog.height());
    }
    QCheckBox* schreibschutz = nullptr;
    if (schreibschutzFeld) {
        schreibschutz = new QCheckBox(QStringLiteral("Schreibgesch\u00fctzt \u00f6ffnen"), &dialog);
        schreibschutz->setObjectName(QStringLiteral("Schreibschutz"));
        schreibschutz->setChecked(schreibschutzAn);
        // The row just past the last one, over the full width, so none of the dialog's own widgets
        // is displaced.
        if (auto* raster = qobject_cast<QGridLayout*>(dialog.layout()))
            raster->addWidget(schreibschutz, raster->rowCount(), 0, 1, raster->columnCount());
    }
    Wahl wahl;
    wahl.ergebnis = dialog.exec() == QDialog::Accepted ? 1 : 0;
    wahl.filter = FilterNummer(m_filter, dialog.selectedNameFilter());
    // A filter that cannot be identified counts as unchanged.
    if (wahl.filter <= 0)
        wahl.filter = filterIndex;
    // Without the check box the preset passes through unchanged.
    wahl.schreibschutz = schreibschutz ? schreibschutz->isChecked() : schreibschutzAn;
    if (wahl.ergebnis == 1 && !dialog.selectedFiles().isEmpty())
        wahl.pfad = dialog.selectedFiles().first();
    return wahl;
}

bool OpenSaveDLG::Show()
{
    // The default is stored in the property, so Filter() returns it after the call.
    if (m_filter.isEmpty())
        m_filter = kStandardFilter;
    const int filterIndex = m_filterIndex > 0 ? m_filterIndex : 1;
    const bool schreibschutzFeld = m_schreibschutzVorgabe || m_schreibschutzAnzeigen;
    const bool automatisch = m_modus != QStringLiteral("1") && m_modus != QStringLiteral("2");
    // In the automatic case a file name of blanks alone still means open.
    const bool speichern = m_modus == QStringLiteral("2") || (automatisch && !m_dateiname.trimmed().isEmpty());

    const Wahl wahl = dialogZeigen(speichern, filterIndex, schreibschutzFeld, m_schreibschutzVorgabe);
    // Taken over before the cancel test, so a filter switched in a cancelled dialog is kept for
    // the next call.
    if (m_modus == QStringLiteral("1")) {
        m_filterIndex = wahl.filter;
        m_geoeffnetSchreibgeschuetzt = wahl.schreibschutz;
    } else if (m_modus == QStringLiteral("2")) {
        m_filterIndex = wahl.filter;
    }
    if (wahl.ergebnis != 1) {
        // Cleared before the throw, so a caller that catches Abbruch finds no path from an earlier
        // run.
        m_rueckgabe.clear();
        if (m_abbruchFehler)
            throw Abbruch{};
        return false;
    }
    setReturnPath(wahl.pfad);
    if (m_modus == QStringLiteral("1")) {
        // Tested through ReturnPath, so the check applies to the same text the caller will read.
        if (!dateiDa(ReturnPath())) {
            m_rueckgabe.clear();
            return false;
        }
    } else if (m_modus == QStringLiteral("2")) {
        // The question appears only when the file exists, with No as the default button. Any
        // answer but Yes ends in false without an exception, even when CancelError is set.
        if (dateiDa(ReturnPath()) &&
            MsgBox(QStringLiteral("Die angegebene Datei ist bereits vorhanden!\rM\u00f6chten Sie die vorhandene Datei \u00fcberschreiben?"),
                   vbYesNo + vbQuestion + vbDefaultButton2) != vbYes) {
            m_rueckgabe.clear();
            return false;
        }
    }
    return true;
}
