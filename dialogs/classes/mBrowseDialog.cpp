/*
 * Lets the user choose an existing folder, by clicking in a tree or by typing a path.
 * mBrowseDialog::Show runs the window modally, or takes a scripted answer in its place, and keeps
 * the result for ReturnPath. Inside the window the path field leads: a selection in the tree is
 * copied into it, and gewaehlterOrdner reads the field first and asks the tree when the field is
 * empty. OK goes through the overridden accept, which closes the window when the path names an
 * existing folder.
 */
#include "mBrowseDialog.h"

#include "Meldungen.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

bool mBrowseDialog::Show()
{
    // Emptied first, so that ReturnPath gives no folder of an earlier call after a cancelled one.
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

    // The whole file system is shown (other disks and the mounted media under /media and
    // /run/media among it); the start folder is only where the tree opens.
    m_modell = new QFileSystemModel(this);
    // Files are filtered out, so each entry of the tree is a folder and can be a result.
    m_modell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modell->setRootPath(QDir::rootPath());
    m_baum = new QTreeView(this);
    m_baum->setObjectName(QStringLiteral("Ordnerbaum"));
    m_baum->setModel(m_modell);
    // Column 0 holds the name; the model's further columns are of no use for choosing a folder.
    for (int spalte = 1; spalte < m_modell->columnCount(); ++spalte)
        m_baum->hideColumn(spalte);
    m_baum->header()->hide();
    layout->addWidget(m_baum, 1);

    m_pfad = new QLineEdit(this);
    m_pfad->setObjectName(QStringLiteral("Pfad"));
    auto* zeile = new QFormLayout;
    zeile->addRow(QStringLiteral("&Ordner:"), m_pfad);
    layout->addLayout(zeile);

    m_status = new QLabel(QStringLiteral("Neue Einstellung:"), this);
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    auto* knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Without mitNeu the button is never created, and NeuerOrdnerKnopf() returns a null pointer.
    if (mitNeu) {
        m_neu = knoepfe->addButton(QStringLiteral("Neuer Ordner"), QDialogButtonBox::ActionRole);
        m_neu->setObjectName(QStringLiteral("NeuerOrdner"));
        m_neu->setAutoDefault(false);
        connect(m_neu, &QPushButton::clicked, this, &OrdnerAuswahlFenster::neuerOrdner);
    }
    // QDialog::accept is virtual, so this connection reaches the override below with its folder
    // check.
    connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(knoepfe);
    // The selection model comes into being with setModel, so this connection has to stay after
    // that call.
    connect(m_baum->selectionModel(), &QItemSelectionModel::currentChanged, this, &OrdnerAuswahlFenster::auswahlGeaendert);
    // textEdited reports typing only, so the setText in auswahlGeaendert does not run this a
    // second time.
    connect(m_pfad, &QLineEdit::textEdited, this, [this] { statusZeigen(m_pfad->text().trimmed()); });
    resize(460, 520);
    // The preselected folder goes before the start folder; when both are empty the home folder
    // opens.
    const QString erster = !vorwahl.isEmpty() ? vorwahl : startOrdner;
    ordnerWaehlen(erster.isEmpty() ? QDir::homePath() : erster);
}

QString OrdnerAuswahlFenster::gewaehlterOrdner() const
{
    // Cleaning takes out doubled slashes, ".." and a trailing slash: "/home/a/../b/" gives
    // "/home/b".
    const QString getippt = m_pfad->text().trimmed();
    if (!getippt.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(getippt));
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
    // Called directly too, because currentChanged stays silent when the index is invalid or
    // already current. After a signal it merely writes the same text again.
    auswahlGeaendert();
}

void OrdnerAuswahlFenster::auswahlGeaendert()
{
    const QModelIndex i = m_baum->currentIndex();
    m_pfad->setText(i.isValid() ? m_modell->filePath(i) : QString());
    statusZeigen(m_pfad->text());
}

void OrdnerAuswahlFenster::statusZeigen(QString pfad)
{
    if (pfad.isEmpty()) {
        m_status->setText(QStringLiteral("Neue Einstellung:"));
        return;
    }
    // "/home" is shown as "/home/", while the root "/" keeps its single slash.
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    m_status->setText(QStringLiteral("Neue Einstellung: ") + pfad);
}

void OrdnerAuswahlFenster::accept()
{
    // A typed folder must exist; the tree follows it, and the dialog stays open otherwise.
    const QString ordner = gewaehlterOrdner();
    if (ordner.isEmpty() || !QFileInfo(ordner).isDir()) {
        MsgBox(QStringLiteral("Der Ordner \"") + ordner + QStringLiteral("\" ist nicht vorhanden.") + QLatin1Char('\r')
                   + QStringLiteral("Bitte wählen Sie einen vorhandenen Ordner aus."),
               vbExclamation, windowTitle());
        m_pfad->setFocus();
        // Without the call of QDialog::accept the window stays open and exec goes on running.
        return;
    }
    QDialog::accept();
}

void OrdnerAuswahlFenster::neuerOrdner()
{
    QString eltern = gewaehlterOrdner();
    // The parent is the folder in the path field if it exists, else the tree's current folder,
    // else the home folder.
    if (eltern.isEmpty() || !QFileInfo(eltern).isDir())
        eltern = m_baum->currentIndex().isValid() ? m_modell->filePath(m_baum->currentIndex()) : QDir::homePath();
    bool abgebrochen = false;
    const QString name = InputBox(QStringLiteral("Name des neuen Ordners:"), QStringLiteral("Neuer Ordner"),
                                  QStringLiteral("Neuer Ordner"), &abgebrochen).trimmed();
    if (abgebrochen || name.isEmpty())
        return;
    // The name has to be a single path component, so "a/b" and the two relative names are refused.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        MsgBox(QStringLiteral("Der Ordnername darf kein \"/\" enthalten."), vbExclamation);
        return;
    }
    const QModelIndex neu = m_modell->mkdir(m_modell->index(eltern), name);
    if (!neu.isValid()) {
        MsgBox(QStringLiteral("Der Ordner konnte nicht angelegt werden:\r\r") + eltern + QLatin1Char('/') + name, vbExclamation);
        return;
    }
    // Making the new folder current triggers auswahlGeaendert, which puts its path into the field,
    // so OK then returns it.
    m_baum->setCurrentIndex(neu);
}
