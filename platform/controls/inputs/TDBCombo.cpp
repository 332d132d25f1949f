/*
 * Offers rows of several columns in a drop-down list below an editable text. m_spalten describes
 * the columns and m_zeilen holds the raw values; aufbauen makes the item model from both and has
 * to run after either changes. m_zeile is the chosen row, -1 for free text, and counts only while
 * the edit text still equals that row's text. setBoundText finds the row for a field value,
 * BindWert gives the value back, and Uebernehmen matches typed text to a row on Enter and on
 * leaving.
 */
#include "TDBCombo.h"

#include "VbFormat.h"
#include "Wert.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// Marks the cells of a column shown as check boxes.
constexpr int kKaestchenRolle = Qt::UserRole + 1;

// A check box drawn in the middle of its cell, without a text.
class KaestchenDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Cells without the mark are drawn in the usual way.
        if (!index.data(kKaestchenRolle).toBool()) {
            QStyledItemDelegate::paint(maler, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        QStyle* stil = opt.widget ? opt.widget->style() : QApplication::style();
        // Measured while opt still has its check feature, since the style lays out no box without
        // it.
        const QRect zeichen = stil->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        opt.text.clear();
        // Draws background and selection alone; the box follows in the middle of the whole cell.
        stil->drawControl(QStyle::CE_ItemViewItem, &opt, maler, opt.widget);
        QStyleOptionViewItem kaestchen(opt);
        kaestchen.rect = QRect(QPoint(), zeichen.size());
        kaestchen.rect.moveCenter(option.rect.center());
        kaestchen.state &= ~(QStyle::State_On | QStyle::State_Off);
        kaestchen.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        stil->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &kaestchen, maler, opt.widget);
    }
};

// Whether a cell of a check-box column is ticked: a number not 0, True, or a word for it.
bool angekreuzt(const QVariant& v)
{
    if (IstNull(v) || IstEmpty(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        // A text that reads as a number is decided by that number, and the words are not tried.
        if (const auto z = VbZahlLesen(t))
            return *z != 0;
        for (const char* wort : {"wahr", "true", "ja", "yes", "ein", "on"})
            if (t.compare(QLatin1String(wort), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    bool ok = false;
    const double z = v.toDouble(&ok);
    // Types that do not convert to a number are decided by toBool.
    return ok ? z != 0 : v.toBool();
}

// A value as a number: numbers themselves, True -1, texts in the region's notation.
std::optional<double> alsZahl(const QVariant& v)
{
    if (IstNull(v) || IstEmpty(v))
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString: return VbZahlLesen(v.toString().trimmed());
    case QMetaType::Bool: return v.toBool() ? -1.0 : 0.0;
    // Dates and byte arrays do not count as numbers, even where QVariant could convert them.
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::QTime: case QMetaType::QByteArray:
        return std::nullopt;
    default: {
        bool ok = false;
        const double z = v.toDouble(&ok);
        return ok ? std::optional<double>(z) : std::nullopt;
    }
    }
}

// A value as date and time. A plain date counts as midnight, so it equals a date-time of the same
// day at 0:00 but not one at 14:30. Other types, and texts that are no date, give nothing.
std::optional<QDateTime> alsDatum(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QString:
        if (const auto d = VbDatumLesen(v.toString().trimmed(), KurzesDatumsmuster()))
            return QDateTime(*d, QTime(0, 0));
        return std::nullopt;
    default: return std::nullopt;
    }
}

// Whether a cell of the bound column holds a field's value: the same text, the same number
// (a cell "1,5" and a field 1.5) or the same date.
bool gleicherWert(const QVariant& zelle, const QVariant& wert)
{
    if (IstNull(zelle) || IstEmpty(zelle))
        return false;
    // Texts are compared if the types agree or one side is a text. An integer 1 and a True skip
    // this and meet as numbers below, where True is -1, so they differ.
    if (zelle.typeId() == wert.typeId() || zelle.typeId() == QMetaType::QString || wert.typeId() == QMetaType::QString)
        if (zelle.toString() == wert.toString())
            return true;
    const bool datumZelle = zelle.typeId() == QMetaType::QDate || zelle.typeId() == QMetaType::QDateTime;
    const bool datumWert = wert.typeId() == QMetaType::QDate || wert.typeId() == QMetaType::QDateTime;
    // Once one side is a date, the comparison ends here and numbers are not tried.
    if (datumZelle || datumWert) {
        const auto a = alsDatum(zelle), b = alsDatum(wert);
        return a && b && *a == *b;
    }
    const auto a = alsZahl(zelle), b = alsZahl(wert);
    return a && b && *a == *b;
}

} // namespace

TDBCombo::TDBCombo(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Enter must not add typed text as an item, because the model is made from m_zeilen alone.
    setInsertPolicy(QComboBox::NoInsert);
    m_modell = new QStandardItemModel(this);
    m_liste = new QTreeView(this);
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setAllColumnsShowFocus(true);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Otherwise the last column would ignore its set width.
    m_liste->header()->setStretchLastSection(false);
    m_liste->setItemDelegate(new KaestchenDelegate(m_liste));
    setModel(m_modell);
    setView(m_liste);
    setMaxVisibleItems(8);
    // activated comes from a choice by the user; setCurrentIndex called by code raises no Change.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        m_zeile = i;
        setDataChanged(true);
        emit Change();
    });
    // m_zeile stays as it is while typing; BoundText and Uebernehmen notice the differing text.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        setDataChanged(true);
        emit Change();
    });
}

// Finds a column by its caption, ignoring case; the first match wins. An empty caption means the
// first column, and -1 means there is none.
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
    // Clearing the model also empties the edit text, so it is saved for the end.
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
            // A row shorter than the column list gives an invalid value here, not an error.
            const QVariant v = z.value(c);
            const TDBComboSpalte& s = m_spalten[c];
            auto* item = new QStandardItem;
            if (s.Presentation == 4) {
                // The mark makes KaestchenDelegate draw the cell; the item gets no text.
                item->setData(true, kKaestchenRolle);
                item->setData(angekreuzt(v) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
            } else {
                item->setText(VbFormat(v, s.NumberFormat));
            }
            item->setData(v, Qt::UserRole);
            item->setTextAlignment(AusrichtungAusCodes(s.Alignment, 2));
            item->setEditable(false);
            zeile << item;
        }
        m_modell->appendRow(zeile);
    }
    // clear() took the columns away, so visibility and width are set again on each rebuild.
    for (int c = 0; c < m_spalten.size(); ++c) {
        m_liste->setColumnHidden(c, !m_spalten[c].Visible);
        m_liste->setColumnWidth(c, TwipsZuPixel(m_spalten[c].Width));
    }
    const int lf = spalteVon(m_listFeld);
    // The model column decides which text the edit field shows and which one typed text is
    // compared with. An unknown list field falls back to the first column.
    setModelColumn(lf < 0 ? 0 : lf);
    m_liste->header()->setVisible(!m_spalten.isEmpty());
    // A row that still exists is chosen again and supplies the text. Row 5 of a list that now has
    // 3 rows becomes -1, and the saved text returns as free text.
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
    // Keeps the values under their columns. A row with 2 values is left alone for position 3, as
    // its missing cells read as empty anyway.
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
    // The old row number means nothing in the new rows; with -1 the rebuild keeps the present
    // text.
    m_zeile = -1;
    aufbauen();
}

QVariant TDBCombo::Cell(int zeile, int spalte) const
{
    // A row or column out of range gives an invalid value.
    if (zeile < 0 || zeile >= m_zeilen.size())
        return QVariant();
    return m_zeilen[zeile].value(spalte);
}

// The caption is looked up at each use, so no rebuild is needed.
void TDBCombo::setBoundColumn(const QString& caption) { m_gebunden = caption; }
void TDBCombo::setListField(const QString& caption)
{
    m_listFeld = caption;
    aufbauen();
}

void TDBCombo::setLocked(bool an)
{
    m_locked = an;
    // This covers typing; showPopup and keyPressEvent check m_locked themselves.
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
    // Must come before setEditText, because choosing no row empties the edit text.
    setCurrentIndex(-1);
    setEditText(text);
}

QVariant TDBCombo::BoundText() const
{
    if (m_zeile < 0 || m_zeile >= Rows())
        return QVariant();
    // Text changed after the choice cuts the tie to the row: with "Berlin" chosen and "Berli" left
    // in the field, there is no bound value and BindWert gives "Berli".
    if (m_modell->item(m_zeile, modelColumn()) && m_modell->item(m_zeile, modelColumn())->text() != currentText())
        return QVariant();
    const int b = spalteVon(m_gebunden);
    return b < 0 ? QVariant() : Cell(m_zeile, b);
}

void TDBCombo::setBoundText(const QVariant& wert)
{
    const int b = spalteVon(m_gebunden);
    const QString text = IstNull(wert) || IstEmpty(wert) ? QString() : VbFormat(wert, QString());
    if (b >= 0 && !text.isEmpty()) {
        for (int z = 0; z < m_zeilen.size(); ++z) {
            // The first row with an equal value wins, even if later rows hold it too.
            if (gleicherWert(Cell(z, b), wert)) {
                m_zeile = z;
                setCurrentIndex(z);
                return;
            }
        }
    }
    // A value found in no row stays visible as free text; Null and Empty clear the field.
    setText(text);
}

// Settles which row the edit text belongs to and returns whether the text is accepted.
bool TDBCombo::Uebernehmen()
{
    const QString text = currentText();
    // Text that still fits the chosen row needs no search. With two rows "Meier" the second stays
    // chosen, where a search would jump to the first.
    if (m_zeile >= 0 && m_modell->item(m_zeile, modelColumn()) && m_modell->item(m_zeile, modelColumn())->text() == text)
        return true;
    // An empty text is accepted even when m_limit is set.
    if (text.isEmpty()) {
        m_zeile = -1;
        return true;
    }
    const int lf = modelColumn();
    for (int z = 0; z < m_modell->rowCount(); ++z) {
        const QStandardItem* it = m_modell->item(z, lf);
        if (it && it->text().compare(text, Qt::CaseInsensitive) == 0) {
            m_zeile = z;
            // The field takes on the row's spelling: a typed "berlin" becomes "Berlin".
            setCurrentIndex(z);
            return true;
        }
    }
    m_zeile = -1;
    if (!m_limit)
        return true;
    // A Mismatch handler may move the focus, and focusOutEvent then calls this method again; the
    // flag keeps the signal from being raised a second time.
    if (m_imEreignis)
        return false;
    int reposition = 0;
    m_imEreignis = true;
    emit Mismatch(text, &reposition);
    m_imEreignis = false;
    // The handler answers through the pointer: anything but 0 clears the typed text. The result is
    // false either way.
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

QAbstractItemView* TDBCombo::Dropdown() const { return m_liste; }

void TDBCombo::showPopup()
{
    if (m_locked)
        return;
    // The base class opens and places the window first; its size and position are then corrected
    // from there.
    QComboBox::showPopup();
    QWidget* fenster = view()->window();
    if (!fenster || fenster == window())
        return;
    // As wide as asked (the control's width without a setting), and MaxComboItems rows below
    // the heading; never wider than the screen.
    int breite = m_klappBreite > 0 ? TwipsZuPixel(m_klappBreite) : width();
    // With a limit of 8, 3 rows show 3 and 20 rows show 8; an empty list keeps the height of one.
    const int zeilen = std::min(std::max(Rows(), 1), std::max(maxVisibleItems(), 1));
    // An empty list reports -1 as its row height.
    const int zeilenhoehe = std::max(m_liste->sizeHintForRow(0), 1);
    const int kopf = m_liste->header()->isVisible() ? m_liste->header()->sizeHint().height() : 0;
    const int sichtHoehe = zeilen * zeilenhoehe + kopf + 2 * m_liste->frameWidth();
    // Keeps what the window needs around the list: a window of 150 with a list of 140, wanted at
    // 180, becomes 190.
    int hoehe = fenster->height() - m_liste->height() + sichtHoehe;
    QRect ort = fenster->geometry();
    if (const QScreen* bildschirm = screen()) {
        const QRect platz = bildschirm->availableGeometry();
        breite = std::min(breite, platz.width());
        hoehe = std::min(hoehe, platz.height());
        ort.setSize(QSize(std::max(breite, 20), hoehe));
        // The left edge is checked after the right one, so it has the last word.
        if (ort.right() > platz.right())
            ort.moveRight(platz.right());
        if (ort.left() < platz.left())
            ort.moveLeft(platz.left());
        // With no room below, the list goes above the control, but not beyond the top of the
        // screen. With the screen top at 0, a height of 200 and the control at 900, the bottom is
        // max(199, 899) = 899.
        if (ort.bottom() > platz.bottom())
            ort.moveBottom(std::max(platz.top() + hoehe - 1, mapToGlobal(QPoint(0, 0)).y() - 1));
    } else {
        ort.setSize(QSize(std::max(breite, 20), hoehe));
    }
    fenster->setGeometry(ort);
    // The chosen row stays in sight in the list's new height.
    const QModelIndex aktuell = m_modell->index(currentIndex(), modelColumn());
    if (aktuell.isValid()) {
        m_liste->setCurrentIndex(aktuell);
        m_liste->scrollTo(aktuell, QAbstractItemView::PositionAtCenter);
    }
}

void TDBCombo::hidePopup()
{
    QComboBox::hidePopup();
    emit CloseUp();
}

void TDBCombo::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    // Focus coming back from a popup is no new entry into the control.
    if (e->reason() != Qt::PopupFocusReason)
        emit GotFocus();
}

void TDBCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // An opening popup does not count as leaving, so the text is not settled yet.
    if (e->reason() == Qt::PopupFocusReason)
        return;
    // Runs before LostFocus, so that its handlers find the row already settled.
    Uebernehmen();
    emit LostFocus();
}

void TDBCombo::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    // 13 for both Enter keys, the code of a single printable character, and 0 for the rest, such
    // as arrows, which raise no KeyPress.
    int zeichen = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ? 13 : (t.size() == 1 && t[0].isPrint() ? t[0].unicode() : 0);
    if (zeichen == 13)
        Uebernehmen();
    if (zeichen != 0) {
        emit KeyPress(&zeichen);
        // A handler swallows the key by setting the character to 0.
        if (zeichen == 0)
            return;
    }
    // In a locked control, characters and Enter still raise KeyPress but go no further.
    if (m_locked && zeichen != 0)
        return;
    QComboBox::keyPressEvent(e);
}
