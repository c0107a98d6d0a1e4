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
// load() reads and parses the file once and keeps the model; a caller reads
// that model for one sequence of reads and writes. A change takes
// "registry.reg.lock" in the same folder (Qt's lock file), changes the kept
// model, or the file read anew when another program has replaced it since, and
// replaces the file as a text file does (a temporary file, flushed to disk and
// renamed over it), all under the lock: two programs saving at once lose no
// value, a reader sees the old file or the new one, never half of one, and a
// sequence of changes parses the file once. What the change did not touch is
// written back as it was, byte for byte. The lock is waited for a few
// seconds at most, without a thread; a change that does not get it fails, so
// a copy that hangs while it holds the lock cannot hang this one. A lock path
// that is not a plain small file (a pipe, a link, a device) is refused as a
// lock that cannot be had, and left as it is.
//
// Only a regular file is read: a pipe, a device or a folder in its place
// counts as a file that cannot be read, and is never opened in a way that
// could wait; nor is one larger than RegistryFile::MaxFileBytes, and no change
// that would make the file larger is written. A file that cannot be read or
// parsed is never written: the whole store then behaves as if it could not be
// opened (no key exists, no change succeeds), so a damaged file waits for its
// owner instead of being replaced.

#include "core/registryfile.h"

#include <functional>
#include <optional>

#include <sys/stat.h>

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

    // Reads the registry as the file holds it now (empty when there is no
    // file) and keeps the model for the changes and reads that follow. Why
    // it cannot be taken: Unreadable (not a regular file, or reading it
    // failed), TooLarge (larger than RegistryFile::MaxFileBytes) or Damaged
    // (not the export text; its line and text say where). The model is never
    // null.
    IoResult<const RegistryFile *> load();
    // The model kept by load() and the changes since; nullptr when none is
    // kept (nothing loaded, or the last change failed half way).
    const RegistryFile *model() const { return m_model ? &*m_model : nullptr; }

    // What a change did to the model it was given; a change that cannot be
    // made gives its error instead, and nothing is written.
    enum class Edit
    {
        Unchanged, // nothing to write
        Changed,   // write the model back
    };
    // Under the lock: applies the change to the file as it now stands (the
    // kept model while the file is the one it was read from or written as)
    // and writes the model back if it changed; the model is then kept as it
    // now stands. Refused when the folder or the lock cannot be had, the
    // file's own error when it cannot be taken, the change's when it refuses,
    // the write's when the file cannot be replaced.
    IoResult<void> update(const std::function<IoResult<Edit>(RegistryFile &)> &change);

private:
    // What tells one version of the file from another on disk.
    struct Version
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        timespec modified{};
        timespec changed{};
        bool operator==(const Version &other) const;
    };
    static Version versionOf(const struct stat &info);
    std::optional<Version> currentVersion() const;
    // The file as it stands now, with the version it was read as.
    struct Read
    {
        RegistryFile file;
        Version version;
    };
    IoResult<Read> readVersion() const;
    IoResult<void> save(const RegistryFile &file) const;

    QString m_folder;
    std::optional<RegistryFile> m_model;
    std::optional<Version> m_modelVersion; // the file the model stands for
};
