#pragma once
// File writing that never leaves a half-written file, and the windows-1252 text files of the
// program (definition files, DATORA.INI).
#include <QByteArray>
#include <QString>
#include <functional>

// The step of a write that failed: the target could not be opened for writing (it is
// write-protected, a folder, the folder refuses new files), or the writing itself failed.
enum class Schreibschritt { Oeffnen, Schreiben };

// Writes the bytes to a temporary file beside the target and renames it over the target.
// Returns false (with a German reason in *fehler, and the failed step in *schritt) when
// anything fails; the target is then left as it was.
bool DateiAtomarSchreiben(const QString& pfad, const QByteArray& inhalt, QString* fehler = nullptr,
                          Schreibschritt* schritt = nullptr);

// Test seam: a hook that is asked before each atomic write; when it returns a non-empty
// reason, the write fails with that reason and nothing is changed on disk.
using SchreibFehlerHaken = std::function<QString(const QString& pfad)>;
void SchreibFehlerHakenSetzen(SchreibFehlerHaken haken);

// windows-1252 conversion.
QString AnsiZuText(const QByteArray& bytes);
QByteArray TextZuAnsi(const QString& text, bool* verlustfrei = nullptr);
// The windows-1252 code of one character (63 "?" when it has none), and back.
int AnsiCode(QChar zeichen);
QChar AnsiZeichen(int code);

// Reads a whole windows-1252 file; returns false when it cannot be read.
bool AnsiDateiLesen(const QString& pfad, QString* text);
// Writes a text as windows-1252, atomically. A character that windows-1252 cannot hold is
// refused (false, reason in *fehler), never replaced silently.
bool AnsiDateiSchreiben(const QString& pfad, const QString& text, QString* fehler = nullptr,
                        Schreibschritt* schritt = nullptr);
