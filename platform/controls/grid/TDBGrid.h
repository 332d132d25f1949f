#pragma once
// The grid control of Datora's lists and data sheets. It shows either an in-memory data array
// (array mode: a row's bookmark is its array row number) or a row source such as a recordset
// (bound mode: only the rows on screen are read, so a table of ten million rows opens as fast as
// one of a thousand). Rows are edited in a row buffer; the cancellable events run in the order the
// windows rely on:
//   OnAddNew (first change on the new-row line)
//   BeforeColUpdate(col, old, cancel) when a changed cell is left  -> AfterColUpdate
//   BeforeUpdate(cancel) when a changed row is left or saved       -> AfterUpdate (AfterInsert)
//   RowColChange(lastBookmark, lastCol) after the current cell moved
//   BeforeDelete(cancel) per row                                   -> AfterDelete
//   Error(dataError, response): 6159 the Delete key met several marked rows, 16389 a row could not
//   be saved, 3421 a typed text does not convert to the column's field type (the cell stays in
//   edit); response 0 suppresses the grid's own message.
// Cells of a bound column show and take values by the field's type: numbers with the locale's
// decimal comma, dates as "26.12.2026", Yes/No fields as "Ja"/"Nein".
// Geometry is in twips (15 to a pixel), colours are OLE colours, key codes are virtual-key codes.
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>
#include <QVector>
#include <QWidget>
#include <QCache>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QScrollBar;
class QTimer;
class TDBGrid;
class XArrayDB;
class Zeilenquelle;
namespace grid {
class Zelleditor;
}

// A named look: colours, font, a picture beside the text. Copies share one style, so a style
// that a column or the grid keeps can be changed later through any copy.
class Style {
public:
    Style();
    explicit Style(const QString& name);
    QString Name() const;
    QString Parent() const;
    void setParent(const QString& name);
    // OLE colours; -1 (0xFFFFFFFF) means "not set: inherit".
    quint32 ForeColor() const;
    void setForeColor(quint32 ole);
    quint32 BackColor() const;
    void setBackColor(quint32 ole);
    bool HatForeColor() const;
    bool HatBackColor() const;
    QPixmap ForegroundPicture() const;
    void setForegroundPicture(const QPixmap& bild);
    // 0 left, 1 right, 2 left of text, 3 right of text, 4 top of text, 5 bottom, 6 picture only.
    int ForegroundPicturePosition() const;
    void setForegroundPicturePosition(int position);
    bool TransparentForegroundPicture() const;
    void setTransparentForegroundPicture(bool an);
    bool operator==(const Style& o) const { return d == o.d; }

private:
    struct Daten;
    std::shared_ptr<Daten> d;
};

// Cell-style conditions (bits): -1 every cell, 0 normal cells (neither current nor marked).
enum CellStyleBedingung { dbgAllCells = -1, dbgNormalCell = 0, dbgCurrentCell = 1, dbgMarqueeRow = 2,
                          dbgUpdatedCell = 4, dbgSelectedRow = 8 };
// The sort indicator a heading shows.
enum SortIndicator { dbgSortNone = 0, dbgSortAscending = 1, dbgSortDescending = 2 };
// Value-list presentation.
enum ValueItemsPresentation { dbgNormal = 0, dbgRadioButton = 1, dbgComboBox = 2, dbgSortedComboBox = 3,
                              dbgCheckBox = 4 };

struct ValueItem {
    QVariant Value;        // the stored value
    QString DisplayValue;  // the text shown (with Translate)
};

class ValueItems {
public:
    void Add(const ValueItem& eintrag) { m_eintraege.append(eintrag); }
    void Add(const QVariant& wert, const QString& anzeige) { m_eintraege.append({wert, anzeige}); }
    void Clear() { m_eintraege.clear(); }
    int Count() const { return int(m_eintraege.size()); }
    const ValueItem& Item(int i) const { return m_eintraege[i]; }
    bool Translate = false;
    int Presentation = dbgNormal;
    int MaxComboItems = 20;
    // The shown text of a stored value; `gefunden` false when the list has none.
    QString Anzeige(const QVariant& wert, bool* gefunden = nullptr) const;
    // The stored value of a shown text.
    QVariant Wert(const QString& anzeige, bool* gefunden = nullptr) const;

private:
    QList<ValueItem> m_eintraege;
};

class Column {
public:
    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QString DataField() const { return m_dataField; }
    void setDataField(const QString& feld);
    // Twips; 0 gives the default width.
    double Width() const;
    void setWidth(double twips);
    bool Locked() const { return m_locked; }
    void setLocked(bool an);
    bool Visible() const { return m_visible; }
    void setVisible(bool an);
    // Whether the cursor can stand in the column.
    bool AllowFocus() const { return m_allowFocus; }
    void setAllowFocus(bool an);
    // 0 left, 1 right, 2 centred, 3 general (numbers right, text left).
    int Alignment() const { return m_alignment; }
    void setAlignment(int a);
    bool Button() const { return m_button; }
    void setButton(bool an);
    QString NumberFormat() const { return m_numberFormat; }
    void setNumberFormat(const QString& format);
    QString FooterText() const { return m_footerText; }
    void setFooterText(const QString& text);
    // The footer's alignment (0 left, 1 right, 2 centred); -1 follows the column's Alignment.
    int FooterAlignment() const { return m_footerAlignment; }
    void setFooterAlignment(int a);
    // Free text the program keeps with the column.
    QString Tag() const { return m_tag; }
    void setTag(const QString& text) { m_tag = text; }
    // Maximum input length; 0 unlimited.
    int DataWidth() const { return m_dataWidth; }
    void setDataWidth(int zeichen) { m_dataWidth = zeichen; }
    bool WrapText() const { return m_wrapText; }
    void setWrapText(bool an);
    QString FilterText() const { return m_filterText; }
    void setFilterText(const QString& text);
    // Heading style by name ("Heading" when empty).
    QString HeadingStyle() const { return m_headingStyle; }
    void setHeadingStyle(const QString& name);
    ValueItems& valueItems() { return m_valueItems; }
    const ValueItems& valueItems() const { return m_valueItems; }
    // The arrow of the order the rows are sorted by (dbgSortAscending, dbgSortDescending) in the
    // heading; the window that sorts sets it.
    int SortIndicator() const { return m_sortIndicator; }
    void setSortIndicator(int art);
    // Masked input (password columns).
    bool Passwort() const { return m_passwort; }
    void setPasswort(bool an);

    // Position in the grid's columns.
    int ColIndex() const;
    // The current row: the row buffer (while a cell is left, the value about to be taken); while
    // the cursor stands in the filter bar, Text is the filter text.
    QString Text() const;
    void setText(const QString& text);
    QVariant Value() const;
    void setValue(const QVariant& wert);
    // Whether the current row's value of this column was changed since the row was loaded.
    bool DataChanged() const;
    // Any row by bookmark.
    QString CellText(const QVariant& lesezeichen) const;
    // The source's field the column shows (-1 none), and the text a cell shows for a value of it.
    int FeldIndex() const { return m_feld; }
    QString AnzeigeText(const QVariant& wert) const;
    QVariant CellValue(const QVariant& lesezeichen) const;

    // A style for the cells meeting the condition (and, with a pattern, whose text matches it).
    // Adding a style for a condition and pattern that the column already has replaces it.
    void AddCellStyle(int bedingung, const Style& style);
    void AddRegexCellStyle(int bedingung, const Style& style, const QString& muster);
    void ClearCellStyle(int bedingung);
    void ClearRegexCellStyle(int bedingung, const QString& muster = QString());
    int CellStyleCount() const { return int(m_zellstile.size()); }

private:
    friend class TDBGrid;
    friend class Columns;
    explicit Column(TDBGrid* grid) : m_grid(grid) {}
    struct Zellstil {
        int bedingung;
        Style style;
        QString muster;
        QRegularExpression regex;
    };
    TDBGrid* m_grid;
    QString m_caption, m_dataField, m_numberFormat, m_footerText, m_filterText, m_headingStyle, m_tag;
    double m_width = 0;
    int m_footerAlignment = -1;
    int m_alignment = 3, m_dataWidth = 0, m_sortIndicator = dbgSortNone;
    bool m_locked = false, m_visible = true, m_allowFocus = true, m_button = false, m_wrapText = false,
         m_passwort = false;
    bool m_automatisch = false; // made from the source's fields, not by the program
    int m_feld = -1;            // field of the source, -1 none
    ValueItems m_valueItems;
    QList<Zellstil> m_zellstile;
};

// The grid's columns in display order. A Column pointer stays valid until that column is removed
// (Remove, Clear, or a new data source that replaces the columns made from the old one's fields).
class Columns {
public:
    int Count() const;
    Column* operator[](int index) const { return Item(index); }
    Column* operator[](const QString& name) const { return Item(name); }
    Column* operator[](const char* name) const { return Item(QString::fromUtf8(name)); }
    Column* Item(int index) const;
    // By caption, then by data field (ignoring case); null when there is none.
    Column* Item(const QString& name) const;
    // Inserts a new column at `index` (Count() appends).
    Column* Add(int index);
    void Remove(int index);
    void Clear();

private:
    friend class TDBGrid;
    explicit Columns(TDBGrid* grid) : m_grid(grid) {}
    TDBGrid* m_grid;
};

// Marked rows as bookmarks, in marking order.
class SelBookmarks {
public:
    int Count() const { return int(m_liste.size()); }
    QVariant Item(int i) const { return m_liste.value(i); }
    QVariant operator[](int i) const { return Item(i); }
    void Add(const QVariant& lesezeichen);
    void Remove(int index);
    void Clear();
    bool Contains(const QVariant& lesezeichen) const;
    QList<QVariant> liste() const { return m_liste; }

private:
    friend class TDBGrid;
    explicit SelBookmarks(TDBGrid* grid) : m_grid(grid) {}
    static QByteArray schluessel(const QVariant& lesezeichen);
    TDBGrid* m_grid;
    QList<QVariant> m_liste;
    QSet<QByteArray> m_schluessel;
};

class TDBGrid : public QWidget {
    Q_OBJECT
public:
    // Error number of a typed text that does not convert (Jet's type conversion error).
    static constexpr int kUmwandlungsfehler = 3421;

    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    // --- Data -------------------------------------------------------------------------------
    // Array mode: shows the array (which stays the caller's). Call ReBind after changing it.
    void setArray(XArrayDB* array);
    XArrayDB* Array() const;
    // The engine's field type of each array column (10 text, 7 double, 8 date, ...): cells then
    // take typed text as a bound column of that type does ("1,5" a number, "26.12.2026" a date).
    // Without types array cells take the text as typed.
    void setArrayFeldtypen(const QVector<int>& typen);
    // Bound mode: shows the source (which stays the caller's and must outlive the binding).
    // Columns made by the program are kept; without any, one column per field is made.
    void setDatenquelle(Zeilenquelle* quelle);
    void setDatenquelle(std::shared_ptr<Zeilenquelle> quelle);
    Zeilenquelle* Datenquelle() const { return m_quelle; }
    // The next change of data source keeps every column as it is.
    void HoldFields() { m_holdFields = true; }
    // Re-reads everything from the source or the array; the first row becomes current.
    void ReBind();
    // Re-reads the rows shown, keeping the current row.
    void Refresh();
    void RefetchRow(const QVariant& lesezeichen = QVariant());
    // Rows known so far (bound mode: the count grows as the source reads on).
    qint64 ApproxCount() const;
    bool AnzahlVollstaendig() const;
    // Whether the grid still counts its source behind the first page, and stopping that count
    // for the current source (a key the user pressed; scrolling and Ctrl+End still read on).
    bool ZaehltNoch() const;
    void ZaehlungAnhalten();
    QVariant LesezeichenVonPosition(qint64 position) const;

    // --- Columns and looks ---------------------------------------------------------------------
    Columns& columns() { return m_columnsObjekt; }
    QString Caption() const { return m_caption; }
    void setCaption(const QString& text);
    QFont HeadFont() const { return m_headFont; }
    void setHeadFont(const QFont& schrift);
    // Twips.
    double RowHeight() const;
    void setRowHeight(double twips);
    int HeadLines() const { return m_headLines; }
    void setHeadLines(int zeilen);
    bool RecordSelectors() const { return m_recordSelectors; }
    void setRecordSelectors(bool an);
    bool ColumnFooters() const { return m_columnFooters; }
    void setColumnFooters(bool an);
    // OLE colour of the empty area below the last row and right of the last column; -1 the
    // palette's.
    quint32 DeadAreaBackColor() const { return m_deadAreaBackColor; }
    void setDeadAreaBackColor(quint32 ole) { m_deadAreaBackColor = ole; update(); }
    bool AlternatingRowStyle() const { return m_alternating; }
    void setAlternatingRowStyle(bool an);
    bool ExtendRightColumn() const { return m_extendRight; }
    // Twips the columns can fill: the inner width without the record selectors and without the
    // vertical scroll bar when the rows need it at the present size.
    double NutzbareBreite() const;
    void setExtendRightColumn(bool an);
    bool ProportionaleSpaltenbreiten() const { return m_proportional; }
    void setProportionaleSpaltenbreiten(bool an);
    // 2 current cell highlighted, 3 whole current row highlighted, 6 floating editor.
    int MarqueeStyle() const { return m_marqueeStyle; }
    void setMarqueeStyle(int stil);
    // Columns [0, n) stand still while the others scroll (split 0 and split 1).
    int FixierteSpalten() const { return m_fixiert; }
    void setFixierteSpalten(int anzahl);
    QList<Column*> SplitColumns(int split) const;
    // Named styles: "Normal", "Heading", "Footing", "Selected", "HighlightRow", "EvenRow", "OddRow",
    // "FilterBar", "Caption" exist from the start; Add makes others.
    Style Styles(const QString& name) const;
    Style AddStyle(const QString& name);
    // 0 no tips, 1 anchored, 2 floating: FetchCellTips is asked for heading tips.
    int CellTips() const { return m_cellTips; }
    void setCellTips(int art) { m_cellTips = art; }

    // --- Permissions --------------------------------------------------------------------------
    bool AllowAddNew() const { return m_allowAddNew; }
    void setAllowAddNew(bool an);
    // Tab from the last cell of a new row just typed saves it and goes on to the next new row
    // instead of leaving the grid (an empty new row and the first cell still let Tab leave it).
    bool TabImGrid() const { return m_tabImGrid; }
    void setTabImGrid(bool an) { m_tabImGrid = an; }
    bool AllowUpdate() const { return m_allowUpdate; }
    void setAllowUpdate(bool an);
    bool AllowDelete() const { return m_allowDelete; }
    void setAllowDelete(bool an) { m_allowDelete = an; }

    // --- Position -----------------------------------------------------------------------------
    // Bookmark of the current row; Null on the new-row line or without rows.
    QVariant Bookmark() const;
    // Moves to the row (saving the row being left); false when that was refused or the row is unknown.
    bool setBookmark(const QVariant& lesezeichen);
    int Col() const { return m_spalte; }
    bool setCol(int spalte);
    // Visible row index of the current row (0 = top row shown), -1 when it is not shown.
    int Row() const;
    bool setRow(int sichtbareZeile);
    int VisibleRows() const;
    // Top of the visible row `zeile` (0 the first shown) in twips from the grid's top edge.
    double RowTop(int zeile) const;
    QVariant RowBookmark(int sichtbareZeile) const;
    QVariant FirstRow() const;
    void setFirstRow(const QVariant& lesezeichen);
    int LeftCol() const;
    void setLeftCol(int spalte);
    // Visible row index under y (twips from the grid's top), -1 outside the rows.
    int RowContaining(double yTwips) const;
    int ColContaining(double xTwips) const;
    // Where a cell of a shown row lies, in the grid's own pixels (what a click into it aims at).
    QRect CellRect(int spalte, int sichtbareZeile) const;
    bool MoveFirst();
    bool MoveLast();
    bool MoveNext();
    bool MovePrevious();

    // --- Editing ------------------------------------------------------------------------------
    bool EditActive() const;
    void setEditActive(bool an);
    int SelStart() const;
    void setSelStart(int position);
    int SelLength() const;
    void setSelLength(int laenge);
    QString SelText() const;
    void setSelText(const QString& text);
    // The current row holds changes not yet saved.
    bool DataChanged() const { return m_dataChanged; }
    // False discards the row's changes (and a pending new row).
    void setDataChanged(bool an);
    // 0 not on the new-row line, 1 on it with nothing typed, 2 a new row is being entered.
    int AddNewMode() const;
    // Saves the current row (runs BeforeUpdate); false when cancelled or the save failed.
    bool Update();
    // Moves to the new-row line, begins a new row and edits the first column.
    bool NeueZeileBeginnen();
    // The text of the source's last failure.
    QString ErrorText() const { return m_errorText; }

    // --- Marks and deleting ---------------------------------------------------------------------
    SelBookmarks& selBookmarks() { return m_selBookmarks; }
    // Deletes the marked rows in marking order (the current row when none is marked), each after
    // BeforeDelete; a cancelled row and the rows after it stay. Returns the number deleted.
    int DeleteSelected();

    // --- Filter bar ---------------------------------------------------------------------------
    bool FilterBar() const { return m_filterBar; }
    void setFilterBar(bool an);
    // The cursor stands in the filter bar.
    bool FilterActive() const { return m_filterActive; }
    void setFilterActive(bool an);

    // Rows whose text is drawn in bold: asked with the row's bookmark while the rows are drawn
    // (an empty function: none).
    void setFetteZeilen(std::function<bool(const QVariant&)> frage) { m_fetteZeilen = std::move(frage); update(); }

    // Posts a message to the grid; it comes back as PostEvent once the event loop runs.
    void PostMsg(int nachricht);

signals:
    void Click();
    void DblClick();
    void KeyDown(int& keyCode, int shift);
    void KeyUp(int& keyCode, int shift);
    void KeyPress(int& keyAscii);
    // VB buttons (1 left, 2 right, 4 middle), shift bits, position in twips.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void GotFocus();
    void LostFocus();
    void RowColChange(const QVariant& lastRow, int lastCol);
    void SelChange();
    void HeadClick(int colIndex);
    void ColResize(int colIndex, bool& cancel);
    void BeforeColUpdate(int colIndex, const QVariant& oldValue, bool& cancel);
    void AfterColUpdate(int colIndex);
    void BeforeUpdate(bool& cancel);
    void AfterUpdate();
    void AfterInsert();
    void BeforeDelete(bool& cancel);
    void AfterDelete();
    void OnAddNew();
    void OnInit();
    void DataSourceChanged();
    // The rows known grew while the grid reads its source to the end from the event loop.
    void AnzahlGeaendert();
    void FilterChange();
    // The filter bar's current column changed (Tab, a click into another filter cell).
    void FilterColChange(int colIndex);
    void PostEvent(int nachricht);
    // rowIndex -1 for the headings; the handler sets the tip text.
    void FetchCellTips(int splitIndex, int colIndex, int rowIndex, QString& cellTip, bool fullyDisplayed);
    // scrollBar 2 vertical, 1 horizontal.
    void FetchScrollTips(int colIndex, const QVariant& lesezeichen, int scrollBar, QString& scrollTip);
    void Error(int dataError, int& response);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // The open list of a list cell: an entry chosen, and the keys that take it and move on.
    void listenwahlUebernommen();
    bool offeneListeTaste(QKeyEvent* e);

private:
    friend class Column;
    friend class Columns;
    friend class SelBookmarks;
    struct Bereich;
    struct Maler; // one paint (GridZeichnen.cpp)

    // data
    void quelleSetzen(Zeilenquelle* quelle);
    void spaltenZuordnen();
    qint64 zeilenGesamt() const; // rows shown, the new-row line included
    bool aufNeuerZeile() const;
    const QVector<QVariant>* zeileHolen(qint64 position) const;
    QVariant zellWert(const Column* spalte, qint64 position) const;
    QString anzeigeText(const Column* spalte, const QVariant& wert) const;
    // The value of a typed text, converted by the column's field type; the text itself (and
    // `gelesen` false, `erwartet` what the field takes) when it does not convert.
    QVariant eingabeWert(const Column* spalte, const QString& text) const;
    QVariant eingabeLesen(const Column* spalte, const QString& text, bool* gelesen, QString* erwartet) const;
    int feldTypVon(const Column* spalte) const; // the engine's type code, 0 unknown
    bool eingabeAblehnen(const Column* spalte, const QString& text, const QString& erwartet);
    void pufferLaden();
    void pufferWertSetzen(const Column* spalte, const QVariant& wert);
    // The current row's edit goes on after its record was read again: the fields not typed take
    // the values as now stored, the typed ones stay.
    void ungetippteFelderNeuLesen();
    void cacheLeeren();

    // moving and editing
    bool zelleVerlassen();
    bool zeileVerlassen();
    // Enter or Down past the last row: a changed row is written and, when the grid takes new
    // rows, the new row below it becomes current. False when nothing was pending.
    bool letzteZeileAbschliessen(int spalte);
    bool geheZu(qint64 position, int spalte, bool sichtbarMachen = true);
    void aktuellSetzen(qint64 position, int spalte);
    bool spalteBetretbar(int spalte) const;
    int naechsteSpalte(int spalte, int richtung) const;
    bool bearbeitbar(int spalte) const;
    void editorOeffnen(const QString* startText, bool allesMarkieren);
    void editorSchliessen();
    // The open editor's widget (text or list), null when no cell is being edited.
    QWidget* offenerEditor() const;
    // A memo column: its cells are edited in several lines and drawn in one.
    bool memoSpalte(const Column* spalte) const;
    void filterEditorOeffnen(int spalte);
    bool neueZeileAnfangen();
    void zeileVerwerfen();
    void kontrollkaestchenUmschalten();
    bool loeschenTaste();
    void fehlerMelden(int nummer, const QString& eigeneMeldung);
    bool tasteBehandeln(QKeyEvent* e, bool imEditor);
    // Shift+Enter or Ctrl+Enter in a memo cell: a line break, the cell stays in edit.
    bool zeilenumbruchTaste(QKeyEvent* e, const QString& textVorher);
    bool anEditorWeiterleiten(QKeyEvent* e);
    void fokusVerlustPruefen();
    void zeichenEingeben(QKeyEvent* e);

    // geometry
    int zeilenHoehePx() const;
    int kopfHoehe() const;
    int captionHoehe() const;
    int datenOben() const;
    int datenHoehe() const;
    int selektorBreite() const;
    bool senkrechteLeisteNoetig(bool waagrechteLeiste) const;
    int spaltenBreitePx(int spalte) const;
    int vorgabeBreite(const Column* s, const QFontMetrics& kopf) const;
    int datenBreite(const Column* s) const; // what a bound column's field needs, 0 unknown
    bool kopfGekuerzt(const Column* s, int breite) const; // the heading is cut with "…"
    int spaltenX(int spalte) const; // left edge in widget pixels
    QRect zellRect(int spalte, qint64 position) const;
    QRect filterRect(int spalte) const;
    void layoutAktualisieren();
    void sichtbarMachen(qint64 position, int spalte);
    void editorPlatzieren();
    int spalteBei(int x) const;
    int kopfRandBei(int x) const;
    void nachlesen();
    void zaehlungNachBild();  // a page was painted: the count behind it goes on
    void scrollTipZeigen();

    Columns m_columnsObjekt;
    std::vector<std::unique_ptr<Column>> m_spalten;
    SelBookmarks m_selBookmarks;
    std::function<bool(const QVariant&)> m_fetteZeilen;
    Zeilenquelle* m_quelle = nullptr;
    std::unique_ptr<Zeilenquelle> m_arrayQuelle;
    std::shared_ptr<Zeilenquelle> m_geteilteQuelle;
    bool m_arrayModus = false;
    bool m_holdFields = false;
    mutable QCache<qint64, QVector<QVariant>> m_cache;

    // the current row and its buffer
    qint64 m_zeile = -1;
    int m_spalte = 0;
    QVector<QVariant> m_puffer;
    QSet<int> m_geaenderteFelder;
    bool m_pufferGeladen = false;
    bool m_dataChanged = false;
    bool m_neueZeile = false; // a new row is being entered
    bool m_imSpaltenUpdate = false;
    QVariant m_kandidat;      // the value about to be taken during BeforeColUpdate
    int m_kandidatSpalte = -1;
    int m_ereignisTiefe = 0;

    // editor: the cell's or the filter bar's (one line, or several in a memo cell), or a list cell's
    std::unique_ptr<grid::Zelleditor> m_editor;
    QComboBox* m_combo = nullptr;
    bool m_editiert = false;
    bool m_editorImFilter = false;
    QString m_editStartText;
    bool m_filterActive = false;

    // looks
    QString m_caption;
    QFont m_headFont;
    // The heading font with what it leaves open taken from the grid's font: measuring and
    // painting then use the same font, also for a font that names no size.
    QFont kopfSchrift() const { return m_headFont.resolve(font()); }
    double m_rowHeightTwips = 0;
    int m_headLines = 1;
    bool m_recordSelectors = true, m_columnFooters = false, m_alternating = false, m_extendRight = false,
         m_proportional = false, m_filterBar = false;
    int m_marqueeStyle = 6;
    int m_fixiert = 0;
    int m_cellTips = 0;
    QMap<QString, Style> m_styles;
    bool m_allowAddNew = false, m_allowUpdate = true, m_allowDelete = false;
    bool m_tabImGrid = false;
    quint32 m_deadAreaBackColor = 0xFFFFFFFFu;
    QVector<int> m_arrayFeldtypen;
    QString m_errorText;

    // scrolling
    QScrollBar* m_vScroll = nullptr;
    QScrollBar* m_hScroll = nullptr;
    qint64 m_oben = 0;
    int m_xVersatz = 0;
    int m_breiteVorher = 0;
    QTimer* m_nachlesenTimer = nullptr;
    bool m_zaehlungAngehalten = false;
    bool m_initGemeldet = false;
    bool m_fokusGemeldet = false;

    // geometry worked out once for all cells, until something that moves them changes
    void geometrieBerechnen() const;
    void geometrieUngueltig() { m_geometrieGueltig = false; }
    mutable bool m_geometrieGueltig = false;
    mutable std::vector<int> m_breiten, m_links; // pixels; m_links unscrolled
    mutable int m_zeilenHoehe = 0, m_kopfHoehe = 0, m_captionHoehe = 0;

    // mouse
    int m_ziehSpalte = -1;
    int m_ziehStartX = 0;
    int m_ziehStartBreite = 0;
    QVariant m_markAnker;
};
