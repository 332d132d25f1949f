#include "Historie.h"

#include "Einstellungen.h"
#include "Programmzustand.h"
#include "Texte.h"
#include "mainwindow/HauptfensterLayout.h"
#include "mainwindow/frmMain.h"

#include "ActiveBar2.h"

namespace {
constexpr int kHoechstens = 20;
constexpr int kSeparatorId = 6500;

HistorieEintrag eintragAusText(const QString& text)
{
    QStringList teile;
    TextZerlegen(text, QStringLiteral(","), teile);
    while (teile.size() < 4)
        teile.append(QString());
    HistorieEintrag e;
    e.Pfad = teile[1];
    bool ok = false;
    const int art = teile[2].toInt(&ok);
    e.DatenbankTyp = ok ? art : 0;
    e.NurLesen = FlagAusText(teile[3], &ok) && ok;
    return e;
}

// Position of the entry with this path (1-based), 0 when none. Paths are compared exactly:
// two files whose names differ only in case are different databases here.
int suchen(const QString& pfad)
{
    for (int i = 1; i < gHistorie.size(); ++i)
        if (gHistorie[i].Pfad == pfad)
            return i;
    return 0;
}

QString historieName(int i) { return QStringLiteral("Historie%1").arg(i, 2, 10, QLatin1Char('0')); }

void laden(const QString& text)
{
    QStringList teile;
    TextZerlegen(text, QStringLiteral(";"), teile);
    if (teile.size() <= 1)
        return;
    QVector<HistorieEintrag> neu(1);
    for (int i = 1; i < teile.size() && i <= kHoechstens; ++i) {
        const HistorieEintrag e = eintragAusText(teile[i]);
        if (!e.Pfad.isEmpty())
            neu.append(e);
    }
    gHistorie = neu;
    HistorieMenueAufbauen();
}

void speichern()
{
    QString text;
    for (int i = 1; i < gHistorie.size() && i <= kHoechstens; ++i)
        text += gHistorie[i].Pfad + QLatin1Char(',') + QString::number(gHistorie[i].DatenbankTyp) + QLatin1Char(',') +
                FlagText(gHistorie[i].NurLesen) + QLatin1Char(';');
    SaveSetting(gAnwendungsTitel, QStringLiteral("Settings"), QStringLiteral("MRUListe"), text);
}

void hinzufuegen(const QString& text)
{
    const HistorieEintrag neu = eintragAusText(text);
    if (gHistorie.isEmpty())
        gHistorie.resize(1);
    const int n = int(gHistorie.size()) - 1;
    if (n < 1) {
        gHistorie.append(neu);
        HistorieMenueAufbauen();
        return;
    }
    int p = suchen(neu.Pfad);
    if (p == 0) {
        if (n < kHoechstens) {
            gHistorie.append(neu);
            p = n + 1;
        } else {
            p = n;
            gHistorie[p] = neu;
        }
    }
    for (int i = p; i >= 2; --i)
        std::swap(gHistorie[i - 1], gHistorie[i]);
    HistorieMenueAufbauen();
}

void entfernen(const QString& pfad)
{
    const int p = suchen(pfad);
    if (p > 0)
        gHistorie.remove(p);
    HistorieMenueAufbauen();
}
} // namespace

void HistorieMenueAufbauen()
{
    frmMain* f = frmMain::Instanz();
    ABBand* band = f ? f->Leiste()->band(QString::fromUtf8(kBandDatei)) : nullptr;
    if (!band)
        return;
    if (!band->tool(historieName(1))) {
        ABTool* trenner = band->addTool(kSeparatorId, QString());
        trenner->setControlType(AB::ToolSeparator);
        for (int i = 1; i <= kHoechstens; ++i)
            band->addTool(kSeparatorId + i, historieName(i))->setVisible(false);
    }
    // The tools are found by name, so a customised band keeps its own tools in place.
    for (int i = 1; i <= kHoechstens; ++i) {
        ABTool* t = band->tool(historieName(i));
        if (!t)
            continue;
        if (i < gHistorie.size()) {
            const QString& pfad = gHistorie[i].Pfad;
            t->setCaption((i < 10 ? QStringLiteral("&") : QString()) + QString::number(i) + QStringLiteral(". ") + pfad);
            t->setDescription(QStringLiteral("Diese Datenbank \u00f6ffnen: ") + pfad);
            t->setVisible(true);
        } else {
            t->setVisible(false);
        }
    }
}

void HistorieVerwalten(int modus, const QString& text)
{
    switch (modus) {
    case 1: laden(text); break;
    case 2: speichern(); break;
    case 3: hinzufuegen(text); break;
    case 4: entfernen(text); break;
    default: break;
    }
}
