#pragma once
// How the backup tests click: where a user clicks, an option on its circle, a button in its middle.
#include <QRadioButton>
#include <QTest>

inline void maus(QWidget* w)
{
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    if (qobject_cast<QRadioButton*>(w))
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    else
        QTest::mouseClick(w, Qt::LeftButton);
}
