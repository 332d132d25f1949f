/*
 * Edits a label grid in millimetres while the project keeps it in twips, and shows at once whether
 * the grid fits the page. setRaster fills the fields and remembers the twips it was given;
 * raster() turns the fields back into twips and feeds both the check and the sketch. A change in a
 * spin box runs skizzeZeichnen, which redraws the sheet and shows the result of pruefen. The
 * project is only read, so a new grid leaves the dialog through raster().
 */
#include "EtikettenDialog.h"

#include "Meldungen.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace Report {

namespace {
constexpr double kTwipsProMm = 1440.0 / 25.4;

// Rounds to the one decimal the fields show, so the way there and back is not exact: 1000 twips
// become 17.6 mm, and 17.6 mm become 998 twips.
double mm(double twips) { return std::round(twips / kTwipsProMm * 10) / 10; }
double twips(double mm) { return std::round(mm * kTwipsProMm); }
} // namespace

// The project is held by reference and must outlive the dialog. The fields are filled last, since
// setRaster triggers the sketch, which reads the spin boxes and writes to both labels.
EtikettenDialog::EtikettenDialog(const Reportprojekt& projekt, QWidget* eltern) : QDialog(eltern), m_projekt(projekt)
{
    setWindowTitle(QStringLiteral("Etiketten einrichten"));
    auto* layout = new QHBoxLayout(this);
    auto* links = new QVBoxLayout;
    auto* form = new QFormLayout;
    auto feld = [this](double minimum, const QString& tipp) {
        auto* f = new QDoubleSpinBox(this);
        f->setLocale(QLocale(QLocale::German, QLocale::Germany));
        f->setRange(minimum, 1000);
        f->setDecimals(1);
        f->setSuffix(QStringLiteral(" mm"));
        f->setToolTip(tipp);
        connect(f, &QDoubleSpinBox::valueChanged, this, &EtikettenDialog::skizzeZeichnen);
        return f;
    };
    auto anzahl = [this](const QString& tipp) {
        auto* f = new QSpinBox(this);
        f->setRange(1, 50);
        f->setToolTip(tipp);
        connect(f, &QSpinBox::valueChanged, this, &EtikettenDialog::skizzeZeichnen);
        return f;
    };
    m_breite = feld(1, QStringLiteral("Breite eines Etiketts"));
    m_hoehe = feld(1, QStringLiteral("Höhe eines Etiketts"));
    m_spalten = anzahl(QStringLiteral("Etiketten nebeneinander"));
    m_zeilen = anzahl(QStringLiteral("Etiketten untereinander"));
    m_abstandH = feld(0, QStringLiteral("Abstand zwischen zwei Etiketten nebeneinander"));
    m_abstandV = feld(0, QStringLiteral("Abstand zwischen zwei Etiketten untereinander"));
    // Offsets may be negative: the first label then starts inside the page margin.
    m_versatzX = feld(-500, QStringLiteral("Abstand des ersten Etiketts vom linken Seitenrand"));
    m_versatzY = feld(-500, QStringLiteral("Abstand des ersten Etiketts vom oberen Seitenrand"));
    form->addRow(QStringLiteral("Breite:"), m_breite);
    form->addRow(QStringLiteral("Höhe:"), m_hoehe);
    form->addRow(QStringLiteral("Spalten:"), m_spalten);
    form->addRow(QStringLiteral("Zeilen:"), m_zeilen);
    form->addRow(QStringLiteral("Abstand waagerecht:"), m_abstandH);
    form->addRow(QStringLiteral("Abstand senkrecht:"), m_abstandV);
    form->addRow(QStringLiteral("Versatz links:"), m_versatzX);
    form->addRow(QStringLiteral("Versatz oben:"), m_versatzY);
    links->addLayout(form);
    m_hinweis = new QLabel(this);
    m_hinweis->setWordWrap(true);
    links->addWidget(m_hinweis);
    links->addStretch(1);
    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knoepfe->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    knoepfe->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    // QDialog::accept is virtual, so OK ends up in the override below with its question.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    links->addWidget(knoepfe);
    layout->addLayout(links);
    m_skizze = new QLabel(this);
    m_skizze->setFixedSize(220, 300);
    layout->addWidget(m_skizze);
    setRaster(projekt.raster);
}

// The basis is set before the fields, because a setValue that changes a value already calls
// raster() through the sketch. Fields clamp to their range: a width of 0 twips shows as 1.0 mm and
// is read back as 57 twips.
void EtikettenDialog::setRaster(const Etikettenraster& r)
{
    m_basis = r;
    m_breite->setValue(mm(r.breite));
    m_hoehe->setValue(mm(r.hoehe));
    m_spalten->setValue(r.spalten);
    m_zeilen->setValue(r.zeilen);
    m_abstandH->setValue(mm(r.abstandH));
    m_abstandV->setValue(mm(r.abstandV));
    m_versatzX->setValue(mm(r.versatzX));
    m_versatzY->setValue(mm(r.versatzY));
    // Needed when no value differs from the one shown, as setValue then sends no signal.
    skizzeZeichnen();
}

Etikettenraster EtikettenDialog::raster() const
{
    // Values left as they were keep their twips (mm with one decimal would round them).
    const Etikettenraster& a = m_basis;
    // Compares within half a step of the field's 0.1 mm. With 1000 twips before, a field at 17.6
    // gives back 1000 and not 998; at 17.7 it gives 1003.
    auto wert = [](const QDoubleSpinBox* f, double vorher) { return std::abs(f->value() - mm(vorher)) < 0.05 ? vorher : twips(f->value()); };
    Etikettenraster r;
    r.breite = wert(m_breite, a.breite);
    r.hoehe = wert(m_hoehe, a.hoehe);
    r.spalten = m_spalten->value();
    r.zeilen = m_zeilen->value();
    r.abstandH = wert(m_abstandH, a.abstandH);
    r.abstandV = wert(m_abstandV, a.abstandV);
    r.versatzX = wert(m_versatzX, a.versatzX);
    r.versatzY = wert(m_versatzY, a.versatzY);
    return r;
}

QString EtikettenDialog::pruefen() const
{
    const Etikettenraster r = raster();
    const QRectF k = m_projekt.koerper();
    // Reaches from the margin to the far edge of the last label; n labels have n - 1 gaps. Three
    // columns of 3600 twips with gaps of 100 and no offset take 11000.
    const double breite = r.versatzX + r.spalten * r.breite + (r.spalten - 1) * r.abstandH;
    const double hoehe = r.versatzY + r.zeilen * r.hoehe + (r.zeilen - 1) * r.abstandV;
    QStringList gruende;
    // Half a millimetre is left to the rounding of label sizes given in mm.
    const double spiel = 28;
    if (breite > k.width() + spiel)
        gruende << QStringLiteral("Die Etiketten sind zusammen %1 mm breit, die Seite bietet %2 mm.")
                       .arg(QLocale(QLocale::German).toString(mm(breite), 'f', 1), QLocale(QLocale::German).toString(mm(k.width()), 'f', 1));
    if (hoehe > k.height() + spiel)
        gruende << QStringLiteral("Die Etiketten sind zusammen %1 mm hoch, die Seite bietet %2 mm.")
                       .arg(QLocale(QLocale::German).toString(mm(hoehe), 'f', 1), QLocale(QLocale::German).toString(mm(k.height()), 'f', 1));
    return gruende.join(u'\r');
}

void EtikettenDialog::accept()
{
    // No is the default button, and it leaves the dialog open with the values as entered.
    const QString grund = pruefen();
    if (!grund.isEmpty()) {
        // The user may know better (a sheet printed without margins), so it is a question.
        if (MsgBox(QStringLiteral("Die Etiketten passen nicht auf die Seite.\r") + grund
                       + QStringLiteral("\rDie Etiketten am Rand werden abgeschnitten. Trotzdem übernehmen?"),
                   vbYesNo | vbExclamation | vbDefaultButton2, windowTitle())
            != vbYes)
            return;
    }
    QDialog::accept();
}

void EtikettenDialog::skizzeZeichnen()
{
    if (!m_skizze)
        return;
    const Etikettenraster r = raster();
    const QSizeF seite(m_projekt.seitenbreite(), m_projekt.seitenhoehe());
    // The smaller scale serves both directions, which keeps the sheet's proportions within 210 x
    // 290 pixels and leaves a border of 5. A page of 11906 x 16838 twips gets min(0.01764,
    // 0.01722) and is drawn 205 pixels wide and 290 high.
    const double s = std::min(210.0 / seite.width(), 290.0 / seite.height());
    QPixmap bild(m_skizze->size());
    bild.fill(palette().color(QPalette::Window));
    QPainter p(&bild);
    p.translate(5, 5);
    p.scale(s, s);
    p.fillRect(QRectF(QPointF(0, 0), seite), Qt::white);
    // Coordinates are twips by now; width 0 makes a cosmetic pen that stays one pixel wide at any
    // scale.
    QPen stift(Qt::darkGray, 0);
    p.setPen(stift);
    p.drawRect(QRectF(QPointF(0, 0), seite));
    const QPointF o = m_projekt.koerper().topLeft() + QPointF(r.versatzX, r.versatzY);
    p.setPen(QPen(QColor(0x30, 0x60, 0xA0), 0));
    for (int z = 0; z < r.zeilen; ++z)
        for (int sp = 0; sp < r.spalten; ++sp)
            p.drawRect(QRectF(o.x() + sp * (r.breite + r.abstandH), o.y() + z * (r.hoehe + r.abstandV), r.breite, r.hoehe));
    p.end();
    m_skizze->setPixmap(bild);
    const QString grund = pruefen();
    m_hinweis->setText(grund.isEmpty() ? QStringLiteral("%1 Etiketten je Seite").arg(r.spalten * r.zeilen)
                                       : QString(grund).replace(u'\r', u'\n'));
}

} // namespace Report
