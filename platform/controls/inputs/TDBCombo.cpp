#include "TDBCombo.h"

#include "VbFormat.h"
#include "Wert.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTreeView>

TDBCombo::TDBCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_modell = new QStandardItemModel(this);
    m_liste = new QTreeView(this);
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setAllColumnsShowFocus(true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->header()->setStretchLastSection(false);
    setModel(m_modell);
    setView(m_liste);
    setMaxVisibleItems(8);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        m_zeile = i;
        setDataChanged(true);
        emit Change();
    });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        setDataChanged(true);
        emit Change();
    });
}

int TDBCombo::spalteVon(const QString& caption) const
{
    if (caption.isEmpty())
        return m_spalten.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_spalten.size(); ++i)
        if (m_spalten[i].Caption.compare(caption, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TDBCombo::aufbauen()
{
    const QString text = currentText();
    m_modell->clear();
    m_modell->setColumnCount(int(m_spalten.size()));
    QStringList titel;
    for (const auto& s : m_spalten)
        titel << s.Caption;
    m_modell->setHorizontalHeaderLabels(titel);
    for (const QVariantList& z : m_zeilen) {
        QList<QStandardItem*> zeile;
        for (int c = 0; c < m_spalten.size(); ++c) {
            const QVariant v = z.value(c);
            const TDBComboSpalte& s = m_spalten[c];
            auto* item = new QStandardItem(s.NumberFormat.isEmpty() ? (IstNull(v) ? QString() : v.toString())
                                                                    : VbFormat(v, s.NumberFormat));
            item->setData(v, Qt::UserRole);
            item->setTextAlignment(AusrichtungAusCodes(s.Alignment, 2));
            item->setEditable(false);
            zeile << item;
        }
        m_modell->appendRow(zeile);
    }
    for (int c = 0; c < m_spalten.size(); ++c) {
        m_liste->setColumnHidden(c, !m_spalten[c].Visible);
        m_liste->setColumnWidth(c, TwipsZuPixel(m_spalten[c].Width));
    }
    const int lf = spalteVon(m_listFeld);
    setModelColumn(lf < 0 ? 0 : lf);
    m_liste->header()->setVisible(!m_spalten.isEmpty());
    setCurrentIndex(m_zeile < Rows() ? m_zeile : -1);
    if (m_zeile < 0 || m_zeile >= Rows()) {
        m_zeile = -1;
        setEditText(text);
    }
}

void TDBCombo::setColumn(int i, const TDBComboSpalte& spalte)
{
    if (i < 0 || i >= m_spalten.size())
        return;
    m_spalten[i] = spalte;
    aufbauen();
}

void TDBCombo::ColumnsAdd(int position, const TDBComboSpalte& spalte)
{
    position = std::clamp(position, 0, int(m_spalten.size()));
    m_spalten.insert(position, spalte);
    for (QVariantList& z : m_zeilen)
        if (position <= z.size())
            z.insert(position, QVariant());
    aufbauen();
}

void TDBCombo::ColumnsRemove(int i)
{
    if (i < 0 || i >= m_spalten.size())
        return;
    m_spalten.removeAt(i);
    for (QVariantList& z : m_zeilen)
        if (i < z.size())
            z.removeAt(i);
    aufbauen();
}

void TDBCombo::ColumnsClear()
{
    m_spalten.clear();
    aufbauen();
}

void TDBCombo::setArray(const QList<QVariantList>& zeilen)
{
    m_zeilen = zeilen;
    m_zeile = -1;
    aufbauen();
}

QVariant TDBCombo::Cell(int zeile, int spalte) const
{
    if (zeile < 0 || zeile >= m_zeilen.size())
        return QVariant();
    return m_zeilen[zeile].value(spalte);
}

void TDBCombo::setBoundColumn(const QString& caption) { m_gebunden = caption; }
void TDBCombo::setListField(const QString& caption)
{
    m_listFeld = caption;
    aufbauen();
}

void TDBCombo::setLocked(bool an)
{
    m_locked = an;
    lineEdit()->setReadOnly(an);
}

void TDBCombo::setEditHeight(double twips)
{
    if (twips > 0)
        resize(width(), TwipsZuPixel(twips));
}

void TDBCombo::setText(const QString& text)
{
    m_zeile = -1;
    setCurrentIndex(-1);
    setEditText(text);
}

QVariant TDBCombo::BoundText() const
{
    if (m_zeile < 0 || m_zeile >= Rows())
        return QVariant();
    if (m_modell->item(m_zeile, modelColumn()) && m_modell->item(m_zeile, modelColumn())->text() != currentText())
        return QVariant();
    const int b = spalteVon(m_gebunden);
    return b < 0 ? QVariant() : Cell(m_zeile, b);
}

void TDBCombo::setBoundText(const QVariant& wert)
{
    const int b = spalteVon(m_gebunden);
    const QString text = IstNull(wert) || IstEmpty(wert) ? QString() : wert.toString();
    if (b >= 0 && !text.isEmpty()) {
        for (int z = 0; z < m_zeilen.size(); ++z) {
            const QVariant c = Cell(z, b);
            bool gleich = c.toString() == text;
            bool ok1 = false, ok2 = false;
            const double d1 = c.toDouble(&ok1), d2 = wert.toDouble(&ok2);
            if (!gleich && ok1 && ok2 && c.typeId() != QMetaType::QString)
                gleich = d1 == d2;
            if (gleich) {
                m_zeile = z;
                setCurrentIndex(z);
                return;
            }
        }
    }
    setText(text);
}

bool TDBCombo::Uebernehmen()
{
    const QString text = currentText();
    if (m_zeile >= 0 && m_modell->item(m_zeile, modelColumn()) && m_modell->item(m_zeile, modelColumn())->text() == text)
        return true;
    if (text.isEmpty()) {
        m_zeile = -1;
        return true;
    }
    const int lf = modelColumn();
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        const QStandardItem* it = m_modell->item(z, lf);
        if (it && it->text().compare(text, Qt::CaseInsensitive) == 0) {
            m_zeile = z;
            setCurrentIndex(z);
            return true;
        }
    }
    m_zeile = -1;
    if (!m_limit)
        return true;
    if (m_imEreignis)
        return false;
    int reposition = 0;
    m_imEreignis = true;
    emit Mismatch(text, &reposition);
    m_imEreignis = false;
    if (reposition != 0)
        setEditText(QString());
    return false;
}

QVariant TDBCombo::BindWert() const
{
    const QVariant b = BoundText();
    return b.isValid() ? b : QVariant(currentText());
}

void TDBCombo::BindWertZeigen(const QVariant& wert)
{
    setBoundText(wert);
    setDataChanged(false);
}

void TDBCombo::showPopup()
{
    if (m_locked)
        return;
    QComboBox::showPopup();
    const int breite = m_klappBreite > 0 ? TwipsZuPixel(m_klappBreite) : width();
    if (QWidget* fenster = view()->window())
        fenster->resize(std::max(breite, 20), fenster->height());
}

void TDBCombo::hidePopup()
{
    QComboBox::hidePopup();
    emit CloseUp();
}

void TDBCombo::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason)
        emit GotFocus();
}

void TDBCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    if (e->reason() == Qt::PopupFocusReason)
        return;
    Uebernehmen();
    emit LostFocus();
}

void TDBCombo::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    int zeichen = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? 13 : (t.size() == 1 && t[0].isPrint() ? t[0].unicode() : 0);
    if (zeichen == 13)
        Uebernehmen();
    if (zeichen != 0) {
        emit KeyPress(&zeichen);
        if (zeichen == 0)
            return;
    }
    if (m_locked && zeichen != 0)
        return;
    QComboBox::keyPressEvent(e);
}
