#pragma once
// Variant values as the program passes them around: Empty is an invalid QVariant, Null a
// QVariant holding nullptr; numbers, texts, dates and byte arrays as themselves.
// Header-only and QtCore-only, so the engine uses the same convention.
#include <QVariant>

inline QVariant NullWert() { return QVariant::fromValue(nullptr); }
inline bool IstNull(const QVariant& v) { return v.isValid() && v.typeId() == QMetaType::Nullptr; }
inline bool IstEmpty(const QVariant& v) { return !v.isValid(); }
