#include "structure/StrukturDruck.h"

#include "Meldungen.h"

namespace {
void nochNichtVorhanden()
{
    MsgBox(QStringLiteral("Der Ausdruck der Datenbankstruktur ist in dieser Version noch nicht verf\u00fcgbar.\r\r"
                          "Die Druckvorschau wird mit dem Druck- und Reportteil nachgeliefert."),
           vbOKOnly | vbInformation);
}
} // namespace

StrukturDruck& StrukturDruckDienst()
{
    static StrukturDruck dienst{nochNichtVorhanden, [](const QString&, bool) { nochNichtVorhanden(); }};
    return dienst;
}
