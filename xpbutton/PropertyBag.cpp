/*
 * Keeps pairs of key and value in a plain list. Lookups, writes and removals find their entry
 * through index, which ignores case; since a write replaces a match, a key has at most one entry.
 */
#include "PropertyBag.h"

PropertyBag::PropertyBag(std::initializer_list<QPair<QString, QVariant>> eintraege)
{
    for (const auto& e : eintraege)
        WriteProperty(e.first, e.second);
}

int PropertyBag::index(const QString& key) const
{
    for (int i = 0; i < m_eintraege.size(); ++i)
        if (m_eintraege[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value)
{
    const int i = index(key);
    // The first spelling stays: writing "tx" over "TX" changes the value but not the key.
    if (i >= 0)
        m_eintraege[i].second = value;
    else
        m_eintraege.append({key, value});
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    if (value == defaultValue) {
        // An older value has to go too, or a later read would return it instead of the default.
        remove(key);
        return;
    }
    WriteProperty(key, value);
}

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const int i = index(key);
    return i >= 0 ? m_eintraege[i].second : defaultValue;
}

bool PropertyBag::contains(const QString& key) const { return index(key) >= 0; }

void PropertyBag::remove(const QString& key)
{
    const int i = index(key);
    if (i >= 0)
        m_eintraege.removeAt(i);
}

QStringList PropertyBag::keys() const
{
    QStringList k;
    for (const auto& e : m_eintraege)
        k << e.first;
    return k;
}
