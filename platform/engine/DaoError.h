#pragma once
// An engine error: Jet's error number and a German description written for this program.
// Every engine call that fails throws one; the engine also records it in DBEngine.Errors.
#include <QString>
#include <exception>

struct DaoError : std::exception {
    DaoError(int nummer, QString beschreibung, QString quelle = QStringLiteral("DAO"))
        : Number(nummer), Description(std::move(beschreibung)), Source(std::move(quelle)), m_utf8(Description.toUtf8()) {}
    const char* what() const noexcept override { return m_utf8.constData(); }

    int Number;
    QString Description;
    QString Source;
    // Where in the SQL text the translator found the fault (0-based); -1 when it is not known.
    int Position = -1;

private:
    QByteArray m_utf8;
};
