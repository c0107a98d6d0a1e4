/*
 * Edits a registry store through its own update, and inspects it through a second store opened on
 * the same folder. An edit runs as a callback that returns an error or says whether it changed the
 * file. Each query loads the file anew, so it does not rely on what the passed store has already
 * loaded.
 */
#include "registryaccess.h"

#include <QFileInfo>

namespace RegistryAccess {

namespace {

// The file as it stands now, read as the settings read it: by a store of
// their own that loads it.
struct FreshRead
{
    // The store is built from a folder, so the file name is cut off: "a/b.reg" gives "a".
    explicit FreshRead(const RegistryStore &store) : fresh(QFileInfo(store.filePath()).path())
    {
        const IoResult<const RegistryFile *> loaded = fresh.load();
        file = loaded ? *loaded : nullptr;
    }
    RegistryStore fresh;
    const RegistryFile *file = nullptr;
};

} // namespace

IoResult<void> createKey(RegistryStore &store, const QString &key)
{
    const QByteArray path = RegistryStore::keyPath(key);
    return store.update([&](RegistryFile &file) -> IoResult<RegistryStore::Edit> {
        if (file.keyExists(path))
            return RegistryStore::Edit::Unchanged;
        if (IoResult<void> created = file.createKey(path); !created)
            return created.error();
        return RegistryStore::Edit::Changed;
    });
}

bool keyExists(const RegistryStore &store, const QString &key)
{
    const FreshRead read(store);
    // An empty key counts as absent, and so does any key when the load failed.
    return !key.isEmpty() && read.file && read.file->keyExists(RegistryStore::keyPath(key));
}

IoResult<void> setValue(RegistryStore &store, const QString &key, const QString &name,
                        const RegistryValue &value)
{
    return store.update([&](RegistryFile &file) -> IoResult<RegistryStore::Edit> {
        if (IoResult<void> set = file.setValue(RegistryStore::keyPath(key), name.toUtf8(), value);
            !set)
            return set.error();
        return RegistryStore::Edit::Changed;
    });
}

IoResult<RegistryValue> queryValue(const RegistryStore &store, const QString &key,
                                   const QString &name)
{
    const FreshRead read(store);
    // The load's own error is dropped: whatever its kind, the caller gets Missing.
    if (!read.file)
        return IoError(IoError::Kind::Missing);
    return read.file->lookup(RegistryStore::keyPath(key), name.toUtf8());
}

} // namespace RegistryAccess
