// The input controls as a user works them: typing, focus changes, keys, clicks.
#include "Gebietsschema.h"
#include "Meldungen.h"
#include "Mh3dCheck.h"
#include "Mh3dLabel.h"
#include "SSDBOptSet.h"
#include "TDBCombo.h"
#include "TDBDate.h"
#include "TDBNumber.h"
#include "Uhr.h"
#include "Wert.h"

#include <QApplication>
#include <QScopeGuard>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>

class TstInputs : public QObject {
    Q_OBJECT
private:
    // A window with the control under test and a second field to move the focus to.
    struct Fenster {
        QWidget w;
        QLineEdit* anderes;
        explicit Fenster(QWidget* element)
        {
            auto* l = new QVBoxLayout(&w);
            element->setParent(&w);
            l->addWidget(element);
            anderes = new QLineEdit(&w);
            l->addWidget(anderes);
            w.resize(300, 120);
            w.show();
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            anderes->setFocus();
            QTRY_VERIFY(anderes->hasFocus());
        }
    };
    static void tippen(EingabeRahmen* e, const QString& text)
    {
        e->setFocus();
        QTRY_VERIFY(e->Zeile()->hasFocus());
        e->Zeile()->selectAll();
        QTest::keyClick(e->Zeile(), Qt::Key_Delete);
        QTest::keyClicks(e->Zeile(), text);
    }

private slots:
    void initTestCase()
    {
        GebietsschemaEinrichten(); // the program's own choice: German under LANG=C.UTF-8
        UhrSetzen(QDateTime(QDate(2026, 12, 21), QTime(10, 0)));
    }

    void zahlLeerUndFormate()
    {
        auto* z = new TDBNumber;
        Fenster f(z);
        z->setFormat("#0.0");
        z->setDisplayFormat("#0.0 Pt");
        z->setValue(12.5);
        QCOMPARE(z->Text(), QStringLiteral("12,5 Pt"));
        QVERIFY(!z->DataChanged());
        QCOMPARE(ElementTypName(ElementVon(z->Zeile())), QStringLiteral("TDBNumber"));
        QCOMPARE(ElementVon(f.anderes), f.anderes);
        tippen(z, "");
        QVERIFY(z->DataChanged());
        f.anderes->setFocus();
        QTRY_VERIFY(f.anderes->hasFocus());
        // Emptied: the input reports no value, and the binding writes Null.
        QVERIFY(z->ValueIsNull());
        QVERIFY(IstNull(z->Value()));
        QVERIFY(IstNull(z->BindWert()));
        QCOMPARE(z->Text(), QString());
        // Without the flag for holding no value, an emptied input holds 0.
        z->setAllowNull(false);
        z->setValue(3.0);
        tippen(z, "");
        f.anderes->setFocus();
        QTRY_VERIFY(f.anderes->hasFocus());
        QCOMPARE(z->Value(), QVariant(0.0));
        // A typed value is read in the locale and shown in the display format again.
        tippen(z, "7,25");
        f.anderes->setFocus();
        QTRY_VERIFY(f.anderes->hasFocus());
        QCOMPARE(z->Value().toDouble(), 7.25);
        QCOMPARE(z->Text(), QStringLiteral("7,3 Pt"));
        // While focused the edit format shows.
        z->setFocus();
        QTRY_COMPARE(z->Text(), QStringLiteral("7,3"));
    }

    void zahlAusserhalbDesBereichs()
    {
        auto* z = new TDBNumber;
        Fenster f(z);
        z->setMinValue(10);
        z->setMaxValue(20);
        z->setValue(15.0);
        QSignalSpy bereich(z, &EingabeRahmen::InvalidRange);
        tippen(z, "25");
        f.anderes->setFocus();
        QTRY_COMPARE(bereich.count(), 1);
        // Not taken: the value stays, the typed text stays for correcting.
        QCOMPARE(z->Value(), QVariant(15.0));
        QCOMPARE(z->Text(), QStringLiteral("25"));
        QVERIFY(!z->Uebernehmen());
        // Enter on a refused value raises the event once more and does not reach the window,
        // which would move on and raise it a third time.
        int enter = 0;
        connect(z, &EingabeRahmen::KeyPress, this, [&](int* c) { enter += *c == 13; });
        QTest::keyClick(z->Zeile(), Qt::Key_Return);
        QCOMPARE(bereich.count(), 3);
        QCOMPARE(enter, 0);
        tippen(z, "18");
        QVERIFY(z->Uebernehmen());
        QCOMPARE(z->Value(), QVariant(18.0));
        // Text that is no number is refused with a message naming the input and the text; the
        // text stays for correcting, and so does the focus.
        tippen(z, "1.5");
        {
            Antwortskript skript;
            skript.erwarte("MsgBox", vbOK, "Die Eingabe ist keine gültige Zahl!\n\nFeld: Menge\nEingabe: 1.5");
            skript.erwarte("MsgBox", vbOK, "Eingabe: 1.5");
            z->setObjectName("Menge");
            f.anderes->setFocus();
            QVERIFY(z->Zeile()->hasFocus());
            QCOMPARE(z->Text(), QStringLiteral("1.5"));
            QCOMPARE(z->Value(), QVariant(18.0));
            // Asked again (the record is to be left), it says so again.
            QVERIFY(!z->Abschliessen());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        tippen(z, "19");
        QVERIFY(z->Abschliessen());
        QCOMPARE(z->Value(), QVariant(19.0));
    }

    void zahlTrennerSpinUndTasten()
    {
        auto* z = new TDBNumber;
        Fenster f(z);
        z->setFormat("##,###,###,##0.00;-##,###,###,##0.00");
        z->setSeparator("");
        z->setValue(1234.5);
        QCOMPARE(z->Text(), QStringLiteral("1234,50"));
        z->setSeparator(".");
        QCOMPARE(z->Text(), QStringLiteral("1.234,50"));
        // Spin: Up and Down step within minimum and maximum.
        z->setSpin(1);
        z->setMaxValue(1235);
        z->setFocus();
        QTRY_VERIFY(z->Zeile()->hasFocus());
        QTest::keyClick(z->Zeile(), Qt::Key_Up);
        QCOMPARE(z->Value(), QVariant(1235.0));
        QTest::keyClick(z->Zeile(), Qt::Key_Up);
        QCOMPARE(z->Value(), QVariant(1235.0));
        QTest::keyClick(z->Zeile(), Qt::Key_Down);
        QCOMPARE(z->Value(), QVariant(1234.0));
        QVERIFY(z->DataChanged());
        // The decimal key of the number pad types the decimal character; letters are refused.
        tippen(z, "3");
        QTest::keyClick(z->Zeile(), Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(z->Zeile(), "5x");
        QCOMPARE(z->Zeile()->text(), QStringLiteral("3,5"));
        QVERIFY(z->Uebernehmen());
        QCOMPARE(z->Value(), QVariant(3.5));
        // Enter reaches the window as character 13, which it may swallow.
        int gesehen = -1;
        connect(z, &EingabeRahmen::KeyPress, this, [&](int* c) { gesehen = *c; *c = 0; });
        QTest::keyClick(z->Zeile(), Qt::Key_Return);
        QCOMPARE(gesehen, 13);
    }

    // The spin buttons are at least as large as those of the style's own spin box of the same
    // size, in the desktop's style and in one with wider buttons.
    void spinKnoepfeSoGrossWieDerStil_data()
    {
        QTest::addColumn<bool>("datum");
        QTest::addColumn<QString>("stil");
        for (const QString& stil : {QStringLiteral("Fusion"), QStringLiteral("Windows")}) {
            QTest::addRow("Zahl %s", qPrintable(stil)) << false << stil;
            QTest::addRow("Datum %s", qPrintable(stil)) << true << stil;
        }
    }
    void spinKnoepfeSoGrossWieDerStil()
    {
        QFETCH(bool, datum);
        QFETCH(QString, stil);
        std::unique_ptr<QStyle> aussehen(QStyleFactory::create(stil));
        QVERIFY(aussehen);
        EingabeRahmen* e = datum ? static_cast<EingabeRahmen*>(new TDBDate) : new TDBNumber;
        Fenster f(e);
        e->setStyle(aussehen.get());
        e->setSpin(1);
        e->setFixedSize(140, 24);
        QSpinBox vorbild(&f.w);
        vorbild.setStyle(aussehen.get());
        vorbild.setFixedSize(140, 24);
        vorbild.show();
        QApplication::processEvents();
        QStyleOptionSpinBox opt;
        opt.initFrom(&vorbild);
        opt.rect = vorbild.rect();
        opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
        opt.frame = true;
        const QRect hoch = aussehen->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, &vorbild);
        QList<QToolButton*> knoepfe;
        for (QToolButton* k : e->findChildren<QToolButton*>())
            if (k->isVisibleTo(e) && k->parentWidget() != e) // the spin column, not the drop-down button
                knoepfe << k;
        QCOMPARE(knoepfe.size(), 2);
        for (QToolButton* k : knoepfe) {
            QVERIFY2(k->width() >= hoch.width(), qPrintable(QStringLiteral("%1 < %2").arg(k->width()).arg(hoch.width())));
            QVERIFY2(k->height() >= hoch.height() - 1, qPrintable(QStringLiteral("%1 < %2").arg(k->height()).arg(hoch.height())));
        }
        e->setStyle(nullptr);
        vorbild.setStyle(nullptr);
    }

    // Only what a number of the pattern can hold is typed: digits, signs, separators and the
    // pattern's own text; the letters of a named format's name are refused.
    void zahlNimmtNurZahlzeichen_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("getippt");
        QTest::addColumn<QString>("steht");
        QTest::newRow("Currency") << "Currency" << "Currency12,5 €" << "12,5 €";
        QTest::newRow("Percent") << "Percent" << "Percent7,5%" << "7,5%";
        QTest::newRow("Standard") << "Standard" << "Standard-1.234,5" << "-1.234,5";
        QTest::newRow("General Number") << "General Number" << "GeneralNumber42" << "42";
        QTest::newRow("Einheit im Muster") << "#0.0 Pt" << "12,5 Ptx" << "12,5 Pt";
        QTest::newRow("Rechenzeichen") << "#,##0.00" << "2*3/4=" << "234";
        QTest::newRow("Klammern") << "#,##0.00;(#,##0.00)" << "(12)" << "(12)";
    }
    void zahlNimmtNurZahlzeichen()
    {
        QFETCH(QString, format);
        QFETCH(QString, getippt);
        QFETCH(QString, steht);
        auto* z = new TDBNumber;
        Fenster f(z);
        z->setFormat(format);
        tippen(z, QString());
        for (QChar c : getippt) {
            if (c.unicode() < 128)
                QTest::keyClick(z->Zeile(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, z->Zeile(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        QCOMPARE(z->Zeile()->text(), steht);
    }

    void zahlRechner()
    {
        auto* z = new TDBNumber;
        Fenster f(z);
        z->setDropDownButton(1);
        z->setMaxValue(100);
        z->setValue(12.0);
        z->setFocus();
        QTRY_VERIFY(z->Zeile()->hasFocus());
        QTest::keyClick(z->Zeile(), Qt::Key_F4);
        QTRY_VERIFY(z->RechnerOffen());
        QSignalSpy zu(z, &EingabeRahmen::CloseUp);
        QTest::keyClicks(z->Rechner()->focusWidget(), "*3,5=");
        QTRY_VERIFY(!z->RechnerOffen());
        QCOMPARE(z->Value(), QVariant(42.0));
        QVERIFY(z->DataChanged());
        QCOMPARE(zu.count(), 1);
        // A result out of range is refused like a typed one.
        QSignalSpy bereich(z, &EingabeRahmen::InvalidRange);
        z->RechnerOeffnen();
        QTRY_VERIFY(z->RechnerOffen());
        QTest::keyClicks(z->Rechner()->focusWidget(), "+100=");
        QCOMPARE(bereich.count(), 1);
        QCOMPARE(z->Value(), QVariant(42.0));
    }

    void datumEingabeKalenderUndLeeren()
    {
        auto* d = new TDBDate;
        Fenster f(d);
        // As the program prepares its date inputs: its date format, F7 and Ctrl+F7.
        d->setFormat("dd.mm.yyyy");
        d->setDisplayFormat(d->Format());
        d->setDropDownKey(0, "{F7}");
        d->setDropDownKey(1, "^{F7}");
        d->setDropDownKey(2, "");
        tippen(d, "1.3.04");
        f.anderes->setFocus();
        QTRY_VERIFY(f.anderes->hasFocus());
        QCOMPARE(d->Value(), QVariant(QDate(2004, 3, 1)));
        QCOMPARE(d->Text(), QStringLiteral("01.03.2004"));
        QVERIFY(d->DataChanged());

        d->setFocus();
        QTRY_VERIFY(d->Zeile()->hasFocus());
        QTest::keyClick(d->Zeile(), Qt::Key_F7);
        QTRY_VERIFY(d->KalenderOffen());
        QCOMPARE(d->Kalender()->selectedDate(), QDate(2004, 3, 1));
        QSignalSpy zu(d, &EingabeRahmen::CloseUp);
        emit d->Kalender()->activated(QDate(2004, 3, 15));
        QTRY_VERIFY(!d->KalenderOffen());
        QCOMPARE(zu.count(), 1);
        QCOMPARE(d->Value(), QVariant(QDate(2004, 3, 15)));
        d->setFocus();
        QTRY_VERIFY(d->Zeile()->hasFocus());
        QTest::keyClick(d->Zeile(), Qt::Key_F7, Qt::ControlModifier);
        QTRY_VERIFY(d->KalenderOffen());
        QTest::keyClick(d->Kalender(), Qt::Key_Escape);
        QTRY_VERIFY(!d->KalenderOffen());
        QCOMPARE(d->Value(), QVariant(QDate(2004, 3, 15)));
        // F4, no longer assigned, opens nothing.
        QTRY_VERIFY(d->Zeile()->hasFocus());
        QTest::keyClick(d->Zeile(), Qt::Key_F4);
        QVERIFY(!d->KalenderOffen());

        // The clearing key empties the date; with no key assigned nothing empties it.
        QTest::keyClick(d->Zeile(), Qt::Key_Delete, Qt::ControlModifier);
        QVERIFY(IstNull(d->Value()));
        d->setValue(QDate(2004, 3, 1));
        d->setClearKey("");
        QTest::keyClick(d->Zeile(), Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(d->Value(), QVariant(QDate(2004, 3, 1)));

        // Without a year the current year; an impossible date is refused.
        tippen(d, "24.12");
        QVERIFY(d->Uebernehmen());
        QCOMPARE(d->Value(), QVariant(QDate(2026, 12, 24)));
        tippen(d, "31.2.2004");
        {
            // Named by the label whose buddy it is.
            auto* beschriftung = new QLabel("&Lieferdatum:", d->parentWidget());
            beschriftung->setBuddy(d);
            Antwortskript skript;
            skript.erwarte("MsgBox", vbOK, "Die Eingabe ist kein gültiges Datum!\n\nFeld: Lieferdatum\nEingabe: 31.2.2004");
            QVERIFY(!d->Uebernehmen());
            QVERIFY2(skript.erfuellt(), qPrintable(skript.bericht()));
        }
        QCOMPARE(d->Text(), QStringLiteral("31.2.2004"));
        QCOMPARE(d->Value(), QVariant(QDate(2026, 12, 24)));
    }

    void englischesGebiet()
    {
        // Under an English locale the inputs take its separators and date order.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto zurueck = qScopeGuard([] { GebietsschemaEinrichten(); });
        auto* z = new TDBNumber;
        auto* d = new TDBDate;
        QWidget w;
        z->setParent(&w);
        d->setParent(&w);
        z->setFormat("Standard");
        z->setValue(1234.5);
        QCOMPARE(z->Text(), QStringLiteral("1,234.50"));
        z->Zeile()->setText("2,500.75");
        emit z->Zeile()->textEdited(z->Zeile()->text());
        QVERIFY(z->Uebernehmen());
        QCOMPARE(z->Value(), QVariant(2500.75));
        QCOMPARE(d->Format(), QStringLiteral("m/d/yyyy"));
        d->setValue(QDate(2004, 3, 1));
        QCOMPARE(d->Text(), QStringLiteral("3/1/2004"));
        d->Zeile()->setText("12/24");
        emit d->Zeile()->textEdited(d->Zeile()->text());
        QVERIFY(d->Uebernehmen());
        QCOMPARE(d->Value(), QVariant(QDate(2026, 12, 24)));
    }

    void datumBereichUndAnzeigeformat()
    {
        auto* d = new TDBDate;
        Fenster f(d);
        d->setFormat("dd.mm.yyyy");
        d->setDisplayFormat("Long Date");
        d->setMinDate(QDate(2000, 1, 1));
        d->setMaxDate(QDate(2010, 12, 31));
        d->setValue(QDate(2004, 3, 1));
        QCOMPARE(d->Text(), QStringLiteral("Montag, 1. März 2004"));
        QSignalSpy bereich(d, &EingabeRahmen::InvalidRange);
        tippen(d, "1.1.1999");
        QCOMPARE(d->Text(), QStringLiteral("1.1.1999"));
        QVERIFY(!d->Uebernehmen());
        QCOMPARE(bereich.count(), 1);
        QCOMPARE(d->Value(), QVariant(QDate(2004, 3, 1)));
    }

    void textFormatLaengeUndMemo()
    {
        auto* t = new TDBText;
        Fenster f(t);
        t->setFormat("A9");
        t->setMaxLength(5);
        t->setFocus();
        QTRY_VERIFY(t->Zeile()->hasFocus());
        QTest::keyClicks(t->Zeile(), "Ab1Ä2-CDE");
        QCOMPARE(t->Text(), QStringLiteral("A12CD"));
        QVERIFY(t->DataChanged());
        t->BindWertZeigen(NullWert());
        QCOMPARE(t->Text(), QString());
        QVERIFY(!t->DataChanged());

        // A memo keeps Enter as a line break.
        t->setFormat("");
        t->setMaxLength(0);
        t->setMultiLine(true);
        auto* memo = t->findChild<QPlainTextEdit*>();
        QVERIFY(memo);
        t->setFocus();
        QTRY_VERIFY(memo->hasFocus());
        QTest::keyClicks(memo, "Zeile 1");
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, "Zeile 2");
        QCOMPARE(t->Text(), QStringLiteral("Zeile 1\nZeile 2"));
    }

    void comboGebundeneSpalte()
    {
        auto* c = new TDBCombo;
        Fenster f(c);
        c->ColumnsAdd(0, {"Nr", 600, false, 1, ""});
        c->ColumnsAdd(1, {"Name", 2000, true, 0, ""});
        c->ColumnsAdd(2, {"Umsatz", 1500, true, 1, "Currency"});
        c->setBoundColumn("Nr");
        c->setListField("Name");
        c->setArray({{1, "Meier", 1234.5}, {2, "Müller", 10.0}, {3, "Schulz", 0.0}});
        QCOMPARE(c->ColumnsCount(), 3);
        // The row chosen in the list gives its value in the bound column.
        c->setCurrentIndex(1);
        emit c->activated(1);
        QCOMPARE(c->Text(), QStringLiteral("Müller"));
        QCOMPARE(c->BoundText(), QVariant(2));
        QVERIFY(c->DataChanged());
        // Typing a list text chooses its row.
        c->setFocus();
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), "schulz");
        QVERIFY(c->Uebernehmen());
        QCOMPARE(c->BoundText(), QVariant(3));
        // A field value shows as the text of its row; an unknown value as itself.
        c->BindWertZeigen(1);
        QCOMPARE(c->Text(), QStringLiteral("Meier"));
        QVERIFY(!c->DataChanged());
        c->BindWertZeigen(9);
        QCOMPARE(c->Text(), QStringLiteral("9"));
        QVERIFY(!c->BoundText().isValid());
        // The number format of a column shapes its cells.
        QCOMPARE(c->model()->index(0, 2).data().toString(), QStringLiteral("1.234,50 €"));
        QCOMPARE(c->Cell(0, 2), QVariant(1234.5));
        // Removing a column removes its cells.
        c->ColumnsRemove(2);
        QCOMPARE(c->ColumnsCount(), 2);
        QVERIFY(!c->Cell(0, 2).isValid());
    }

    void comboAusArrayObjekt()
    {
        // An array object with rows 1 to 2 and columns 0 to 1, as fixed values arrive.
        struct Feld {
            int LowerBound(int d) const { return d == 1 ? 1 : 0; }
            int UpperBound(int d) const { return d == 1 ? 2 : 1; }
            QVariant Value(int z, int s) const { return s == 0 ? QVariant(z * 10) : QVariant(QStringLiteral("Wert %1").arg(z)); }
        };
        TDBCombo c;
        c.ColumnsAdd(0, {"Code", 600, false, 0, ""});
        c.ColumnsAdd(1, {"Text", 2000, true, 0, ""});
        c.setBoundColumn("Code");
        c.setListField("Text");
        c.ArrayBinden(Feld());
        QCOMPARE(c.Rows(), 2);
        c.BindWertZeigen(20);
        QCOMPARE(c.Text(), QStringLiteral("Wert 2"));
        QCOMPARE(c.BoundText(), QVariant(20));
    }

    void comboNurListe()
    {
        auto* c = new TDBCombo;
        Fenster f(c);
        c->ColumnsAdd(0, {"Name", 2000, true, 0, ""});
        c->setArray({{"Meier"}, {"Müller"}});
        c->setLimitToList(true);
        QString neu;
        connect(c, &TDBCombo::Mismatch, this, [&](const QString& n, int* repo) { neu = n; *repo = 1; });
        c->setFocus();
        QTest::keyClicks(c->lineEdit(), "Schulz");
        f.anderes->setFocus();
        QTRY_COMPARE(neu, QStringLiteral("Schulz"));
        QCOMPARE(c->Text(), QString());
        QVERIFY(!c->BoundText().isValid());
        // Without limit-to-list the text stays, with no bound value.
        c->setLimitToList(false);
        c->setText("Neu");
        QVERIFY(c->Uebernehmen());
        QCOMPARE(c->Text(), QStringLiteral("Neu"));
        QCOMPARE(c->BindWert(), QVariant(QStringLiteral("Neu")));
    }

    void optionen()
    {
        auto* o = new SSDBOptSet;
        Fenster f(o);
        o->setButtonsCount(3);
        const QStringList titel = {"Aus", "Links", "Rechts"};
        for (int i = 0; i < 3; ++i) {
            o->setButtonCaption(i, titel[i]);
            o->setButtonValue(i, QString(QChar('A' + i)));
        }
        QCOMPARE(o->IndexSelected(), -1);
        QVERIFY(IstNull(o->Value()));
        // The focus lies on a button; the window asks for the option set.
        QCOMPARE(ElementTypName(ElementVon(o->Button(1))), QStringLiteral("SSDBOptSet"));
        o->BindWertZeigen("B");
        QCOMPARE(o->IndexSelected(), 1);
        QVERIFY(!o->DataChanged());
        QTest::mouseClick(o->Button(2), Qt::LeftButton);
        QCOMPARE(o->IndexSelected(), 2);
        QCOMPARE(o->BindWert(), QVariant(QStringLiteral("C")));
        QVERIFY(o->DataChanged());
        // A value no button has chooses none.
        o->setValue("X");
        QCOMPARE(o->IndexSelected(), -1);
        o->setButtonsCount(1);
        QCOMPARE(o->ButtonsCount(), 1);
        QCOMPARE(o->ButtonCaption(0), QStringLiteral("Aus"));
    }

    void checkBoxUndLabel()
    {
        auto* c = new Mh3dCheck;
        Fenster f(c);
        c->setCaption("Kleine Symbole verwenden");
        QSignalSpy klick(c, &Mh3dCheck::Click);
        QTest::mouseClick(c, Qt::LeftButton);
        QCOMPARE(c->Value(), 1);
        QTest::mouseClick(c, Qt::LeftButton);
        QCOMPARE(c->Value(), 0);
        QCOMPARE(klick.count(), 2);
        // Grey shows a Null field; the user's click makes it checked, never grey again.
        c->BindWertZeigen(NullWert());
        QCOMPARE(c->Value(), 2);
        QVERIFY(!c->DataChanged());
        QTest::mouseClick(c, Qt::LeftButton);
        QCOMPARE(c->Value(), 1);
        QCOMPARE(c->BindWert(), QVariant(true));
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Space);
        QCOMPARE(c->BindWert(), QVariant(false));
        c->BindWertZeigen(-1);
        QCOMPARE(c->Value(), 1);

        Mh3dLabel l;
        l.setCaption("1234,5");
        l.setFormatString("Currency");
        QCOMPARE(l.AnzeigeText(), QStringLiteral("1.234,50 €"));
        l.setFormatString(">");
        l.setCaption("meier");
        QCOMPARE(l.AnzeigeText(), QStringLiteral("MEIER"));
        l.setFormatString("Long Date");
        l.BindWertZeigen(QDate(2004, 3, 1));
        QCOMPARE(l.AnzeigeText(), QStringLiteral("Montag, 1. März 2004"));
        QVERIFY(!l.BindWert().isValid()); // a label writes nothing
    }

    void geometrieInTwips()
    {
        QWidget seite;
        auto* k = new Mh3dLabel(&seite);
        QVERIFY(ElementBewegen(k, 1234, 100, 4000, 300));
        QCOMPARE(ElementLinks(k), 1234.0);
        QCOMPARE(k->geometry(), QRect(82, 7, 267, 20));
        QVERIFY(ElementBewegen(k, 1235, 100, 4000, 300));
        QCOMPARE(ElementLinks(k), 1235.0);
        QVERIFY(!ElementBewegen(k, 0, 0, -1, 300));
        QCOMPARE(ElementBreite(k), 4000.0);
        // Moved by other means, the widget's pixels count.
        k->move(10, 10);
        QCOMPARE(ElementLinks(k), 150.0);
        ElementTagSetzen(k, "Name|Hilfe zum Namen");
        QCOMPARE(TagBeschriftung(ElementTag(k)), QStringLiteral("Name"));
        QCOMPARE(TagBeschriftung("Ohne Hilfe"), QStringLiteral("Ohne Hilfe"));
        QCOMPARE(ElementTypName(k), QStringLiteral("Mh3dLabel"));
        QCOMPARE(TasteAusText("^{F7}"), QKeyCombination(Qt::ControlModifier, Qt::Key_F7));
        QCOMPARE(TasteAusText("{F7}"), QKeyCombination(Qt::Key_F7));
        QCOMPARE(TasteAusText("%{DOWN}"), QKeyCombination(Qt::AltModifier, Qt::Key_Down));
        QCOMPARE(TasteAusText("").key(), Qt::Key_unknown);
    }
};

QTEST_MAIN(TstInputs)
#include "tst_inputs.moc"
