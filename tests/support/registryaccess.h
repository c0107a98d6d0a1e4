#pragma once

// Direct access to a registry store for tests that set up or inspect what is
// stored, through the store's own read and locked update (the paths the
// settings store takes). Keys are paths below the user's root, as "KVNE\\KVNE".

#include "io/registrystore.h"

#include <QString>

namespace RegistryAccess {

// Creates the key and any missing key above it; succeeds when it exists
// afterwards.
IoResult<void> createKey(RegistryStore &store, const QString &key);
bool keyExists(const RegistryStore &store, const QString &key);
// Sets a value of an existing key; fails when the key does not exist or the
// file cannot be written.
IoResult<void> setValue(RegistryStore &store, const QString &key, const QString &name,
                        const RegistryValue &value);
// Missing also when the file cannot be taken.
IoResult<RegistryValue> queryValue(const RegistryStore &store, const QString &key,
                                   const QString &name);

} // namespace RegistryAccess
