/*
 * Shows one definition text in an edit window and writes it back as a file whose name is built
 * from the database path. TextEditorOeffnen hands the definition over with DefTextTSK, then calls
 * Form_Load, which reads those members to fill the two fields, so the order matters. From then on
 * the fields hold the truth: an edit in either sets m_geaendert, and closing asks about saving
 * only when it is set. m_neu decides whether a save looks for a free file name or replaces the
 * file at the chosen path.
 */
#include "TabellenStrukturEditor.h"
#include "Strukturdatei.h"

#include "Dateien.h"
#include "Meldungen.h"
#include "Ordner.h"
#include "mainwindow/frmMain.h"
#include "mainwindow/frmZentrale.h"
#include "startup/Definitionsdateien.h"
#include "startup/Fenster.h"
#include "startup/Hochzaehlen.h"
#include "startup/Programmzustand.h"
#include "startup/Texte.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Stands between the database name and the short name in each path that dateipfad builds.
const QString kKennung = QStringLiteral("_DATORA_");
const QString kCrLf = QStringLiteral("\r\n");

// The five lines a new table view or mask starts with.
QString vorgabetext(const QString& tabelle)
{
    // Each line, the last included, ends with CR LF. Only the SQL line passes the table name
    // through NameInKlammern; the two label lines carry it as it is.
    return QStringLiteral("ZT-Tabelle: Standardtabelle ") + tabelle + kCrLf + QStringLiteral("TabellenTitel: ") + tabelle +
           kCrLf + QStringLiteral("VideoleisteAnzeige: 1") + kCrLf + QStringLiteral("FunktionsleisteAnzeige: 2") + kCrLf +
           QStringLiteral("SQL: SELECT * From ") + NameInKlammern(tabelle) + kCrLf;
}

// The text widget holds "\n"; the file holds CR LF and ends with exactly one line end.
QString dateitext(QString text)
{
    // CR LF goes first: taken the other way round, its CR would become a line end of its own and
    // each line would be followed by a blank one. "a\r\nb\rc" becomes "a\nb\nc" here.
    text.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // No CR is left at this point, so no line can end up with CR CR LF.
    text.replace(QLatin1Char('\n'), kCrLf);
    // Only a missing line end is added. Blank lines at the end stay, and an empty text becomes a
    // single CR LF.
    if (!text.endsWith(kCrLf))
        text += kCrLf;
    return text;
}

bool vorhanden(const QString& pfad)
{
    const QFileInfo info(pfad);
    return !DateiOhneGrossKleinFinden(info.path(), info.fileName()).isEmpty();
}

// Converts one character at a time, because the flag of TextZuAnsi covers the whole text it is
// given and the message has to name the character. A null QChar means that none was found.
QChar erstesFremdesZeichen(const QString& text)
{
    for (const QChar c : text) {
        bool darstellbar = true;
        TextZuAnsi(QString(c), &darstellbar);
        if (!darstellbar)
            return c;
    }
    return QChar();
}
} // namespace

TabellenStrukturEditor::TabellenStrukturEditor(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TabellenStrukturEditor"));
    setWindowTitle(QStringLiteral("Tabellenstruktur bearbeiten"));

    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    auto* beschriftung = new QLabel(QStringLiteral("Dateiname der Strukturdatei"), this);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    beschriftung->setBuddy(m_text1);
    kopf->addWidget(beschriftung);
    kopf->addWidget(m_text1, 1);
    layout->addLayout(kopf);

    m_text2 = new QPlainTextEdit(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_text2, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    m_schliessen = new QPushButton(QString::fromUtf8("Schließen"), this);
    m_schliessen->setObjectName(QStringLiteral("Command1_0"));
    m_speichern = new QPushButton(QStringLiteral("Speichern"), this);
    m_speichern->setObjectName(QStringLiteral("Command1_1"));
    for (QPushButton* k : {m_schliessen, m_speichern}) {
        k->setAutoDefault(false);
        knoepfe->addWidget(k);
    }
    layout->addLayout(knoepfe);
    resize(640, 480);

    FensterAnmelden(this);
    // Both signals also fire when the program fills the fields, so code that does so has to reset
    // m_geaendert afterwards, as Form_Load and StrukturdateiSpeichern do.
    connect(m_text1, &QLineEdit::textChanged, this, [this] { m_geaendert = true; });
    connect(m_text2, &QPlainTextEdit::textChanged, this, [this] { m_geaendert = true; });
    connect(m_schliessen, &QPushButton::clicked, this, [this] {
        // In the main window the MDI frame is closed. It passes the close on to this widget, so
        // closeEvent still decides and a refusal keeps the frame open as well.
        if (auto* rahmen = qobject_cast<QMdiSubWindow*>(parentWidget()))
            rahmen->close();
        else
            close();
    });
    connect(m_speichern, &QPushButton::clicked, this, [this] { StrukturdateiSpeichern(); });
}

void TabellenStrukturEditor::DefTextTSK(bool maskenflag, const QString& tabelle, const QString& definitionstext,
                                        const QString& dateiname)
{
    m_definitionstext = definitionstext;
    m_dateiname = dateiname;
    if (!tabelle.isEmpty())
        m_tabelle = tabelle;
    m_maske = maskenflag;
    // Set together with m_maske, since dateipfad, freierPfad and the name field all go by this
    // ending.
    m_endung = maskenflag ? QStringLiteral(".MSK") : QStringLiteral(".TSK");
}

void TabellenStrukturEditor::Form_Load()
{
    const QString icon = DateiOhneGrossKleinFinden(gGrafikPfad, QStringLiteral("Brieftext32.ico"));
    if (!icon.isEmpty())
        setWindowIcon(QIcon(icon));
    if (m_maske)
        setWindowTitle(QStringLiteral("Maskenstruktur bearbeiten"));
    // Without a text there is no file to replace, so the first save goes through freierPfad.
    if (m_definitionstext.isEmpty()) {
        m_neu = true;
        m_definitionstext = vorgabetext(m_tabelle);
    }
    m_text1->setText(NeuerDateiname(m_dateiname, m_endung));
    QString anzeige = m_definitionstext;
    // The same order as in dateitext, CR LF before the lone CR; dateitext puts the CR LF back on
    // saving.
    anzeige.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_text2->setPlainText(anzeige);
    SchriftartenZuweisen(this);
    // Has to come after the fields are filled, or an untouched window would ask about saving when
    // it closes.
    m_geaendert = false;
}

// With a database base name of "Kunden" the short name "Liste" gives "Kunden_DATORA_Liste.TSK". An
// ending the user typed, such as "Liste.tsk", is kept and not doubled.
QString TabellenStrukturEditor::dateipfad(const QString& kurzname) const
{
    QString name = DateinameOhneEndung(gDatenbankPfad, true) + kKennung + kurzname;
    if (!name.endsWith(m_endung, Qt::CaseInsensitive))
        name += m_endung;
    return name;
}

// The first name from `basis` on (without extension) for which no file exists; empty when all
// ten thousand are taken.
QString TabellenStrukturEditor::freierPfad(QString basis) const
{
    // The folder is split off so that only the file name is counted up.
    const QString ordner = QFileInfo(basis).path() + QLatin1Char('/');
    for (int versuch = 0; versuch <= 9999; ++versuch) {
        if (!vorhanden(basis + m_endung))
            return basis + m_endung;
        basis = ordner + TextHochzaehlen(QFileInfo(basis).fileName());
    }
    return QString();
}

void TabellenStrukturEditor::fehlerMelden(const QString& kopf, int nummer, const QString& beschreibung) const
{
    MsgBox(kopf + QStringLiteral("\r\rNr: ") + QString::number(nummer) + QStringLiteral("\rBeschreibung: ") + beschreibung,
           vbOKOnly, gAnwendungsTitel);
}

// All checks come before the write, so a refused save leaves the file on disk alone and
// m_geaendert as it was. m_dateiname and m_geschriebeneDatei change only after success.
bool TabellenStrukturEditor::StrukturdateiSpeichern()
{
    const QString oeffnen = QString::fromUtf8("Fehler beim Öffnen der Strukturdatei!");
    const QString schreiben = QStringLiteral("Fehler beim Schreiben der Strukturdatei!");
    const QString kurzname = m_text1->text().trimmed();
    if (const QString grund = KurznamePruefen(kurzname); !grund.isEmpty()) {
        fehlerMelden(oeffnen, 52, grund);
        return false;
    }
    QString pfad;
    // An empty name counts as new even when the editor was opened from a file, so an existing
    // "OhneNamen0001" is passed over, not overwritten.
    if (kurzname.isEmpty()) {
        m_neu = true;
        pfad = dateipfad(QStringLiteral("OhneNamen0001"));
    } else {
        pfad = dateipfad(kurzname);
    }
    if (m_neu) {
        // dateipfad ensures the ending, so cutting its length leaves the bare base that freierPfad
        // expects.
        pfad = freierPfad(pfad.left(pfad.size() - m_endung.size()));
        if (pfad.isEmpty()) {
            fehlerMelden(oeffnen, 58, QStringLiteral("Es konnte kein freier Dateiname gefunden werden!"));
            return false;
        }
    } else if (pfad.compare(m_dateiname, Qt::CaseInsensitive) == 0) {
        pfad = m_dateiname;  // the file keeps the spelling it has on disk
    }

    const QString text = dateitext(m_text2->toPlainText());
    // The edit field is the only holder of the text from here on; nothing but Form_Load reads this
    // member.
    m_definitionstext.clear();
    if (const QChar fremd = erstesFremdesZeichen(text); !fremd.isNull()) {
        fehlerMelden(schreiben, 5,
                     QStringLiteral("Das Zeichen \"%1\" kann in der Datei nicht gespeichert werden.").arg(fremd));
        return false;
    }
    const QFileInfo ordner(QFileInfo(pfad).path());
    if (!ordner.isDir()) {
        fehlerMelden(oeffnen, 76, QStringLiteral("Der Ordner %1 ist nicht vorhanden.").arg(ordner.filePath()));
        return false;
    }
    QString fehler;
    if (!DateiAtomarSchreiben(pfad, TextZuAnsi(text), &fehler)) {
        // The folder is looked at after the failure to choose the message: a folder without write
        // permission is reported as an opening error, anything else as a writing error.
        fehlerMelden(ordner.isWritable() ? schreiben : oeffnen, ordner.isWritable() ? 57 : 75, fehler);
        return false;
    }
    // Later saves replace the file just written instead of adding one more.
    m_neu = false;
    m_dateiname = pfad;
    m_geschriebeneDatei = pfad;
    {
        // The name may have been counted up by freierPfad and is shown again; blocked, this does
        // not pass for an edit by the user.
        const QSignalBlocker sperre(m_text1);
        m_text1->setText(NeuerDateiname(pfad, m_endung));
    }
    m_geaendert = false;
    return true;
}

// False keeps the window open: Cancel, or a save asked for by Yes that failed.
bool TabellenStrukturEditor::Form_QueryUnload()
{
    if (!m_geaendert)
        return true;
    const int antwort = MsgBox(QString::fromUtf8("Möchten Sie die Änderungen in der Strukturdatei speichern?"),
                               vbYesNoCancel | vbQuestion | vbDefaultButton1, gAnwendungsTitel);
    if (antwort == vbCancel)
        return false;
    if (antwort == vbYes)
        return StrukturdateiSpeichern();
    return true;
}

void TabellenStrukturEditor::closeEvent(QCloseEvent* e)
{
    // m_entladen lets the question and the list refresh happen once; a further close event is
    // simply accepted. It is set only after the question is passed, so a cancelled close asks
    // again next time.
    if (!m_entladen) {
        if (!Form_QueryUnload()) {
            e->ignore();
            return;
        }
        m_entladen = true;
        if (frmZentrale* zentrale = frmZentrale::Instanz())
            zentrale->ListenRefresh();
    }
    e->accept();
}

void TabellenStrukturEditor::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F11) {
        FensterAktivieren(this);
        return;
    }
    QWidget::keyReleaseEvent(e);
}

TabellenStrukturEditor* TextEditorOeffnen(bool maske, const QString& tabelle, const QString& text, const QString& pfad)
{
    auto* editor = new TabellenStrukturEditor;
    editor->DefTextTSK(maske, tabelle, text, pfad);
    // Comes before showing, so the window appears with its title and text in place.
    editor->Form_Load();
    if (frmMain* haupt = frmMain::Instanz())
        haupt->KindfensterZeigen(editor);
    else
        editor->show();
    editor->Definitionstext()->setFocus();
    return editor;
}
