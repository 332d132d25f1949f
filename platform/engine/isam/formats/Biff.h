#pragma once
// Our own writers of Excel files: BIFF3 and BIFF4 worksheet files (one record stream), BIFF5
// workbooks in a compound document, and a new sheet added to an existing BIFF5 workbook.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace isam::biff {

// One cell to write. Text is written in the workbook's code page (windows-1252).
struct CellValue {
    enum Kind : unsigned char { Blank, Number, Text, Boolean, Date, DateTime } kind = Blank;
    double number = 0;  // Number; Date/DateTime as the OLE day number
    QString text;
    bool boolean = false;
};

// A sheet: the first row holds the field names; rows are produced one at a time.
struct Sheet {
    QString name;
    int codePage = 1252;  // of the workbook; addSheet5 takes the workbook's own
    QStringList header;
    // Called with the row index from 0; false when there are no more rows.
    std::function<bool(int row, QList<CellValue>& cells)> nextRow;
};

// The codec name (QStringEncoder) of a Windows code page number as a CODEPAGE record gives it.
QByteArray codecName(int codePage);

// Limits of the BIFF versions written here.
inline constexpr int kMaxRows = 16384;   // BIFF3 to BIFF5, field-name row included
inline constexpr int kMaxColumns = 256;
inline constexpr int kMaxText = 255;     // characters of a text cell

// The record stream of a worksheet file: version 3 or 4.
QByteArray worksheetFile(int version, const Sheet& sheet);
// A new BIFF5 workbook (compound document with its "Book" stream) with the given sheets.
QByteArray workbook5(const QList<Sheet>& sheets);
// The workbook `existing` (the bytes of a BIFF5 compound document) with `sheet` added after its
// sheets. The other sheets' records are kept as they are (only the stream positions in their
// INDEX records move with them), and so are the document's other streams. Throws DaoError
// (3274 when the file is no BIFF5 workbook, 3049 when it is damaged).
QByteArray addSheet5(const QByteArray& existing, const Sheet& sheet);

// ---- the compound document (OLE2 structured storage), read and written ----
struct CompoundEntry {
    QString name;
    int type = 0;        // 1 storage, 2 stream, 5 root
    quint32 left = 0xffffffff, right = 0xffffffff, child = 0xffffffff;
    QByteArray clsid = QByteArray(16, '\0');
    quint32 stateBits = 0;
    QByteArray times = QByteArray(16, '\0');
    QByteArray data;     // a stream's content
};
// Reads every entry with the content of its stream. Throws DaoError 3049 when the document is damaged.
QList<CompoundEntry> readCompound(const QByteArray& file);
// Writes a compound document of 512-byte sectors; the tree links of the entries are kept.
QByteArray writeCompound(const QList<CompoundEntry>& entries);
// The content of the stream named `name` (case-insensitive), or a null array.
QByteArray streamOf(const QList<CompoundEntry>& entries, const QString& name);

} // namespace isam::biff
