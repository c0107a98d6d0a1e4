#pragma once

// What the time text's tests and the time field's share: readable failure
// messages, settings made to order and put back after a test, the conversion's result as a value,
// and a generator that makes the same cases on every run.

#include "core/exceptions.h"
#include "core/localetimesettings.h"
#include "core/timetext.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <ostream>

#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const TimeOfDay &t, std::ostream *out)
{
    *out << t.hours << ':' << t.minutes << ':' << t.seconds << '.' << t.milliseconds;
}

namespace TimeTextCases {

inline const LocaleTimeSettings Plain; // ":", "am", "pm", h:mm:ss AMPM

inline LocaleTimeSettings withSeparator(QChar separator)
{
    LocaleTimeSettings s;
    s.timeSeparator = separator;
    return s;
}

inline LocaleTimeSettings ofLocale(const char *name)
{
    return LocaleTimeSettings::fromLocale(QLocale(QString::fromLatin1(name)));
}

inline TimeOfDay at(int h, int m, int s, int ms = 0)
{
    return TimeOfDay{h, m, s, ms};
}

// The conversion's result, or its error message.
inline std::optional<TimeOfDay> parsed(const QString &text, const LocaleTimeSettings &s,
                                       QString *error = nullptr)
{
    try {
        return ParseTimeOfDay(text, s);
    } catch (const EConvertError &e) {
        if (error)
            *error = e.message();
        return std::nullopt;
    }
}

// A small deterministic generator, so that generated cases are the same on
// every run.
class Lcg
{
public:
    explicit Lcg(std::uint32_t seed) : m_state(seed) {}
    std::uint32_t next(std::uint32_t bound)
    {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % bound;
    }

private:
    std::uint32_t m_state;
};

// Whether a reminder of this time text is due at `now`: a window hands the
// second of the day its text names to the due index, which fires it in the
// tick that holds that second. Throws the conversion error of the text.
inline bool isDueIn(const TimeOfDay &now, const QString &text, const LocaleTimeSettings &settings)
{
    return ParseTimeOfDay(text, settings).secondOfDay() == now.secondOfDay();
}

// Puts the settings in force back after a test.
class SettingsInForce : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = LocaleTimeSettings::current(); }
    void TearDown() override { LocaleTimeSettings::setCurrent(m_saved); }

private:
    LocaleTimeSettings m_saved;
};

} // namespace TimeTextCases
