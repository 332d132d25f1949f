#pragma once
// Reading a frame table's rows the way the format tests compare them.
#include "Formate.h"

#include <QList>

namespace isam {

inline QList<Cell> readRow(Table& t, qint64 id) {
    QList<Cell> r;
    for (int c = 0; c < t.fields().size(); ++c) {
        Cell v;
        t.read(id, c, v);
        r.append(v);
    }
    return r;
}

inline QList<QList<Cell>> readAll(Table& t) {
    QList<QList<Cell>> rows;
    for (qint64 id = t.nextRow(0); id; id = t.nextRow(id)) rows.append(readRow(t, id));
    return rows;
}

} // namespace isam
