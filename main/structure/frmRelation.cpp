/*
 * Edits one relation between two tables in a set of controls and writes it to the open database in
 * a transaction. The caller runs RelationName first, which fills the table lists, creates the
 * empty m_relation and, for an existing relation, loads its values into the controls. Choosing a
 * table refills the field list beside it through felderFuellen. On save, Command1_Click copies the
 * controls into m_relation, with the flags gathered by Attribute, and replaces or adds the
 * relation.
 */
#include "structure/frmRelation.h"
#include "structure/StrukturHilfen.h"

#include "startup/Fenster.h"
#include "startup/Programmzustand.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace struktur;

frmRelation::frmRelation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRelation"));
    setWindowTitle(QStringLiteral("Relation (Beziehung)"));
    setWindowIcon(QIcon(gGrafikPfad + QStringLiteral("Relation32.ico")));
    auto* haupt = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Text1 = new QLineEdit(this);
    form->addRow(QStringLiteral("Name"), Text1);
    const char* const tags[] = {"Basistabelle", "Datenfeld Basistabelle", "Fremdtabelle", "Datenfeld Fremdtabelle"};
    for (int i = 0; i < 4; ++i) {
        Combo1[i] = new QComboBox(this);
        // The field lists at the odd indexes 1 and 3 accept typed text; the table lists at 0 and 2
        // allow only a choice from the list.
        Combo1[i]->setEditable(i % 2 == 1);
        form->addRow(QString::fromUtf8(tags[i]), Combo1[i]);
    }
    haupt->addLayout(form);
    // Each box has its own button group, so a choice among Option1[0] and [1] leaves the one among
    // [2] to [4] alone. The texts count from 0, hence i - von.
    auto gruppe = [&](const QString& titel, int von, int bis, const QStringList& texte) {
        auto* box = new QGroupBox(titel, this);
        auto* l = new QVBoxLayout(box);
        auto* g = new QButtonGroup(box);
        for (int i = von; i <= bis; ++i) {
            Option1[i] = new QRadioButton(texte[i - von], box);
            g->addButton(Option1[i]);
            l->addWidget(Option1[i]);
        }
        haupt->addWidget(box);
    };
    gruppe(QStringLiteral("Art"), 0, 1, {QStringLiteral("1 : 1"), QStringLiteral("1 : n")});
    gruppe(QStringLiteral("Verkn\u00fcpfung"), 2, 4,
           {QStringLiteral("Nur Daten, in denen Felder aus beiden Tabellen \u00fcbereinstimmen"),
            QStringLiteral("Alle Basisdaten und nur Fremddaten, in denen verkn\u00fcpfte Felder \u00fcbereinstimmen"),
            QStringLiteral("Alle Fremddaten und nur Basisdaten, in den verkn\u00fcpfte Felder \u00fcbereinstimmen")});
    // A new relation starts as 1 : n with matching records only.
    Option1[1]->setChecked(true);
    Option1[2]->setChecked(true);
    auto* integritaet = new QGroupBox(QStringLiteral("Referentielle Integrit\u00e4t"), this);
    auto* il = new QHBoxLayout(integritaet);
    const char* const checks[] = {"erzwingen", "L\u00f6schweitergabe", "\u00c4nderungsweitergabe", "\u00fcbernommen"};
    for (int i = 0; i < 4; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(checks[i]), integritaet);
        il->addWidget(Check1[i]);
    }
    haupt->addWidget(integritaet);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    Command1[1] = new QPushButton(QStringLiteral("Speichern"), this);
    Command1[0] = new QPushButton(QStringLiteral("Abbruch"), this);
    for (int i : {1, 0}) {
        Command1[i]->setAutoDefault(false);
        knoepfe->addWidget(Command1[i]);
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    haupt->addLayout(knoepfe);
    connect(Combo1[0], &QComboBox::currentTextChanged, this, [this] { felderFuellen(0); });
    connect(Combo1[2], &QComboBox::currentTextChanged, this, [this] { felderFuellen(2); });
    // This must come after all controls exist, since findChildren returns only the widgets created
    // so far.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    FensterPosition(this, false);
    SchriftartenZuweisen(this);
}

frmRelation::~frmRelation() { FensterPosition(this, true); }

// Needs an open database and must run before the dialog is shown, because saving writes into the
// m_relation created here.
void frmRelation::RelationName(const QString& name)
{
    m_neu = name.isEmpty();
    m_alterName = name;
    setWindowTitle(QStringLiteral("Relation (Beziehung)") + (m_neu ? QStringLiteral(" neu erstellen") : QStringLiteral(" bearbeiten")));
    m_relation = gDatenbank->CreateRelation();
    for (int i : {0, 2}) {
        // With the signals blocked, clearing and filling a table list does not call felderFuellen
        // for each change of the current text.
        const QSignalBlocker stumm(Combo1[i]);
        Combo1[i]->clear();
        for (const auto& td : gDatenbank->GetTableDefs())
            if (!IstSystemobjekt(*td))
                Combo1[i]->addItem(td->Name());
        Combo1[i]->setCurrentIndex(-1);
    }
    if (m_neu || !gDatenbank->GetRelations().Contains(name))
        return;
    const auto rel = gDatenbank->GetRelations().Item(name);
    Text1->setText(rel->Name());
    // The tables are set before the fields: each change of table runs felderFuellen, which empties
    // the field list and would wipe out a field chosen earlier.
    Combo1[0]->setCurrentText(rel->Table());
    Combo1[2]->setCurrentText(rel->ForeignTable());
    if (rel->GetFields().Count() > 0) {
        Combo1[1]->setCurrentText(rel->GetFields().Item(0)->Name());
        Combo1[3]->setCurrentText(rel->GetFields().Item(0)->ForeignName());
    }
    const long a = rel->Attributes();
    Option1[(a & dao::dbRelationUnique) ? 0 : 1]->setChecked(true);
    // The stored flag means "don't enforce", so the tick is its reverse.
    Check1[0]->setChecked(!(a & dao::dbRelationDontEnforce));
    Check1[2]->setChecked(a & dao::dbRelationUpdateCascade);
    Check1[1]->setChecked(a & dao::dbRelationDeleteCascade);
    Check1[3]->setChecked(a & dao::dbRelationInherited);
    // The left flag selects 3, the right flag 4, and neither of them 2.
    Option1[(a & dao::dbRelationLeft) ? 3 : (a & dao::dbRelationRight) ? 4 : 2]->setChecked(true);
}

// Takes the index of a table list, 0 or 2; its field list is the next one, 1 or 3. An unknown or
// empty table name leaves the field list empty, and no field is preselected.
void frmRelation::felderFuellen(int tabellenListe)
{
    QComboBox* felder = Combo1[tabellenListe + 1];
    felder->clear();
    const QString tabelle = Combo1[tabellenListe]->currentText();
    if (gDatenbank && gDatenbank->GetTableDefs().Contains(tabelle))
        for (const auto& f : gDatenbank->GetTableDefs().Item(tabelle)->GetFields())
            felder->addItem(f->Name());
    felder->setCurrentIndex(-1);
}

// The reverse of the decoding in RelationName. Each flag is a bit of its own and is added at most
// once, so the sum equals a bitwise OR: 1 : 1 without enforcement gives dbRelationUnique +
// dbRelationDontEnforce.
long frmRelation::Attribute() const
{
    long a = Option1[0]->isChecked() ? long(dao::dbRelationUnique) : 0L;
    if (!Check1[0]->isChecked())
        a += dao::dbRelationDontEnforce;
    if (Check1[2]->isChecked())
        a += dao::dbRelationUpdateCascade;
    if (Check1[1]->isChecked())
        a += dao::dbRelationDeleteCascade;
    if (Check1[3]->isChecked())
        a += dao::dbRelationInherited;
    if (Option1[3]->isChecked())
        a += dao::dbRelationLeft;
    else if (Option1[4]->isChecked())
        a += dao::dbRelationRight;
    return a;
}

void frmRelation::Command1_Click(int index)
{
    if (index == 0) {
        reject();
        return;
    }
    dao::Workspace& ws = *gArbeitsbereich;
    // satz moves along with the steps, so the message in the catch block names the one that
    // failed.
    QString satz = QStringLiteral("Fehler beim Einstellen der Eigenschaften!");
    bool offen = false;
    try {
        ws.BeginTrans();
        // Set only once BeginTrans has succeeded, so that the catch block does not roll back a
        // transaction that was never opened.
        offen = true;
        m_relation->SetName(Text1->text());
        m_relation->SetTable(Combo1[0]->currentText());
        m_relation->SetForeignTable(Combo1[2]->currentText());
        auto f = m_relation->CreateField(Combo1[1]->currentText());
        m_relation->GetFields().Append(f);
        f->SetForeignName(Combo1[3]->currentText());
        m_relation->SetAttributes(Attribute());
        // The old relation goes before the new one is appended, as both may bear the same name. It
        // is deleted by m_alterName, because the user may have changed the name in Text1.
        if (!m_neu) {
            satz = QStringLiteral("Fehler beim L\u00f6schen der alten Beziehung!");
            gDatenbank->GetRelations().Delete(m_alterName);
        }
        satz = QStringLiteral("Fehler beim Hinzuf\u00fcgen der Beziehung!");
        gDatenbank->GetRelations().Append(m_relation);
        ws.CommitTrans();
        accept();
    } catch (const DaoError& e) {
        if (offen) {
            try {
                ws.Rollback();  // a deleted old relation comes back
            } catch (const DaoError&) {
            }
        }
        // The failed object may already hold a field from this attempt, so the next try starts
        // with a fresh one. The dialog stays open with the user's entries.
        m_relation = gDatenbank->CreateRelation();
        gDatenbank->GetRelations().Refresh();
        FehlerMelden(satz, e);
        dao::DBEngine::ClearErrors();
    }
}

bool frmRelation::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // Return moves to the next control, on the buttons too, so it does not trigger saving or
        // cancelling.
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && o->isWidgetType()) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
