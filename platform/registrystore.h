#pragma once

// The current user's registry (HKEY_CURRENT_USER), as the settings see it:
// keys named by backslash paths below the user's root, holding typed values.
// A Windows build would put the real registry behind this interface.
//
// On Linux the registry is one text file per user in the registry export
// format (see registryfile.h):
//
//   $KELVANE_SETTINGS_DIR/registry.reg          when that variable is set
//   $XDG_CONFIG_HOME/kelvane/registry.reg       otherwise
//   ~/.config/kelvane/registry.reg              when neither is set
//
// Every call reads the file afresh, so nothing goes stale while another
// process writes. A change locks "registry.reg.lock" in the same folder,
// reads the file, changes the model and replaces the file through
// "registry.reg.new" (write, flush to disk, rename, flush the folder), all
// under the lock: two programs saving at once lose no value, and a reader sees
// the old file or the new one, never half of one. Keys and values this program
// does not know are written back with the rest.
//
// A file that cannot be read or parsed is never written: the whole store then
// behaves as if it could not be opened (no key exists, no change succeeds), so
// a damaged file waits for its owner instead of being replaced.

#include "registryfile.h"

#include <QString>

class RegistryStore
{
public:
    // The current user's store in the folder named above.
    RegistryStore();
    // A store in the given folder (created when first written).
    explicit RegistryStore(QString folder);

    static QString defaultFolder();
    QString folder() const { return m_folder; }
    QString filePath() const;

    // Creates the key and any missing key above it; true when it exists
    // afterwards. Writes nothing when it exists already.
    bool createKey(const QString &key);
    bool keyExists(const QString &key) const;

    RegistryLookup queryValue(const QString &key, const QString &name, RegistryValue *value) const;
    // Sets a value of an existing key; false when the key does not exist or
    // the file cannot be written.
    bool setValue(const QString &key, const QString &name, const RegistryValue &value);

private:
    std::optional<RegistryFile> load() const;
    template <class Change> bool change(Change &&change);
    bool save(const RegistryFile &file) const;

    QString m_folder;
};
