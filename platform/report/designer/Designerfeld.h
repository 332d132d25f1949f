#pragma once
// A name the designer lists: a field or variable the report run defined, with its sample value
// and type as handed over (a date as its date number, a picture by its image).
#include <QImage>
#include <QList>
#include <QString>

namespace Report {

struct Designerfeld {
    QString name;
    QString wert;
    int typ = 0;
    QImage bild;
    bool variable = false;
};

// The sample value as the list shows it: a date number as a German date, "T" as "Wahr",
// a picture as "(Bild)".
QString MusterwertAnzeige(const Designerfeld& feld);

} // namespace Report
