#include "settings/settingsstore.h"

#include <QDebug>

#include "core/ansitext.h"
#include "core/exceptions.h"
#include "core/flagnumber.h"
#include "core/warningtext.h"
#include "io/registrystore.h"

namespace {

// How much of a line of the file the warning shows.
constexpr qsizetype LineShown = 60;

void warnNotRead(const QString &path, const IoError &problem)
{
    QString why;
    switch (problem.kind) {
    case IoError::Kind::Damaged:
        why = QStringLiteral("line %1 cannot be read: \"%2\"")
                  .arg(problem.line)
                  .arg(WarningText::printable(problem.text, LineShown));
        break;
    case IoError::Kind::TooLarge:
        why = QStringLiteral("it is larger than the %1 MiB a settings file may hold")
                  .arg(RegistryFile::MaxFileBytes / (1024 * 1024));
        break;
    default:
        why = QStringLiteral("it is not a file that can be read");
        break;
    }
    qWarning().noquote() << QStringLiteral("Kelvane: settings file %1: %2; the defaults are "
                                           "used and the file is left as it is")
                                .arg(WarningText::printable(path), why);
}

// Whether the value is already a text that reads as the given one. Its bytes
// are then kept as they are: a text the user left alone (one in Windows-1252,
// say, or an expandable one) is not turned into another by a save.
bool holdsText(const RegistryFile &file, const QByteArray &key, const QString &name,
               const QString &text)
{
    const IoResult<RegistryValue> stored = file.lookup(key, name.toUtf8());
    return stored &&
           (stored->type == RegistryType::String || stored->type == RegistryType::ExpandString) &&
           !stored->data.isEmpty() && stored->data.indexOf('\0') == stored->data.size() - 1 &&
           AnsiText::decode(stored->data.chopped(1)) == text;
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    CloseSettings();
}

void SettingsStore::OpenSettings(const QString &storeName)
{
    CloseSettings();
    m_registry = std::make_unique<RegistryStore>();
    m_storeName = storeName;
    const IoResult<const RegistryFile *> file = m_registry->load();
    if (!file) {
        warnNotRead(m_registry->filePath(), file.error());
        return;
    }
    const QByteArray storeKey = RegistryStore::keyPath(storeName);
    if (!(*file)->keyExists(storeKey)) {
        // A first start: the store's key is made under the lock, and the file
        // as then written is what this sequence reads.
        const IoResult<void> made =
            m_registry->update([&](RegistryFile &current) -> IoResult<RegistryStore::Edit> {
                if (current.keyExists(storeKey))
                    return RegistryStore::Edit::Unchanged;
                if (IoResult<void> created = current.createKey(storeKey); !created)
                    return created.error();
                return RegistryStore::Edit::Changed;
            });
        if (!made)
            return;
    }
    m_open = true;
}

bool SettingsStore::ReadFlag(const QString &section, const QString &name, bool defaultValue)
{
    const std::optional<QString> text = readValueText(section, name);
    if (!text)
        return defaultValue;
    const std::optional<qint32> number = FlagNumber::parse(*text);
    return number ? *number != 0 : defaultValue;
}

QString SettingsStore::ReadText(const QString &section, const QString &name,
                                const QString &defaultValue)
{
    return readValueText(section, name).value_or(defaultValue);
}

void SettingsStore::WriteFlag(const QString &section, const QString &name, bool value)
{
    WriteText(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsStore::WriteText(const QString &section, const QString &name, const QString &value)
{
    const QByteArray key = sectionKey(section);
    // Stored with its terminating zero, as the registry stores every string.
    QByteArray data = value.toUtf8();
    data.append('\0');
    // The section is created first, then the value set: one write of the
    // file under its lock.
    bool reached = false;
    bool keyExisted = false;
    bool valueSet = false;
    const bool saved =
        m_open && m_registry->update([&](RegistryFile &file) -> IoResult<RegistryStore::Edit> {
            reached = true;
            keyExisted = file.keyExists(key);
            if (keyExisted && holdsText(file, key, name, value)) {
                valueSet = true;
                return RegistryStore::Edit::Unchanged;
            }
            if (IoResult<void> created = keyExisted ? IoResult<void>() : file.createKey(key);
                !created)
                return created.error();
            valueSet =
                bool(file.setValue(key, name.toUtf8(), RegistryValue{RegistryType::String, data}));
            return RegistryStore::Edit::Changed;
        });
    if (!reached || (!saved && !keyExisted))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(section));
    if (!saved || !valueSet)
        throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

bool SettingsStore::ReadFlag(Setting setting)
{
    const SettingEntry &entry = SettingsTable::entry(setting);
    Q_ASSERT(entry.type == SettingEntry::Type::Flag);
    return ReadFlag(entry.section, entry.name,
                    FlagNumber::parse(entry.defaultValue).value_or(0) != 0);
}

QString SettingsStore::ReadText(Setting setting)
{
    const SettingEntry &entry = SettingsTable::entry(setting);
    Q_ASSERT(entry.type == SettingEntry::Type::Text);
    return ReadText(entry.section, entry.name, entry.defaultValue);
}

void SettingsStore::WriteFlag(Setting setting, bool value)
{
    const SettingEntry &entry = SettingsTable::entry(setting);
    Q_ASSERT(entry.type == SettingEntry::Type::Flag);
    WriteFlag(entry.section, entry.name, value);
}

void SettingsStore::WriteText(Setting setting, const QString &value)
{
    const SettingEntry &entry = SettingsTable::entry(setting);
    Q_ASSERT(entry.type == SettingEntry::Type::Text);
    WriteText(entry.section, entry.name, value);
}

void SettingsStore::CloseSettings()
{
    // Drops the loaded model as well, so the next OpenSettings loads the file anew.
    m_registry.reset();
    m_open = false;
}

QByteArray SettingsStore::sectionKey(const QString &section) const
{
    // An empty section means the store's own key; otherwise store A and section B give the path
    // A\B.
    return RegistryStore::keyPath(section.isEmpty() ? m_storeName
                                                    : m_storeName + QLatin1Char('\\') + section);
}

// Reads a value the way the registry's ini view does: an existing value wins
// over the default even when empty, and only string values can be read.
std::optional<QString> SettingsStore::readValueText(const QString &section, const QString &name)
{
    const QByteArray key = sectionKey(section);
    if (!m_open)
        return std::nullopt;
    // After a write that failed half way the file is read anew.
    const RegistryFile *file = m_registry->model();
    if (!file) {
        const IoResult<const RegistryFile *> loaded = m_registry->load();
        if (!loaded)
            return std::nullopt;
        file = *loaded;
    }
    if (!file->keyExists(key))
        return std::nullopt;
    const IoResult<RegistryValue> found = file->lookup(key, name.toUtf8());
    if (!found) {
        if (found.error().kind == IoError::Kind::Missing)
            return std::nullopt;
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    }
    const RegistryValue &value = *found;
    if (value.data.isEmpty())
        return QString();
    if (value.type != RegistryType::String && value.type != RegistryType::ExpandString)
        throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
    // Up to the first zero: data stored with or without its terminator reads the same.
    const qsizetype zero = value.data.indexOf('\0');
    return AnsiText::decode(zero < 0 ? value.data : value.data.left(zero));
}
