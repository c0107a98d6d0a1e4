#pragma once

// The program's persistent settings, as an ini-like view of the user's
// registry: the store is a key under HKEY_CURRENT_USER, a section is a key
// below it, an entry is a named string value. The store is opened for one
// sequence of reads or writes and closed again. Opening reads and parses the
// backing file once; the reads and writes of that sequence use what it held.
// Every write goes to the file at once (changed and replaced under its lock;
// read anew first only when another program replaced it meanwhile), and later
// reads of the sequence see it. Writing the text a value already reads as
// changes nothing, so the value keeps the bytes it was stored with.
//
// Reads give their defaults when the store, the section or the value is
// missing; errors are ERegistryException and are not caught here. A backing
// file that cannot be read or parsed is left as it is; opening then writes one
// warning line to standard error that names the file (and the line at fault).

#include <memory>
#include <optional>

#include <QString>

#include "core/registryfile.h"
#include "core/settingstable.h"

class RegistryStore;

class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore(); // closes if still open
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // Opens the store of that name, creating it if needed. Never throws: a
    // store that cannot be opened makes the reads give their defaults and the
    // writes fail.
    void OpenSettings(const QString &storeName);
    // The program's own store and settings, as the settings table has them:
    // its section, value name and default; a flag read as a flag, a text as
    // a text.
    void OpenSettings() { OpenSettings(SettingsTable::Store); }
    bool ReadFlag(Setting setting);
    QString ReadText(Setting setting);
    void WriteFlag(Setting setting, bool value);
    void WriteText(Setting setting, const QString &value);

    bool ReadFlag(const QString &section, const QString &name, bool defaultValue);
    QString ReadText(const QString &section, const QString &name, const QString &defaultValue);
    void WriteFlag(const QString &section, const QString &name, bool value);
    void WriteText(const QString &section, const QString &name, const QString &value);
    void CloseSettings();

private:
    QByteArray sectionKey(const QString &section) const;
    // The value's text, or nothing when the section or the value is missing.
    std::optional<QString> readValueText(const QString &section, const QString &name);

    // The file as read at the opening and changed by this sequence's writes.
    std::unique_ptr<RegistryStore> m_registry;
    QString m_storeName;
    bool m_open = false;
};
