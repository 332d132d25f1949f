#pragma once
// Writing a PDF file so that a failure never costs the file that was there: the pages go into
// a temporary file in the target's folder, which takes the target's name only once it is
// complete and on the disk. A full disk, a folder that refuses writes or a cancel leave the
// old file as it was and no half-written one beside it.
#include <QPageLayout>
#include <QString>
#include <functional>

class QPdfWriter;

// `schreiben` paints the pages on the writer and answers false to give up (a cancel). False
// when the file was not written; `fehler` then holds a German sentence on why.
bool PdfDateiSchreiben(const QString& pfad, const QPageLayout& seite, const QString& titel,
                       const std::function<bool(QPdfWriter&)>& schreiben, QString* fehler = nullptr);
