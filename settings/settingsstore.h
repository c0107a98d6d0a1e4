#pragma once

// The program's persistent settings, as an ini-like view of the user's
// registry: the store is a key under HKEY_CURRENT_USER, a section is a key
// below it, an entry is a named string value. The store is opened for one
// sequence of reads or writes and closed again; every call goes to the backing
// registry at once, so nothing is cached between calls.
//
// Reads give their defaults when the store, the section or the value is
// missing; errors are ERegistryException and are not caught here.

#include <memory>
#include <optional>

#include <QString>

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
    bool ReadFlag(const QString &section, const QString &name, bool defaultValue);
    QString ReadText(const QString &section, const QString &name, const QString &defaultValue);
    void WriteFlag(const QString &section, const QString &name, bool value);
    void WriteText(const QString &section, const QString &name, const QString &value);
    void CloseSettings();

    // The number a stored flag text stands for ("0x1F" and "$1F" are hex,
    // " 12" and "-3" decimal), or nothing when the text is not a whole 32-bit
    // number.
    static std::optional<qint32> parseFlagNumber(const QString &text);

private:
    QString sectionKey(const QString &section) const;
    // The value's text, or nothing when the section or the value is missing.
    std::optional<QString> readValueText(const QString &section, const QString &name);

    std::unique_ptr<RegistryStore> m_registry;
    QString m_storeName;
    bool m_open = false;
};
