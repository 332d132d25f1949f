#include "DataControl.h"

#include "Meldungen.h"
#include "Wert.h"

#include <QPointer>
#include <QWidget>

using namespace dao;

DataControl::DataControl(QWidget* parent)
    : QWidget(parent)
{
    hide();
}

void DataControl::fehler(const DaoError& e, bool melden)
{
    m_fehlerNr = e.Number;
    m_fehler = e.Description;
    if (melden)
        MsgBox(QStringLiteral("Fehler beim Aktualisieren der Daten!\r\rFehler: ") + QString::number(e.Number) +
                   QStringLiteral("\rBeschreibung: ") + e.Description,
               vbOKOnly, AnwendungsTitel());
}

void DataControl::Binden(GebundenesElement* element)
{
    if (element && !m_gebunden.contains(element)) {
        m_gebunden << element;
        if (QWidget* w = element->BindWidget())
            connect(w, &QObject::destroyed, this, [this, element] { m_gebunden.removeAll(element); });
    }
}

void DataControl::Loesen(GebundenesElement* element) { m_gebunden.removeAll(element); }

bool DataControl::Geaendert() const
{
    if (m_datensatzGeaendert && m_rs)
        return true;
    for (GebundenesElement* e : m_gebunden)
        if (e->DataChanged() && !e->DataField().isEmpty())
            return true;
    return false;
}

void DataControl::setRecordset(RecordsetPtr rs)
{
    m_rs = std::move(rs);
    nachBewegung();
}

bool DataControl::Refresh()
{
    m_fehlerNr = 0;
    m_fehler.clear();
    try {
        if (!m_db && !m_dbName.isEmpty()) {
            if (!m_engine)
                m_engine = std::make_unique<DBEngine>();
            m_db = m_engine->Workspaces(0).OpenDatabase(m_dbName);
        }
        if (!m_db) {
            m_rs.reset();
            nachBewegung();
            return false;
        }
        m_rs = m_db->OpenRecordset(m_quelle, m_typ, m_optionen);
        if (!m_rs->BOF() || !m_rs->Eof())
            m_rs->MoveFirst();
    } catch (const DaoError& e) {
        fehler(e, false);
        m_rs.reset();
        nachBewegung();
        return false;
    }
    nachBewegung();
    return true;
}

void DataControl::UpdateControls()
{
    bool aktuell = false;
    try {
        aktuell = m_rs && (m_rs->EditMode() == dbEditAdd || (!m_rs->BOF() && !m_rs->Eof()));
    } catch (const DaoError&) {
    }
    for (GebundenesElement* e : m_gebunden) {
        if (e->DataField().isEmpty())
            continue;
        QVariant wert = NullWert();
        if (aktuell) {
            try {
                if (m_rs->GetFields().Contains(e->DataField()))
                    wert = (*m_rs)[e->DataField()].Value();
            } catch (const DaoError&) {
                // A record that vanished shows as empty.
            }
        }
        e->BindWertZeigen(wert);
    }
}

namespace {
// A typed text the field's type cannot take: the engine's message, then the element by its
// label and what was typed, so that on a mask of many fields the user finds the one meant.
DaoError umwandlungsfehlerBenannt(const DaoError& e, GebundenesElement* element, const QVariant& wert)
{
    QString text = e.Description;
    if (QWidget* w = element->BindWidget())
        text += QStringLiteral("\r\rFeld: ") + ElementBenennung(w);
    text += QStringLiteral("\rEingabe: ") + wert.toString();
    return DaoError(e.Number, text);
}
} // namespace

bool DataControl::schreiben()
{
    if (!m_rs)
        return false;
    QPointer<QWidget> fehlerElement;
    try {
        if (m_rs->EditMode() == dbEditNone) {
            if (m_rs->BOF() || m_rs->Eof())
                return true; // no record to write into: nothing is lost, there was none
            m_rs->Edit();
        }
        for (GebundenesElement* e : m_gebunden) {
            if (!e->DataChanged() || e->DataField().isEmpty() || !m_rs->GetFields().Contains(e->DataField()))
                continue;
            const QVariant wert = e->BindWert();
            if (IstEmpty(wert))
                continue;
            try {
                (*m_rs)[e->DataField()].SetValue(wert);
            } catch (const DaoError& f) {
                if (f.Number != 3421)
                    throw;
                fehlerElement = e->BindWidget();
                throw umwandlungsfehlerBenannt(f, e, wert);
            }
        }
        const bool neu = m_rs->EditMode() == dbEditAdd;
        for (;;) {
            try {
                m_rs->Update();
                break;
            } catch (const DaoError& e) {
                if (e.Number != 3197 || m_rs->EditMode() != dbEditInProgress)
                    throw;
                // Changed since it was read: the user decides; the engine has read it again, so
                // a second Update writes the typed values over it.
                const int antwort = SchreibkonfliktFragen();
                if (antwort == vbYes)
                    continue;
                m_rs->CancelUpdate();
                if (antwort == vbNo) {
                    m_datensatzGeaendert = false;
                    UpdateControls();
                }
                return false;
            }
        }
        if (neu)
            m_rs->SetBookmark(m_rs->LastModified());
    } catch (const DaoError& e) {
        // The edits stay in the controls for the user to correct; the record is left as it
        // was in the file. A new record stays pending: cancelling it would make the record
        // before it current, and the next save would write the new values over that one.
        try {
            if (m_rs->EditMode() == dbEditInProgress)
                m_rs->CancelUpdate();
        } catch (const DaoError&) {
        }
        fehler(e, true);
        if (fehlerElement)
            fehlerElement->setFocus(); // the text stays there for correcting
        return false;
    }
    for (GebundenesElement* e : m_gebunden)
        e->setDataChanged(false);
    m_datensatzGeaendert = false;
    // The controls show the record as it is stored: the new auto number, defaults, and what
    // the engine or another window set.
    UpdateControls();
    return true;
}

bool DataControl::AktuellenDatensatzNeuLesen()
{
    if (!m_rs || Geaendert())
        return false;
    try {
        if (m_rs->EditMode() != dbEditNone)
            return false;
        if (!m_rs->BOF() && !m_rs->Eof())
            m_rs->RefreshRecord();
    } catch (const DaoError&) {
        // A record deleted elsewhere shows as empty.
    }
    UpdateControls();
    return true;
}

bool DataControl::UpdateRecord()
{
    for (GebundenesElement* e : m_gebunden)
        if (auto* w = e->BindWidget(); w && !e->DataField().isEmpty())
            if (!e->Abschliessen())
                return false;
    return schreiben();
}

bool DataControl::SetBookmark(const QByteArray& lesezeichen) { return aktion(vbDataActionBookmark, lesezeichen); }

bool DataControl::aktion(int code, const QByteArray& lesezeichen)
{
    if (!m_rs || m_imValidate)
        return false;
    // Typed text that an input has not taken yet counts; an input that refuses it (out of
    // range) stops the action, so the user can correct it.
    for (GebundenesElement* e : m_gebunden)
        if (!e->DataField().isEmpty() && !e->Abschliessen())
            return false;
    int aktion = code;
    int speichern = Geaendert() ? 1 : 0;
    m_imValidate = true;
    emit Validate(&aktion, &speichern);
    m_imValidate = false;
    if (aktion == vbDataActionCancel)
        return false;
    if (speichern && code != vbDataActionDelete) {
        if (!schreiben())
            return false;
    } else if (!speichern && code != vbDataActionUpdate) {
        // Changes the handler chose not to save are dropped with the record left.
        try {
            if (m_rs->EditMode() != dbEditNone && code != vbDataActionUnload && code != vbDataActionClose)
                m_rs->CancelUpdate();
        } catch (const DaoError&) {
        }
    }
    try {
        switch (code) {
        case vbDataActionMoveFirst: m_rs->MoveFirst(); break;
        case vbDataActionMoveLast: m_rs->MoveLast(); break;
        case vbDataActionMoveNext:
            m_rs->MoveNext();
            if (m_rs->Eof() && !m_rs->BOF())
                m_rs->MoveLast();
            break;
        case vbDataActionMovePrevious:
            m_rs->MovePrevious();
            if (m_rs->BOF() && !m_rs->Eof())
                m_rs->MoveFirst();
            break;
        case vbDataActionAddNew: m_rs->AddNew(); break;
        case vbDataActionDelete:
            if (m_rs->EditMode() != dbEditNone)
                m_rs->CancelUpdate();
            m_rs->Delete();
            // The record is gone; a move that finds no record after it leaves none current.
            try {
                m_rs->MoveNext();
                if (m_rs->Eof() && !m_rs->BOF())
                    m_rs->MoveLast();
            } catch (const DaoError&) {
            }
            break;
        case vbDataActionBookmark: m_rs->SetBookmark(lesezeichen); break;
        case vbDataActionUpdate:
        case vbDataActionUnload:
        case vbDataActionClose:
            return true; // saved (or nothing to save); the record stays current
        default: break;
        }
    } catch (const DaoError& e) {
        fehler(e, code == vbDataActionDelete);
        nachBewegung();
        return false;
    }
    nachBewegung();
    return true;
}

void DataControl::nachBewegung()
{
    m_datensatzGeaendert = false;
    UpdateControls();
    emit Reposition();
}
