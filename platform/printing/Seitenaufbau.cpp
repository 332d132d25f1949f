#include "Seitenaufbau.h"

#include "Meldungen.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <cmath>

namespace {
constexpr double kTwipsProMillimeter = 1440.0 / 25.4;

bool ganzeZahl(const QString& teil, int* wert)
{
    bool ok = false;
    const double d = teil.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2e9)
        return false;
    *wert = int(std::nearbyint(d));
    return true;
}
} // namespace

Seitenaufbau Seitenaufbau::AusText(const QString& text)
{
    Seitenaufbau s;
    if (text.isEmpty())
        return s;
    const QStringList teile = text.split(QLatin1Char(';'));
    int* zahlen[] = {&s.RandLinks, &s.RandOben, &s.RandRechts, &s.RandUnten, &s.Ausrichtung};
    for (int i = 0; i < 5 && i < teile.size(); ++i) {
        int wert = 0;
        if (ganzeZahl(teile.at(i), &wert))
            *zahlen[i] = wert;
    }
    if (teile.size() > 5)
        s.Drucker = teile.at(5);
    return s;
}

QString Seitenaufbau::AlsText() const
{
    return QStringList{QString::number(RandLinks), QString::number(RandOben), QString::number(RandRechts),
                       QString::number(RandUnten), QString::number(Ausrichtung), Drucker}
        .join(QLatin1Char(';'));
}

QString Seitenaufbau::DruckerName() const { return Drucker.section(QLatin1Char('|'), 0, 0); }
QString Seitenaufbau::PapierSchluessel() const { return Drucker.section(QLatin1Char('|'), 1); }

bool SeitenaufbauDialog(Seitenaufbau& seite, QWidget* owner)
{
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte({QStringLiteral("Seitenaufbau"), seite.AlsText(), QString(), 0}, false);
        if (a.metaType().id() != QMetaType::QString)
            return false;
        seite = Seitenaufbau::AusText(a.toString());
        return true;
    }
    QPrinter drucker(QPrinter::HighResolution);
    if (!seite.DruckerName().isEmpty() && !QPrinterInfo::printerInfo(seite.DruckerName()).isNull())
        drucker.setPrinterName(seite.DruckerName());
    if (!seite.PapierSchluessel().isEmpty()) {
        for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
            if (QPageSize::key(QPageSize::PageSizeId(id)) == seite.PapierSchluessel()) {
                drucker.setPageSize(QPageSize(QPageSize::PageSizeId(id)));
                break;
            }
        }
    }
    drucker.setPageOrientation(seite.Ausrichtung == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    drucker.setPageMargins(QMarginsF(seite.RandLinks / kTwipsProMillimeter, seite.RandOben / kTwipsProMillimeter,
                                     seite.RandRechts / kTwipsProMillimeter, seite.RandUnten / kTwipsProMillimeter),
                           QPageLayout::Millimeter);
    QPageSetupDialog dialog(&drucker, owner);
    dialog.setWindowTitle(QStringLiteral("Seite einrichten"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QPageLayout layout = drucker.pageLayout();
    const QMarginsF r = layout.margins(QPageLayout::Millimeter);
    seite.RandLinks = int(std::nearbyint(r.left() * kTwipsProMillimeter));
    seite.RandOben = int(std::nearbyint(r.top() * kTwipsProMillimeter));
    seite.RandRechts = int(std::nearbyint(r.right() * kTwipsProMillimeter));
    seite.RandUnten = int(std::nearbyint(r.bottom() * kTwipsProMillimeter));
    seite.Ausrichtung = layout.orientation() == QPageLayout::Landscape ? 1 : 0;
    seite.Drucker = drucker.printerName() + QLatin1Char('|') + QPageSize::key(layout.pageSize().id());
    return true;
}
