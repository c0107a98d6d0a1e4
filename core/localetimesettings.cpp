#include "core/localetimesettings.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>

#include <optional>
#include <utility>
#include <vector>

namespace {

// The letters that stand for a field in a locale's time format; every other
// character, and anything in single quotes, is literal text.
bool isFieldLetter(QChar c)
{
    return QStringView(u"hHmszaAt").contains(c);
}

// A locale's time format read as its fields in order (a letter repeated,
// "AP" as one) and the literal text before each of them.
struct FormatField
{
    QChar letter;
    qsizetype width = 0;
    QString before;
};

std::vector<FormatField> fieldsOf(const QString &format)
{
    std::vector<FormatField> fields;
    QString literal;
    bool inQuote = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const bool doubled = i + 1 < format.size() && format.at(i + 1) == QLatin1Char('\'');
            if (doubled) {
                literal += c;
                ++i;
            } else {
                inQuote = !inQuote;
            }
            continue;
        }
        if (inQuote || !isFieldLetter(c)) {
            literal += c;
            continue;
        }
        qsizetype width = 1;
        while (i + width < format.size() && format.at(i + width) == c)
            ++width;
        // "AP" and "ap" are one field.
        if ((c == QLatin1Char('a') || c == QLatin1Char('A')) && i + 1 < format.size() &&
            format.at(i + 1).toLower() == QLatin1Char('p'))
            width = 2;
        fields.push_back(FormatField{c, width, std::exchange(literal, QString())});
        i += width - 1;
    }
    return fields;
}

// The one character that stands between the hours and the minutes and again
// between the minutes and the seconds ("H.mm.ss"), blanks aside; none when
// the format has no such character ("H時mm分ss秒", "HH 'h' mm 'min' ss 's'").
std::optional<QChar> separatorOf(const std::vector<FormatField> &fields, std::size_t hour)
{
    if (hour + 2 >= fields.size() || fields[hour + 1].letter != QLatin1Char('m') ||
        fields[hour + 2].letter != QLatin1Char('s'))
        return std::nullopt;
    const QString first = fields[hour + 1].before.trimmed();
    const QString second = fields[hour + 2].before.trimmed();
    if (first.size() != 1 || first != second)
        return std::nullopt;
    return first.at(0);
}

// Process-wide, as the system's regional settings they mirror.
std::optional<LocaleTimeSettings> inForce;

// Process-wide: the system announces a settings change to the whole program.
// Qt drops a listener's connection when its context goes.
class ChangeNotifier : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void changed();
};
Q_GLOBAL_STATIC(ChangeNotifier, notifier)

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

    const std::vector<FormatField> fields = fieldsOf(locale.timeFormat(QLocale::LongFormat));
    const auto isHour = [](const FormatField &f) {
        return f.letter == QLatin1Char('h') || f.letter == QLatin1Char('H');
    };
    const auto hour = std::ranges::find_if(fields, isHour);
    if (hour == fields.end())
        return settings;
    const bool hasAmPm = std::ranges::any_of(fields, [](const FormatField &f) {
        return f.letter == QLatin1Char('a') || f.letter == QLatin1Char('A');
    });
    settings.hourLeadingZero = hour->width >= 2;
    // "H" keeps a 24-hour clock even beside an AM/PM field.
    settings.twelveHour = hour->letter == QLatin1Char('h') && hasAmPm;
    // One separator serves both places in the time field and the long time;
    // a locale that writes words or units between the fields has none, and
    // its times are written with ":" as everywhere else.
    settings.timeSeparator =
        separatorOf(fields, std::size_t(hour - fields.begin())).value_or(QLatin1Char(':'));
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
    Q_EMIT notifier->changed();
}

void LocaleTimeSettings::watchSystemChanges(QObject *context)
{
    QCoreApplication::instance()->installEventFilter(new LocaleChangeFilter(context));
}

void LocaleTimeSettings::onChange(QObject *context, std::function<void()> callback)
{
    QObject::connect(notifier, &ChangeNotifier::changed, context, std::move(callback));
}

#include "localetimesettings.moc"
