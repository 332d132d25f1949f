#pragma once
// The content of an OLE field of a mask: an embedded file. The field holds a small header (the
// tag "DTRAOBJ" with a version byte, the original file name, the MIME type, the length of the
// file) followed by the file's bytes. Fields written elsewhere (an OLE object of the old
// program, any other binary) are no embedded file of ours: they are recognised as foreign and
// left as they are.
//
// Layout, all numbers little-endian:
//   8 bytes   "DTRAOBJ" and the version 0x01
//   2 bytes   length of the name in UTF-8, then the name
//   2 bytes   length of the MIME type, then the type (ASCII)
//   4 bytes   length of the file, then the file's bytes (nothing may follow)
#include <QByteArray>
#include <QString>

#include <optional>

struct EingebettetesObjekt {
    QString Dateiname;  // the file's name without folders
    QString MimeTyp;
    QByteArray Inhalt;
};

enum class Objektart {
    Leer,         // Null or no bytes: the field holds no object
    Eingebettet,  // an embedded file with our header
    Fremd,        // bytes that are not ours: shown as not displayable, kept unchanged
};

// The largest file that goes into a field (the database's limit for one value, with room for
// the header).
constexpr qint64 kObjektHoechstgroesse = 900LL * 1024 * 1024;

Objektart ObjektartVon(const QByteArray& feld);
// The embedded file of a field; nothing when the bytes are empty or not ours.
std::optional<EingebettetesObjekt> ObjektLesen(const QByteArray& feld);
// The field's bytes for a file. The name is cut to its last path part (see SichererDateiname).
QByteArray ObjektSchreiben(const EingebettetesObjekt& objekt);

// A name that is safe as a file name in a folder of our own: the last part after "/" or "\",
// without control characters, never "." or ".." or empty ("Objekt" then), at most 200 bytes
// in UTF-8 (the extension kept).
QString SichererDateiname(const QString& name);

// The MIME type of a file by its name and its first bytes.
QString MimeTypVon(const QString& dateiname, const QByteArray& inhalt);

// Whether a file is a program or a script that the desktop would run instead of opening it
// in a program: by its content, by its name, and, when it is marked executable on disk, any
// content that is no known document. Such files are neither embedded nor opened.
bool IstAusfuehrbar(const QString& dateiname, const QByteArray& inhalt, bool alsAusfuehrbarMarkiert);
