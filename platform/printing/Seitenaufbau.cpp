/*
 * Carries a page set-up between three places: the stored six-part text, the Seitenaufbau value and
 * a PrintDocument. The value sits in the middle, so text reaches a document by parsing and then
 * applying, and goes back by reading the document and then joining. The dialog function edits the
 * document directly through a QPrinter, or through the text form while an answer script runs. In
 * both cases the document changes only after a confirmation.
 */
#include "Seitenaufbau.h"

#include "Meldungen.h"
#include "PrintDocument.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {
// One millimetre is about 56.69 twips, so a margin of 1134 twips is about 20 mm.
constexpr double kTwipsProMillimeter = 1440.0 / 25.4;

// Clamps while the value is still a double, because converting an out-of-range double to int is
// undefined. With the largest int as `grenze`, "1e12" gives 2147483647, while "1e999" overflows to
// infinity and gives 0.
int ganzeZahl(const QString& teil, int grenze)
{
    const double d = std::nearbyint(FuehrendeZahl(teil));
    if (!std::isfinite(d))
        return 0;
    return int(std::clamp(d, -double(grenze) - 1, double(grenze)));
}

QString textKodieren(QString text)
{
    // The percent sign has to go first: otherwise the "%3B" made from a ";" would itself be
    // encoded to "%253B".
    text.replace(QLatin1Char('%'), QLatin1String("%25"));
    text.replace(QLatin1Char(';'), QLatin1String("%3B"));
    return text;
}

// Decodes in one pass over the original text, so a decoded "%" is never read again as the start of
// a code: "%253B" becomes "%3B" and not ";". Any other "%" stays as it is.
QString textDekodieren(const QString& text)
{
    static const QRegularExpression kode(QStringLiteral("%(25|3[bB])"));
    QString ergebnis;
    qsizetype pos = 0;
    for (auto it = kode.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ergebnis += text.mid(pos, m.capturedStart() - pos);
        ergebnis += m.captured(1) == QLatin1String("25") ? QLatin1Char('%') : QLatin1Char(';');
        pos = m.capturedEnd();
    }
    return ergebnis + text.mid(pos);
}
} // namespace

double FuehrendeZahl(const QString& text)
{
    // Anchored at the start, and the exponent counts only when it has digits: "5e" gives 5, "12,5"
    // gives 12.
    static const QRegularExpression zahl(QStringLiteral("^[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?"));
    const QRegularExpressionMatch m = zahl.match(text.trimmed());
    return m.hasMatch() ? m.captured(0).toDouble() : 0.0;
}

Seitenaufbau Seitenaufbau::AusText(const QString& text)
{
    Seitenaufbau s;
    QStringList teile = text.split(QLatin1Char(';'));
    // Even an empty text splits into one part; filling up to six keeps the at() calls below within
    // the list.
    while (teile.size() < 6)
        teile.append(QString());
    constexpr int lang = std::numeric_limits<int>::max();
    s.RandLinks = ganzeZahl(teile.at(0), lang);
    s.RandRechts = ganzeZahl(teile.at(1), lang);
    s.RandOben = ganzeZahl(teile.at(2), lang);
    s.RandUnten = ganzeZahl(teile.at(3), lang);
    s.Einstellung = ganzeZahl(teile.at(4), 32767);
    // Decoded only after the split, so an encoded ";" cannot create a further part.
    s.Text = textDekodieren(teile.at(5).trimmed());
    return s;
}

QString Seitenaufbau::AlsText() const
{
    return QStringList{QString::number(RandLinks), QString::number(RandRechts), QString::number(RandOben),
                       QString::number(RandUnten), QString::number(Einstellung), textKodieren(Text)}
        .join(QLatin1Char(';'));
}

void Seitenaufbau::Anwenden(PrintDocument& d) const
{
    d.setMarginLeft(RandLinks);
    d.setMarginRight(RandRechts);
    d.setMarginTop(RandOben);
    d.setMarginBottom(RandUnten);
    d.setPageSetting(Einstellung);
    d.setPageText(Text);
}

Seitenaufbau Seitenaufbau::Von(const PrintDocument& d)
{
    Seitenaufbau s;
    s.RandLinks = d.MarginLeft();
    s.RandRechts = d.MarginRight();
    s.RandOben = d.MarginTop();
    s.RandUnten = d.MarginBottom();
    // Comes back as 0 or 1 only, because the document keeps just the orientation: an applied 7 is
    // read back as 0.
    s.Einstellung = d.PageSetting();
    s.Text = d.PageText();
    return s;
}

bool SeitenaufbauDialog(PrintDocument& d, QWidget* owner)
{
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte(
            {QStringLiteral("Seitenaufbau"), Seitenaufbau::Von(d).AlsText(), QString(), 0}, false);
        // An answer that is not a string, such as false, counts as cancelled and leaves the
        // document untouched.
        if (a.metaType().id() != QMetaType::QString)
            return false;
        Seitenaufbau::AusText(a.toString()).Anwenden(d);
        return true;
    }
    QPrinter drucker(QPrinter::HighResolution);
    // A printer name this system does not know is not passed on; the QPrinter then keeps the
    // printer it was created with.
    if (!d.PrinterName().isEmpty() && !QPrinterInfo::printerInfo(d.PrinterName()).isNull())
        drucker.setPrinterName(d.PrinterName());
    drucker.setPageSize(d.PageSize());
    drucker.setPageOrientation(d.PageSetting() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // QMarginsF takes left, top, right, bottom, unlike the stored order left, right, top, bottom.
    // Paper and orientation are set beforehand because the margins are checked against the page.
    drucker.setPageMargins(QMarginsF(d.MarginLeft() / kTwipsProMillimeter, d.MarginTop() / kTwipsProMillimeter,
                                     d.MarginRight() / kTwipsProMillimeter, d.MarginBottom() / kTwipsProMillimeter),
                           QPageLayout::Millimeter);
    QPageSetupDialog dialog(&drucker, owner);
    dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QPageLayout layout = drucker.pageLayout();
    const QMarginsF r = layout.margins(QPageLayout::Millimeter);
    // Rounded, not cut off: 20 mm is 1133.86 twips and must become 1134 again, or a margin could
    // shrink each time the dialog is confirmed.
    d.setMarginLeft(int(std::nearbyint(r.left() * kTwipsProMillimeter)));
    d.setMarginTop(int(std::nearbyint(r.top() * kTwipsProMillimeter)));
    d.setMarginRight(int(std::nearbyint(r.right() * kTwipsProMillimeter)));
    d.setMarginBottom(int(std::nearbyint(r.bottom() * kTwipsProMillimeter)));
    d.setPageSetting(layout.orientation() == QPageLayout::Landscape ? 1 : 0);
    d.setPageSize(layout.pageSize());
    // Also hands the chosen printer's name to the document, which has no separate setter for it.
    d.setPageText(drucker.printerName() + QLatin1Char('|') + QPageSize::key(layout.pageSize().id()));
    return true;
}
