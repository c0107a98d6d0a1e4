#include "time/localetimesettings.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <QPointer>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The letters that stand for a field in a locale's time format; every other
// character, and anything in single quotes, is literal text.
bool isFieldLetter(QChar c)
{
    switch (c.unicode()) {
    case 'h':
    case 'H':
    case 'm':
    case 's':
    case 'z':
    case 'a':
    case 'A':
    case 't':
        return true;
    default:
        return false;
    }
}

// What the settings need from a locale's long time format: the hour field,
// the literal text that follows it, and whether an AM/PM field is present.
struct TimeFormatShape
{
    QChar hourLetter;
    qsizetype hourWidth = 0;
    QString afterHour;
    bool hasAmPm = false;
};

TimeFormatShape shapeOf(const QString &format)
{
    TimeFormatShape shape;
    bool inQuote = false;
    bool collecting = false; // between the hour field and the next field
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const bool doubled = i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'');
            if (doubled) {
                if (collecting)
                    shape.afterHour += c;
                ++i;
            } else {
                inQuote = !inQuote;
            }
            continue;
        }
        if (inQuote || !isFieldLetter(c)) {
            if (collecting)
                shape.afterHour += c;
            continue;
        }
        collecting = false;
        qsizetype width = 1;
        while (i + width < format.size() && format.at(i + width) == c)
            ++width;
        if (c == QLatin1Char('a') || c == QLatin1Char('A')) {
            shape.hasAmPm = true;
            // "AP" and "ap" are one field.
            if (i + 1 < format.size() && format.at(i + 1).toLower() == QLatin1Char('p'))
                width = 2;
        } else if ((c == QLatin1Char('h') || c == QLatin1Char('H')) && shape.hourWidth == 0) {
            shape.hourLetter = c;
            shape.hourWidth = width;
            collecting = true;
        }
        i += width - 1;
    }
    return shape;
}

std::optional<LocaleTimeSettings> inForce;

struct ChangeListener
{
    QPointer<QObject> context;
    std::function<void()> callback;
};

std::vector<ChangeListener> listeners;

// Lives as a child of the watcher's context; Qt removes the filter when it dies.
class LocaleChangeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Widgets get the same event type when their own locale is set; only
        // the application's one means the system changed.
        if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance())
            LocaleTimeSettings::setCurrent(LocaleTimeSettings::fromLocale(QLocale::system()));
        return false;
    }
};

} // namespace

LocaleTimeSettings LocaleTimeSettings::fromLocale(const QLocale &locale)
{
    LocaleTimeSettings settings;
    settings.amDesignator = locale.amText();
    settings.pmDesignator = locale.pmText();

    const TimeFormatShape shape = shapeOf(locale.timeFormat(QLocale::LongFormat));
    if (shape.hourWidth == 0)
        return settings;
    settings.hourLeadingZero = shape.hourWidth >= 2;
    // "H" keeps a 24-hour clock even beside an AM/PM field.
    settings.twelveHour = shape.hourLetter == QLatin1Char('h') && shape.hasAmPm;
    // A blank cannot separate: the time conversion skips blanks before it
    // looks for a separator. "22 h 05" separates with the "h".
    for (const QChar c : shape.afterHour) {
        if (!c.isSpace()) {
            settings.timeSeparator = c;
            break;
        }
    }
    return settings;
}

const LocaleTimeSettings &LocaleTimeSettings::current()
{
    if (!inForce)
        inForce = fromLocale(QLocale::system());
    return *inForce;
}

void LocaleTimeSettings::setCurrent(const LocaleTimeSettings &settings)
{
    inForce = settings;
    std::erase_if(listeners, [](const ChangeListener &l) { return l.context.isNull(); });
    // A callback may add listeners: call a copy.
    const std::vector<ChangeListener> snapshot = listeners;
    for (const ChangeListener &listener : snapshot) {
        if (listener.context)
            listener.callback();
    }
}

void LocaleTimeSettings::watchSystemChanges(QObject *context)
{
    QCoreApplication::instance()->installEventFilter(new LocaleChangeFilter(context));
}

void LocaleTimeSettings::onChange(QObject *context, std::function<void()> callback)
{
    // Gone listeners are swept once the list has doubled since the last
    // sweep: a new window costs the same however many windows there are.
    static std::size_t sweepAt = 64;
    if (listeners.size() >= sweepAt) {
        std::erase_if(listeners, [](const ChangeListener &l) { return l.context.isNull(); });
        sweepAt = std::max<std::size_t>(64, 2 * listeners.size());
    }
    listeners.push_back(ChangeListener{context, std::move(callback)});
}

QString LocaleTimeSettings::longTimeFormat() const
{
    QString format = hourLeadingZero ? QStringLiteral("hh") : QStringLiteral("h");
    format += QStringLiteral(":mm:ss");
    if (twelveHour)
        format += QStringLiteral(" AMPM");
    return format;
}
