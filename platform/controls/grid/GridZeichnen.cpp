#include "TDBGrid.h"

#include "GridIntern.h"
#include "Wert.h"
#include "Zeilenquelle.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

using namespace grid;

// ---- painting ----------------------------------------------------------------------------------

void TDBGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette pal = palette();
    const bool aktiv = isEnabled();
    auto stilFarbe = [&](const char* name, bool vorder, const QColor& vorgabe) {
        const Style s = m_styles.value(QString::fromLatin1(name));
        if (vorder)
            return s.HatForeColor() ? farbe(s.ForeColor(), vorgabe) : vorgabe;
        return s.HatBackColor() ? farbe(s.BackColor(), vorgabe) : vorgabe;
    };
    const QColor normalHg = stilFarbe("normal", false, pal.color(QPalette::Base));
    const QColor normalText = stilFarbe("normal", true, pal.color(aktiv ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const QColor kopfHg = stilFarbe("heading", false, pal.color(QPalette::Button));
    const QColor kopfText = stilFarbe("heading", true, pal.color(QPalette::ButtonText));
    const QColor linie = pal.color(QPalette::Mid);
    p.fillRect(rect(), pal.color(QPalette::Dark).lighter(160));

    const int h = zeilenHoehePx();
    const int capH = captionHoehe();
    const int kopfH = kopfHoehe();
    const int rechts = width() - (m_vScroll->isVisible() ? m_vScroll->width() : 0);
    int fixiertBreite = 0;
    for (int i = 0; i < std::min<int>(m_fixiert, int(m_spalten.size())); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            fixiertBreite += spaltenBreitePx(i);
    const int scrollLinks = selektorBreite() + fixiertBreite;

    // caption bar
    if (capH > 0) {
        const QRect r(0, 0, width(), capH);
        p.fillRect(r, stilFarbe("caption", false, pal.color(QPalette::Button)));
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(stilFarbe("caption", true, pal.color(QPalette::ButtonText)));
        p.drawText(r, Qt::AlignCenter, m_caption);
        p.setPen(linie);
        p.drawLine(r.bottomLeft(), r.bottomRight());
    }

    // The columns in drawing order: the scrolled ones first, the frozen ones over them.
    QList<int> reihenfolge;
    for (int i = m_fixiert; i < int(m_spalten.size()); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            reihenfolge << i;
    for (int i = 0; i < std::min<int>(m_fixiert, int(m_spalten.size())); ++i)
        if (m_spalten[size_t(i)]->m_visible)
            reihenfolge << i;
    auto spaltenClip = [&](int i, int oben, int hoehe) {
        const int links = i < m_fixiert ? selektorBreite() : scrollLinks;
        p.setClipRect(QRect(links, oben, rechts - links, hoehe));
    };
    auto textZeichnen = [&](const QRect& r, const QString& text, int ausrichtung, bool zahl, bool umbruch) {
        int flags = Qt::AlignVCenter;
        if (ausrichtung == 1 || (ausrichtung == 3 && zahl))
            flags |= Qt::AlignRight;
        else if (ausrichtung == 2)
            flags |= Qt::AlignHCenter;
        else
            flags |= Qt::AlignLeft;
        const QRect innen = r.adjusted(3, 0, -3, 0);
        if (umbruch) {
            p.drawText(innen, flags | Qt::TextWordWrap, text);
            return;
        }
        const QString einzeilig = zeilenumbrueche(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        p.drawText(innen, flags, p.fontMetrics().elidedText(einzeilig, Qt::ElideRight, innen.width()));
    };
    auto bildZeichnen = [&](QRect& r, const QPixmap& bild, int position) {
        if (bild.isNull())
            return;
        QPixmap b = bild;
        if (b.height() > r.height() - 2)
            b = b.scaledToHeight(std::max(1, r.height() - 2), Qt::SmoothTransformation);
        const bool rechtsDavon = position == 1 || position == 3;
        const int x = rechtsDavon ? r.right() - b.width() - 2 : r.left() + 2;
        p.drawPixmap(x, r.top() + (r.height() - b.height()) / 2, b);
        if (rechtsDavon)
            r.setRight(x - 1);
        else
            r.setLeft(x + b.width() - 1);
    };

    // headings
    p.setFont(m_headFont);
    for (int i : reihenfolge) {
        const Column* s = m_spalten[size_t(i)].get();
        spaltenClip(i, capH, kopfH);
        QRect r(spaltenX(i), capH, spaltenBreitePx(i), kopfH);
        p.fillRect(r, kopfHg);
        p.setPen(linie);
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        const Style kopfStil = m_styles.value(s->m_headingStyle.isEmpty() ? QStringLiteral("heading") : s->m_headingStyle.toLower());
        QRect text = r.adjusted(1, 1, -1, -1);
        bildZeichnen(text, kopfStil.ForegroundPicture(), kopfStil.ForegroundPicturePosition());
        p.setPen(kopfStil.HatForeColor() ? farbe(kopfStil.ForeColor(), kopfText) : kopfText);
        p.drawText(text.adjusted(3, 0, -3, 0), Qt::AlignCenter, zeilenumbrueche(s->m_caption));
    }
    p.setClipping(false);
    if (selektorBreite() > 0) {
        const QRect r(0, capH, selektorBreite(), kopfH);
        p.fillRect(r, kopfHg);
        p.setPen(linie);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }

    // filter bar
    p.setFont(font());
    if (m_filterBar) {
        const int y = capH + kopfH;
        const QColor hg = stilFarbe("filterbar", false, QColor(255, 255, 225));
        const QColor fg = stilFarbe("filterbar", true, normalText);
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const QRect r = filterRect(i);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.setPen(fg);
            textZeichnen(r, m_spalten[size_t(i)]->m_filterText, 0, false, false);
        }
        p.setClipping(false);
        if (selektorBreite() > 0) {
            const QRect r(0, y, selektorBreite(), h);
            p.fillRect(r, kopfHg);
            p.setPen(linie);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }

    // rows
    const int oben = datenOben();
    const int hoehe = datenHoehe();
    const qint64 gesamt = zeilenGesamt();
    const qint64 bekannt = m_quelle ? m_quelle->zeilenBekannt() : 0;
    const int sichtbar = hoehe / std::max(1, h) + 1;
    const QColor markHg = stilFarbe("selected", false, pal.color(QPalette::Highlight));
    const QColor markText = stilFarbe("selected", true, pal.color(QPalette::HighlightedText));
    const QColor zeileHg = stilFarbe("highlightrow", false, pal.color(QPalette::Highlight));
    const QColor zeileText = stilFarbe("highlightrow", true, pal.color(QPalette::HighlightedText));
    const QColor geradeHg = stilFarbe("evenrow", false, normalHg);
    const QColor geradeText = stilFarbe("evenrow", true, normalText);
    const QColor ungeradeHg = stilFarbe("oddrow", false, normalHg);
    const QColor ungeradeText = stilFarbe("oddrow", true, normalText);
    const bool fokus = hasFocus() || (m_editor && m_editor->hasFocus()) || (m_combo && m_combo->hasFocus());
    p.setClipRect(QRect(0, oben, rechts, hoehe));
    for (int z = 0; z < sichtbar; ++z) {
        const qint64 pos = m_oben + z;
        if (pos >= gesamt)
            break;
        const int y = oben + z * h;
        const bool neueZeile = pos >= bekannt;
        const bool aktuell = pos == m_zeile;
        const bool markiert = !neueZeile && m_selBookmarks.Count() > 0 && m_selBookmarks.Contains(m_quelle->lesezeichen(pos));
        QColor hg = normalHg, fg = normalText;
        if (m_alternating) {
            hg = pos % 2 == 0 ? geradeHg : ungeradeHg;
            fg = pos % 2 == 0 ? geradeText : ungeradeText;
        }
        if (markiert) {
            hg = markHg;
            fg = markText;
        } else if (aktuell && m_marqueeStyle == 3) {
            hg = zeileHg;
            fg = zeileText;
        }
        for (int i : reihenfolge) {
            const Column* s = m_spalten[size_t(i)].get();
            p.setClipRect(QRect(i < m_fixiert ? selektorBreite() : scrollLinks, oben, rechts - (i < m_fixiert ? selektorBreite() : scrollLinks), hoehe));
            const QRect r(spaltenX(i), y, spaltenBreitePx(i), h);
            const QVariant wert = neueZeile && !(aktuell && m_pufferGeladen) ? QVariant() : zellWert(s, pos);
            const QString text = anzeigeText(s, wert);
            const bool aktuelleZelle = aktuell && i == m_spalte && m_marqueeStyle != 3;
            QColor zHg = hg, zFg = fg;
            if (aktuelleZelle && m_marqueeStyle == 2 && fokus) {
                zHg = zeileHg;
                zFg = zeileText;
            }
            QPixmap bild;
            int bildPosition = 0;
            for (const Column::Zellstil& stil : s->m_zellstile) {
                const bool passt = stil.bedingung == dbgAllCells
                    || (stil.bedingung == dbgNormalCell && !aktuelleZelle && !markiert)
                    || ((stil.bedingung & dbgCurrentCell) && aktuelleZelle)
                    || ((stil.bedingung & dbgSelectedRow) && markiert)
                    || ((stil.bedingung & dbgMarqueeRow) && aktuell);
                if (!passt || (!stil.muster.isEmpty() && !stil.regex.match(text).hasMatch()))
                    continue;
                if (stil.style.HatForeColor())
                    zFg = farbe(stil.style.ForeColor(), zFg);
                if (stil.style.HatBackColor())
                    zHg = farbe(stil.style.BackColor(), zHg);
                if (!stil.style.ForegroundPicture().isNull()) {
                    bild = stil.style.ForegroundPicture();
                    bildPosition = stil.style.ForegroundPicturePosition();
                }
            }
            p.fillRect(r, zHg);
            p.setPen(linie);
            p.drawLine(r.topRight(), r.bottomRight());
            p.drawLine(r.bottomLeft(), r.bottomRight());
            QRect innen = r.adjusted(0, 0, -1, -1);
            bildZeichnen(innen, bild, bildPosition);
            if (s->m_valueItems.Presentation == dbgCheckBox && neueZeile && IstEmpty(wert)) {
                // nothing typed on the new-row line yet: no box
            } else if (s->m_valueItems.Presentation == dbgCheckBox) {
                QStyleOptionButton opt;
                opt.initFrom(this);
                const int k = std::min(innen.height() - 2, 13);
                opt.rect = QRect(innen.left() + (s->m_alignment == 2 ? (innen.width() - k) / 2 : 3), innen.top() + (innen.height() - k) / 2, k, k);
                opt.state = (wahr(wert) ? QStyle::State_On : QStyle::State_Off) | (isEnabled() ? QStyle::State_Enabled : QStyle::State_None);
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
            } else if (!(aktuell && i == m_spalte && (m_editor || m_combo) && !m_editorImFilter)) {
                p.setPen(zFg);
                const bool zahl = wert.typeId() == QMetaType::Int || wert.typeId() == QMetaType::LongLong
                    || wert.typeId() == QMetaType::Double || wert.typeId() == QMetaType::Float;
                textZeichnen(innen, s->m_passwort ? QString(text.size(), QChar(0x25CF)) : text, s->m_alignment, zahl, s->m_wrapText);
            }
            if (s->m_button && aktuelleZelle) {
                QStyleOptionButton knopf;
                knopf.initFrom(this);
                knopf.rect = QRect(r.right() - h + 1, r.top() + 1, h - 2, h - 2);
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &knopf, &p, this);
            }
            if (aktuelleZelle && m_marqueeStyle == 6 && fokus && !m_filterActive) {
                p.setPen(QPen(pal.color(QPalette::Text), 2));
                p.drawRect(r.adjusted(1, 1, -1, -1));
            }
        }
        if (selektorBreite() > 0) {
            p.setClipRect(QRect(0, oben, selektorBreite(), hoehe));
            const QRect r(0, y, selektorBreite(), h);
            p.fillRect(r, markiert ? markHg : kopfHg);
            p.setPen(linie);
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(markiert ? markText : kopfText);
            if (neueZeile && !(aktuell && m_neueZeile)) {
                p.drawText(r, Qt::AlignCenter, QStringLiteral("*"));
            } else if (aktuell && (m_dataChanged || m_editiert)) {
                p.drawText(r, Qt::AlignCenter, QStringLiteral("\u270E"));
            } else if (aktuell) {
                const QPointF m = QRectF(r).center();
                QPolygonF dreieck;
                dreieck << QPointF(m.x() - 3, m.y() - 5) << QPointF(m.x() + 3, m.y()) << QPointF(m.x() - 3, m.y() + 5);
                p.setBrush(markiert ? markText : kopfText);
                p.setPen(Qt::NoPen);
                p.drawPolygon(dreieck);
                p.setBrush(Qt::NoBrush);
            }
        }
    }
    p.setClipping(false);

    // footers
    if (m_columnFooters) {
        const int y = oben + hoehe;
        const QColor hg = stilFarbe("footing", false, pal.color(QPalette::Button));
        const QColor fg = stilFarbe("footing", true, pal.color(QPalette::ButtonText));
        for (int i : reihenfolge) {
            spaltenClip(i, y, h);
            const Column* s = m_spalten[size_t(i)].get();
            const QRect r(spaltenX(i), y, spaltenBreitePx(i), h);
            p.fillRect(r, hg);
            p.setPen(linie);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(fg);
            textZeichnen(r, s->m_footerText, s->m_alignment == 3 ? 1 : s->m_alignment, true, false);
        }
        p.setClipping(false);
        if (selektorBreite() > 0)
            p.fillRect(QRect(0, y, selektorBreite(), h), hg);
    }
    // Once the first page shows, the rest of the keyset is read in slices while the user works.
    if (m_quelle && !m_quelle->anzahlVollstaendig() && !m_nachlesenTimer->isActive())
        m_nachlesenTimer->start();
}
