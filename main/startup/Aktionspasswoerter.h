#pragma once
// Passwords that guard single actions (file commands, structure generator, import, export,
// global change, options, backup, restore): 20 slots of 5 characters in gAktionsPasswoerter,
// kept scrambled in the settings.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// The scramble key: five lowercase letters, read from the setting "AktionPasswortSchluessel"
// of section "Settings"; any other value there gives the standard key.
QString AktionPasswortSchluessel();
// Scrambles or descrambles (the routine is its own inverse).
QString AktionPasswortVerschluesseln(const QString& text);

bool AktionPasswortPruefen(int slot);
void AktionPasswortKodieren(int slot, const QString& text);
// Every slot set to "no password" (five scrambled blanks).
void AktionPasswoerterLeeren();

// The password prompt.
class passwort : public QDialog {
    Q_OBJECT
public:
    explicit passwort(QWidget* parent = nullptr);
    void psw(const QString& erwartet) { m_erwartet = erwartet; }
    // Whether the entry matched; shows the message on a mismatch.
    bool ok();
    // Shows the prompt modally (or lets the answer script type the entry).
    void zeigen();

    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;

private:
    void Text1_Changed(const QString& text);
    QString m_erwartet;
    int m_vorherigeLaenge = 0;
};
