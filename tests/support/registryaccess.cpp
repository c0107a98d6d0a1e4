/*
 * Wraps single registry operations in the store's read() or update(), turning keys into store
 * paths and names into UTF-8.
 */
#include "registryaccess.h"

namespace RegistryAccess {

bool createKey(RegistryStore &store, const QString &key)
{
    const QByteArray path = RegistryStore::keyPath(key);
    return store.update([&](RegistryFile &file) {
        // An existing key is reported as Unchanged, not as Refused, so creating it twice is no
        // error.
        if (file.keyExists(path))
            return RegistryStore::Edit::Unchanged;
        return file.createKey(path) ? RegistryStore::Edit::Changed : RegistryStore::Edit::Refused;
    });
}

bool keyExists(const RegistryStore &store, const QString &key)
{
    const auto file = store.read();
    // An empty key counts as missing, and so does any key when the store cannot be read.
    return !key.isEmpty() && file && file->keyExists(RegistryStore::keyPath(key));
}

bool setValue(RegistryStore &store, const QString &key, const QString &name,
              const RegistryValue &value)
{
    return store.update([&](RegistryFile &file) {
        return file.setValue(RegistryStore::keyPath(key), name.toUtf8(), value)
                   ? RegistryStore::Edit::Changed
                   : RegistryStore::Edit::Refused;
    });
}

RegistryLookup queryValue(const RegistryStore &store, const QString &key, const QString &name,
                          RegistryValue *value)
{
    const auto file = store.read();
    // An unreadable store looks the same as a missing value, and value is left untouched.
    if (!file)
        return RegistryLookup::Missing;
    return file->lookup(RegistryStore::keyPath(key), name.toUtf8(), value);
}

} // namespace RegistryAccess
