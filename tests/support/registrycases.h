#pragma once

// What the settings file's tests and the store's share: fixture files, raw
// bytes, the text a model writes and what a lookup found.

#include "core/registryfile.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace RegistryCases {

inline QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(KV_TEST_DATA "/settings/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

// A byte string that may hold zero bytes.
template <qsizetype N> QByteArray raw(const char (&bytes)[N])
{
    return QByteArray(bytes, N - 1);
}

// The text a model writes.
inline QByteArray textOf(const RegistryFile &file)
{
    QByteArray text;
    file.write([&](QByteArrayView piece) { text.append(piece); });
    return text;
}

// What a lookup found.
enum class Lookup
{
    Found,
    Unreadable,
    Missing,
};

inline Lookup lookupOf(const IoResult<RegistryValue> &result)
{
    if (result)
        return Lookup::Found;
    return result.error().kind == IoError::Kind::Unreadable ? Lookup::Unreadable : Lookup::Missing;
}

// The value a lookup found, or a value of no type for none.
inline RegistryValue valueOf(const IoResult<RegistryValue> &result)
{
    return result ? *result : RegistryValue{};
}

} // namespace RegistryCases
