#pragma once
// The OLE field of a mask (`OLE1`): a file of any kind embedded in a field of the record (see
// Objektdatei.h for what the field holds). A double click on an empty field chooses a file;
// on a filled one it offers "Objekt bearbeiten" (a copy in a private temporary folder, opened
// with the desktop's program; when the copy changes, the changes are offered back into the
// field) and "Objekt löschen". Programs and scripts are neither embedded nor opened. A picture
// shows as a preview, any other file as its icon and name; a field that holds an object not
// embedded by this program shows as not displayable and stays as it is.
#include "Element.h"
#include "Objektdatei.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QTemporaryDir;

// How "Objekt bearbeiten" opens the copy: the desktop's program (QDesktopServices) unless a
// test put its own opener in. False when no program opened it. An empty function restores
// the desktop's.
using ObjektOeffner = std::function<bool(const QUrl&)>;
void ObjektOeffnerSetzen(ObjektOeffner oeffner);

class Objektfeld : public QFrame, public GebundenesElement {
    Q_OBJECT
public:
    explicit Objektfeld(QWidget* parent = nullptr);
    ~Objektfeld() override;

    // 3 when the field holds no object, 1 when it holds one (ours or a foreign one).
    int OLEType() const { return m_daten.isEmpty() ? 3 : 1; }
    Objektart Art() const { return ObjektartVon(m_daten); }
    const QByteArray& Daten() const { return m_daten; }
    // The embedded file's name; empty for an empty or foreign field.
    QString Dateiname() const { return m_objekt ? m_objekt->Dateiname : QString(); }
    bool HatVorschau() const { return !m_vorschau.isNull(); }

    quint32 BackColor() const { return OleFarbe(this, QPalette::Window); }
    void setBackColor(quint32 ole);

    // What the double click does: the file chooser for an empty field, else the menu.
    void DoppelKlick();
    // Chooses a file and embeds it; false when nothing was taken.
    bool Einfuegen();
    // Opens a copy of the embedded file with the desktop's program.
    bool Bearbeiten();
    // Empties the field.
    void Loeschen();
    // The temporary copy opened last, while its changes are still offered back (empty when
    // none); and the check whether it changed since, which the watcher runs by itself.
    QString Kopie() const { return m_kopiePfad; }
    void KopiePruefen();

    QVariant BindWert() const override;
    void BindWertZeigen(const QVariant& wert) override;
    QWidget* BindWidget() override { return this; }
    // Before the record is left, saved or the window closes: a change of the open copy not yet
    // offered is offered now, so that it goes with its own record.
    bool Abschliessen() override;

signals:
    void GotFocus();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void datenSetzen(const QByteArray& daten, bool geaendert);
    void kopieBeenden();
    QByteArray m_daten;
    std::optional<EingebettetesObjekt> m_objekt;
    QPixmap m_vorschau;
    // the copy being edited
    std::unique_ptr<QTemporaryDir> m_ordner;
    QString m_kopiePfad;
    QByteArray m_kopieStand;
    QFileSystemWatcher m_waechter;
    QTimer m_pruefung;
    bool m_imFragen = false;
};
