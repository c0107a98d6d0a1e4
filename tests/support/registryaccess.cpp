#include "registryaccess.h"

#include <QFileInfo>

namespace RegistryAccess {

namespace {

// The file as it stands now, read as the settings read it: by a store of
// their own that loads it.
struct FreshRead
{
    explicit FreshRead(const RegistryStore &store)
        : fresh(QFileInfo(store.filePath()).path()), file(fresh.load())
    {
    }
    RegistryStore fresh;
    const RegistryFile *file;
};

} // namespace

bool createKey(RegistryStore &store, const QString &key)
{
    const QByteArray path = RegistryStore::keyPath(key);
    return store.update([&](RegistryFile &file) {
        if (file.keyExists(path))
            return RegistryStore::Edit::Unchanged;
        return file.createKey(path) ? RegistryStore::Edit::Changed : RegistryStore::Edit::Refused;
    });
}

bool keyExists(const RegistryStore &store, const QString &key)
{
    const FreshRead read(store);
    return !key.isEmpty() && read.file && read.file->keyExists(RegistryStore::keyPath(key));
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
    const FreshRead read(store);
    if (!read.file)
        return RegistryLookup::Missing;
    return read.file->lookup(RegistryStore::keyPath(key), name.toUtf8(), value);
}

} // namespace RegistryAccess
