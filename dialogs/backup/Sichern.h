#pragma once
// The backup entry: the main program hands the whole context of a backup or restore to
// Sichern::Daten, which opens the backup window modally and returns when it has closed.
#include <QFont>
#include <QString>

struct SichernArgumente {
    QString mAktuellesDatenlaufwerk;   // base folder of the files (with "/")
    QString mReportVerzeichnis;        // folder put in front of patterns without one
    bool mSichernFlag = true;          // true backup, false restore
    QString mKommentar;
    QString mHauptDatei;               // path of the current database
    QString mSicherungsMaske;          // "<folder>*.MDB|<folder>*.XLS|...;<folder>*.TSK;..."
    QFont mFnt;
    QString mIconDatei;
    int mAktuellerMandant = 0;
    QString mZipDateiname;             // base name of the archives
    QString mIniDatei;
    QString mIniAnwendung;             // application name; also looked up in the product table
    QString mIniAbschnitt;             // INI section of the backup options
    double mMDIHeight = 0, mMDIWidth = 0, mMDILeft = 0, mMDITop = 0;   // twips
    bool mModaleFensterPositionen = true;
    QString mHilfeDatei;
    int mHilfeContextId = 0;
};

// What the product table says of an application name.
struct SicherungsProdukt {
    QString code;          // four-letter prefix of client databases, or empty
    bool mandanten = true; // one database per client
};
SicherungsProdukt SicherungsProduktSuchen(const QString& anwendung);

// Which of the two backup windows the INI key "SicherungmitAnfügeOption" asks for.
enum class SicherungsFenster { ZipSicherung, ZipSicherungNeu };
SicherungsFenster SicherungsFensterWahl(const QString& iniDatei, const QString& abschnitt);

class Sichern {
public:
    // Opens the backup window for the arguments and returns when it has closed.
    // variableFontGroesse is handed on to the window.
    void Daten(const SichernArgumente& argumente, bool variableFontGroesse);
};

// The help file the library's windows open on F1 (the last one given to Sichern::Daten).
QString BrantorHilfedatei();
