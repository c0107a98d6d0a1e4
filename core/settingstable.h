#pragma once

// Every persisted setting in one table: where it is stored, in what form and
// what it reads as when it is missing. The start reads the four settings and
// the Options dialog writes them; both name a setting and take the rest from
// here, through the settings store.

#include <QLatin1String>

#include <array>
#include <cstddef>

// In the order the start reads them.
enum class Setting
{
    Splash,      // show the splash screen at start
    Seconds,     // show seconds in the clock
    BrowserName, // shown only in the Options dialog
    BrowserPath, // the program the Help command runs
};

struct SettingEntry
{
    enum class Type
    {
        Flag, // stored as the text "1" or "0"
        Text,
    };
    Setting setting;
    QLatin1String section;
    QLatin1String name;
    Type type;
    QLatin1String defaultValue; // in its stored form
};

namespace SettingsTable {

inline constexpr QLatin1String Store{"KVNE"};
inline constexpr QLatin1String Section{"KVNE"};

inline constexpr std::array<SettingEntry, 4> Entries{{
    {Setting::Splash, Section, QLatin1String("Splash"), SettingEntry::Type::Flag,
     QLatin1String("1")},
    {Setting::Seconds, Section, QLatin1String("TmeFmt"), SettingEntry::Type::Flag,
     QLatin1String("1")},
    {Setting::BrowserName, Section, QLatin1String("BName"), SettingEntry::Type::Text,
     QLatin1String("")},
    {Setting::BrowserPath, Section, QLatin1String("Browser"), SettingEntry::Type::Text,
     QLatin1String("")},
}};

// entry() indexes the table by the setting.
static_assert([] {
    for (std::size_t i = 0; i < Entries.size(); ++i) {
        if (Entries[i].setting != Setting(i))
            return false;
    }
    return true;
}());

constexpr const SettingEntry &entry(Setting setting)
{
    return Entries[std::size_t(setting)];
}

} // namespace SettingsTable
