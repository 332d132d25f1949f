#pragma once
// Works the program's real file dialog (Qt's own, not the desktop's) as a user does, once it
// comes up: picks an entry of "Dateityp" by the keys, goes to the file's folder, types the
// file name and presses Enter.
// What the dialog showed is kept for the test to look at, with the detail columns that were
// too narrow for their entries.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSharedPointer>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

struct GesehenerDateidialog {
    bool gesehen = false;
    QString titel;
    QStringList dateitypen;   // the entries of "Dateityp" as shown
    QString vorgewaehlt;      // the entry shown when the dialog came up
    QString knopf;            // the accept button's text
    bool spaltenGesehen = false;  // the detail list showed the chosen folder's entries
    QStringList abgeschnitten;    // detail columns narrower than what they show ("Größe", ...)
};

// The detail columns beside the name that are narrower than their widest entry, once the
// folder's listing has come in.
inline void spaltenAnsehen(QFileDialog* dialog, GesehenerDateidialog& bericht)
{
    auto* liste = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!liste || !liste->isVisible() || !liste->model())
        return;
    if (!QTest::qWaitFor([&] { return liste->model()->rowCount(liste->rootIndex()) > 0; }, 3000))
        return;
    QCoreApplication::processEvents();
    bericht.spaltenGesehen = true;
    QHeaderView* kopf = liste->header();
    QStyleOptionViewItem art;
    art.initFrom(liste);
    art.font = liste->font();
    art.fontMetrics = liste->fontMetrics();
    const int zeilen = liste->model()->rowCount(liste->rootIndex());
    for (int spalte = 1; spalte < kopf->count(); ++spalte) {
        if (kopf->isSectionHidden(spalte))
            continue;
        int noetig = 0;
        for (int zeile = 0; zeile < zeilen; ++zeile)
            noetig = std::max(noetig, liste->itemDelegate()->sizeHint(art, liste->model()->index(zeile, spalte, liste->rootIndex())).width());
        if (kopf->sectionSize(spalte) < noetig)
            bericht.abgeschnitten << liste->model()->headerData(spalte, Qt::Horizontal).toString();
    }
}

// `filter` is 1-based; 0 keeps the preselected entry. An empty `pfad` cancels with Esc after
// the choice of the entry.
inline QSharedPointer<GesehenerDateidialog> dateidialogBedienen(int filter, const QString& pfad)
{
    auto bericht = QSharedPointer<GesehenerDateidialog>::create();
    auto* uhr = new QTimer;
    uhr->setInterval(10);
    QObject::connect(uhr, &QTimer::timeout, [uhr, bericht, filter, pfad] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        uhr->stop();
        uhr->deleteLater();
        bericht->gesehen = true;
        // Keys go to the focused control of the active window, as on a desktop.
        (void)QTest::qWaitForWindowExposed(dialog, 5000);
        dialog->activateWindow();
        (void)QTest::qWaitForWindowActive(dialog, 5000);
        bericht->titel = dialog->windowTitle();
        auto* typ = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        for (QPushButton* k : dialog->findChildren<QPushButton*>())
            if (k->isDefault())
                bericht->knopf = k->text();
        if (typ) {
            for (int i = 0; i < typ->count(); ++i)
                bericht->dateitypen << typ->itemText(i);
            bericht->vorgewaehlt = typ->currentText();
        }
        if (filter > 0 && typ) {
            typ->setFocus();
            QTest::keyClick(typ, Qt::Key_Home);
            for (int i = 1; i < filter; ++i)
                QTest::keyClick(typ, Qt::Key_Down);
        }
        if (pfad.isEmpty() || !name) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            return;
        }
        // The folder as the user reaches it by clicks, then the name typed.
        const QFileInfo datei(pfad);
        if (QFileInfo(dialog->directory().absolutePath()) != QFileInfo(datei.absolutePath()))
            dialog->setDirectory(datei.absolutePath());
        spaltenAnsehen(dialog, *bericht);
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, datei.fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
    uhr->start();
    return bericht;
}
