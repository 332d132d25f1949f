#include "mBrowseDialog.h"

#include "Meldungen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

bool mBrowseDialog::Show()
{
    m_ergebnis.clear();
    if (Antwortskript::aktiv()) {
        const QVariant a = Antwortskript::beantworte({QStringLiteral("mBrowseDialog"), m_titel, m_vorwahl, m_mitNeu ? 1 : 0},
                                                     QString());
        m_ergebnis = a.toString();
        return !m_ergebnis.isEmpty();
    }
    OrdnerAuswahlFenster fenster(m_titel, m_start, m_vorwahl, m_mitNeu, m_owner);
    if (fenster.exec() != QDialog::Accepted)
        return false;
    m_ergebnis = fenster.gewaehlterOrdner();
    return !m_ergebnis.isEmpty();
}

OrdnerAuswahlFenster::OrdnerAuswahlFenster(const QString& titel, const QString& startOrdner, const QString& vorwahl,
                                           bool mitNeu, QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("mBrowseDialog"));
    setWindowTitle(QStringLiteral("Ordner suchen"));
    auto* layout = new QVBoxLayout(this);
    auto* kopf = new QLabel(titel, this);
    kopf->setWordWrap(true);
    layout->addWidget(kopf);

    m_modell = new QFileSystemModel(this);
    m_modell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // The tree starts at the start folder when one is given, else at the root.
    const QString wurzel = startOrdner.isEmpty() ? QDir::rootPath() : startOrdner;
    m_modell->setRootPath(wurzel);
    m_baum = new QTreeView(this);
    m_baum->setObjectName(QStringLiteral("Ordnerbaum"));
    m_baum->setModel(m_modell);
    m_baum->setRootIndex(m_modell->index(wurzel));
    for (int spalte = 1; spalte < m_modell->columnCount(); ++spalte)
        m_baum->hideColumn(spalte);
    m_baum->header()->hide();
    layout->addWidget(m_baum, 1);

    m_status = new QLabel(QStringLiteral("Neue Einstellung:"), this);
    m_status->setObjectName(QStringLiteral("Status"));
    layout->addWidget(m_status);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    if (mitNeu) {
        m_neu = knoepfe->addButton(QStringLiteral("Neuer Ordner"), QDialogButtonBox::ActionRole);
        m_neu->setObjectName(QStringLiteral("NeuerOrdner"));
        connect(m_neu, &QPushButton::clicked, this, &OrdnerAuswahlFenster::neuerOrdner);
    }
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
    connect(m_baum->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrdnerAuswahlFenster::auswahlGeaendert);
    resize(420, 460);
    if (!vorwahl.isEmpty())
        ordnerWaehlen(vorwahl);
}

QString OrdnerAuswahlFenster::gewaehlterOrdner() const
{
    const QModelIndex i = m_baum->currentIndex();
    return i.isValid() ? m_modell->filePath(i) : QString();
}

void OrdnerAuswahlFenster::ordnerWaehlen(const QString& pfad)
{
    const QModelIndex i = m_modell->index(QDir::cleanPath(pfad));
    if (i.isValid()) {
        m_baum->setCurrentIndex(i);
        m_baum->scrollTo(i);
    }
    auswahlGeaendert();
}

void OrdnerAuswahlFenster::auswahlGeaendert()
{
    QString pfad = gewaehlterOrdner();
    if (pfad.isEmpty()) {
        m_status->setText(QStringLiteral("Neue Einstellung:"));
        return;
    }
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    m_status->setText(QStringLiteral("Neue Einstellung: ") + pfad);
}

void OrdnerAuswahlFenster::neuerOrdner()
{
    QString eltern = gewaehlterOrdner();
    if (eltern.isEmpty())
        eltern = m_modell->rootPath();
    bool abgebrochen = false;
    const QString name = InputBox(QStringLiteral("Name des neuen Ordners:"), QStringLiteral("Neuer Ordner"),
                                  QStringLiteral("Neuer Ordner"), &abgebrochen).trimmed();
    if (abgebrochen || name.isEmpty())
        return;
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        MsgBox(QStringLiteral("Der Ordnername darf kein \"/\" enthalten."), vbExclamation);
        return;
    }
    const QModelIndex neu = m_modell->mkdir(m_modell->index(eltern), name);
    if (!neu.isValid()) {
        MsgBox(QStringLiteral("Der Ordner konnte nicht angelegt werden:\r\r") + eltern + QLatin1Char('/') + name, vbExclamation);
        return;
    }
    m_baum->setCurrentIndex(neu);
}
