#pragma once

// Where each setting lives in the store: one store and one section, both
// "KVNE", and a value name per setting. The start reads them, the Options
// dialog writes them; both spell them from here.

#include <QLatin1String>

namespace SettingsNames {

inline constexpr QLatin1String Store{"KVNE"};
inline constexpr QLatin1String Section{"KVNE"};

inline constexpr QLatin1String Splash{"Splash"};  // flag: splash screen at start
inline constexpr QLatin1String Seconds{"TmeFmt"}; // flag: seconds in the clock
inline constexpr QLatin1String BrowserPath{"Browser"};
inline constexpr QLatin1String BrowserName{"BName"};

} // namespace SettingsNames
