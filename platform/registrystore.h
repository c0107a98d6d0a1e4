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
// read() takes the file as it is now, read and parsed once; a caller keeps
// that model for one sequence of reads. A change locks "registry.reg.lock" in
// the same folder, reads the file, changes the model and replaces the file as
// a text file does (a temporary file, flushed to disk and renamed over it),
// all under the lock: two programs saving at once lose no value, and a reader
// sees the old file or the new one, never half of one. Keys and values this
// program does not know are written back with the rest. The lock is waited for
// a few seconds at most; a change that does not get it fails.
//
// Only a regular file is read: a pipe, a device or a folder in its place
// counts as a file that cannot be read, and is never opened in a way that
// could wait. A file that cannot be read or parsed is never written: the whole
// store then behaves as if it could not be opened (no key exists, no change
// succeeds), so a damaged file waits for its owner instead of being replaced.

#include "registryfile.h"

#include <chrono>
#include <functional>

#include <QString>

class RegistryStore
{
public:
    // The current user's store in the folder named above.
    RegistryStore();
    // A store in the given folder (created when first written).
    explicit RegistryStore(QString folder);

    static QString defaultFolder();
    // A key's full path in the model, from its path below the user's root.
    static QByteArray keyPath(const QString &key);
    QString filePath() const;

    // Why the file could not be taken.
    struct Problem
    {
        enum class Kind
        {
            None,
            Unreadable, // not a regular file, or reading it failed
            Unparsable, // not the export text; `error` says where
        };
        Kind kind = Kind::None;
        RegistryFile::ParseError error;
    };

    // The registry as the file holds it now (empty when there is no file), or
    // nothing when the file cannot be read or parsed. What the caller is
    // about to look up is noted as the file is parsed.
    std::optional<RegistryFile> read(Problem *problem = nullptr,
                                     const RegistryFile::Interest &interest = {}) const;

    // What a change did to the model it was given.
    enum class Edit
    {
        Unchanged, // nothing to write
        Changed,   // write the model back
        Refused,   // the change cannot be made; nothing is written
    };
    // Under the lock: reads the file, applies the change and writes the model
    // back if it changed. True when that all succeeded; the model as it now
    // stands goes to *result.
    bool update(const std::function<Edit(RegistryFile &)> &change, RegistryFile *result = nullptr);

    // How long a change waits for another program's change to end: tests
    // shorten it; a zero or negative value goes back to the normal wait.
    static void setLockPatience(std::chrono::milliseconds patience);

private:
    bool save(const RegistryFile &file) const;

    QString m_folder;
};
