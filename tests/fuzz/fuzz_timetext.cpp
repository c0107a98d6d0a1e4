// The reminder time text on any text: the time field's assignment always
// gives ten characters with the separator in its two places; a text that
// converts to a time gives one within the day, whose long rendering converts
// back to the same time.

#include "core/exceptions.h"
#include "core/timefield.h"
#include "core/timetext.h"
#include "fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the separator; the rest is the text, as UTF-8.
    const QChar separator = data[0] % 2 ? QLatin1Char(':') : QLatin1Char('.');
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // The rules the time field applies when the program assigns a text.
    const QString display = TimeField::assignedDisplay(text, separator);
    FUZZ_CHECK(display.size() == 10);
    FUZZ_CHECK(display[2] == separator && display[5] == separator);
    FUZZ_CHECK(TimeField::yieldedText(display).size() == 10);

    LocaleTimeSettings settings;
    settings.timeSeparator = separator;
    try {
        const TimeOfDay time = ParseTimeOfDay(text, settings);
        FUZZ_CHECK(time.hours >= 0 && time.hours < 24);
        FUZZ_CHECK(time.minutes >= 0 && time.minutes < 60);
        FUZZ_CHECK(time.seconds >= 0 && time.seconds < 60);
        const TimeOfDay back = ParseTimeOfDay(FormatLongTime(time, settings), settings);
        FUZZ_CHECK(back == time);
        // The second a window hands the due index is the one the text names.
        FUZZ_CHECK(ParseTimeOfDay(text, settings).secondOfDay() == time.secondOfDay());
    } catch (const EConvertError &) {
        // Not a time: the error is the program's answer.
    }
    return 0;
}
