#pragma once
// The saved properties of a control: keys with their values in the order they were written,
// matched without regard to case as the host matched them. Windows declare their buttons as
// such a bag, and a control writes itself into one and reads itself back.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class PropertyBag {
public:
    PropertyBag() = default;
    // A bag from pairs of key and value, as a window declares a button.
    PropertyBag(std::initializer_list<QPair<QString, QVariant>> eintraege);

    // Stores the value; a key already present keeps its place and takes the new value.
    void WriteProperty(const QString& key, const QVariant& value);
    // Stores the value unless it equals the default (the default is then not kept in the bag).
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue);
    // The stored value, or the default when the key is missing.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = QVariant()) const;

    bool contains(const QString& key) const;
    void remove(const QString& key);
    // The keys in the order they were written.
    QStringList keys() const;
    int count() const { return int(m_eintraege.size()); }
    bool isEmpty() const { return m_eintraege.isEmpty(); }

private:
    int index(const QString& key) const;
    QList<QPair<QString, QVariant>> m_eintraege;
};
