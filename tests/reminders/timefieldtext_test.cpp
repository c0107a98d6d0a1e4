// The time text as a real time field makes it: texts the program assigns, and
// what users of real locales type, read back and coming due at its second.

#include "core/exceptions.h"
#include "core/localetimesettings.h"
#include "core/timetext.h"
#include "reminders/maskedit.h"
#include "timetextcases.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace TimeTextCases;

namespace {

void typeInto(QWidget *field, const QString &text)
{
    for (const QChar c : text) {
        const bool ascii = c.unicode() > 0x20 && c.unicode() < 0x7f;
        const int key = ascii ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

} // namespace

// The program assigns a text to a real time field, with a separator in force
// as the locale would set it: the field's display, then the text it yields.
class FieldAssignment : public SettingsInForce
{
protected:
    MaskEdit &fieldWith(QChar separator)
    {
        LocaleTimeSettings::setCurrent(withSeparator(separator));
        m_field = std::make_unique<MaskEdit>();
        return *m_field;
    }

private:
    std::unique_ptr<MaskEdit> m_field;
};

TEST_F(FieldAssignment, AssignedTextsAndWhatTheyConvertTo)
{
    struct Case
    {
        const char *assigned;
        const char *display;
        const char *yielded;
        std::optional<TimeOfDay> time;
    };
    const Case cases[] = {
        {"10:30:00PM", "10:30:00PM", "10:30:00PM", at(22, 30, 0)},
        {"9:30:00PM", "_9:30:00PM", " 9:30:00PM", at(21, 30, 0)},
        {"", "__:__:____", "  :  :    ", std::nullopt},
        {"22:30:00", "22:30:__00", "22:30:  00", at(22, 30, 0)},
        {"10:30:00 PM", "10:30:0_PM", "10:30:0 PM", at(22, 30, 0)},
        {"7:5:3am", "_7:_5:_3am", " 7: 5: 3am", at(7, 5, 3)},
        {"9:30 PM", "_9:PM:____", " 9:PM:    ", std::nullopt},
        {"10:30", "10:30:____", "10:30:    ", std::nullopt},
        {"123:45:67PM", "23:45:67PM", "23:45:67PM", std::nullopt},
        // Each field keeps its last characters, however long it was.
        {"1234567:89012:345678AM", "67:12:78AM", "67:12:78AM", std::nullopt},
        {"12:34:56:78PM", "12:34:78PM", "12:34:78PM", std::nullopt},
        {"123", "23:__:____", "23:  :    ", std::nullopt},
        {"1:23456", "_1:56:____", " 1:56:    ", std::nullopt},
        {"11:22:", "11:22:____", "11:22:    ", std::nullopt},
    };
    MaskEdit &field = fieldWith(QLatin1Char(':'));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.assigned);
        field.assignText(QString::fromLatin1(c.assigned));
        EXPECT_EQ(field.text(), QString::fromLatin1(c.display));
        const QString yielded = field.reminderTimeText();
        EXPECT_EQ(yielded, QString::fromLatin1(c.yielded));
        EXPECT_EQ(parsed(yielded, Plain), c.time);
    }
}

TEST_F(FieldAssignment, AnyTextGivesTenPositionsWithTheSeparators)
{
    const QString texts[] = {QString(),
                             QString(1 << 20, QLatin1Char('7')),
                             QString(1 << 20, QLatin1Char(':')),
                             QString::fromUtf16(u"\u0000\u0000:\u0000", 4),
                             QString::fromUtf8("\xff\xfe\xfd"),
                             QStringLiteral("::"),
                             QStringLiteral(":::::::::::::"),
                             QStringLiteral("1:2:3:4:5:6")};
    for (const QChar separator : {QChar(u':'), QChar(u'.'), QChar(u'시')}) {
        MaskEdit &field = fieldWith(separator);
        for (const QString &text : texts) {
            field.assignText(text);
            const QString display = field.text();
            ASSERT_EQ(display.size(), 10);
            EXPECT_EQ(display.at(2), separator);
            EXPECT_EQ(display.at(5), separator);
        }
    }
    // Written with another separator, the text loses its fields.
    MaskEdit &dots = fieldWith(QLatin1Char('.'));
    dots.assignText(QStringLiteral("10:30:00PM"));
    EXPECT_EQ(dots.text(), "PM.__.____");
    EXPECT_THROW(ParseTimeOfDay(dots.reminderTimeText(), withSeparator(QLatin1Char('.'))),
                 EConvertError);
}

TEST_F(FieldAssignment, TextYieldedFromTypedInputGivesBackItsDisplay)
{
    Lcg random(11);
    for (const QChar separator : {QChar(u':'), QChar(u'.'), QChar(u'時')}) {
        MaskEdit &field = fieldWith(separator);
        for (int i = 0; i < 2000; ++i) {
            // Anything typing can leave: digits, upper-case letters, unfilled.
            QString display;
            for (int p = 0; p < 10; ++p) {
                if (p == 2 || p == 5)
                    display += separator;
                else if (random.next(4) == 0)
                    display += QLatin1Char('_');
                else if (p < 8)
                    display += QLatin1Char(char('0' + random.next(10)));
                else
                    display += QLatin1Char(char('A' + random.next(26)));
            }
            QString yielded = display;
            yielded.replace(QLatin1Char('_'), QLatin1Char(' '));
            field.assignText(yielded);
            ASSERT_EQ(field.text(), display);
            ASSERT_EQ(field.reminderTimeText(), yielded);
        }
    }
}

// Real locales, typed into a real time field: the settings shape the field,
// what the user types there is read back and comes due at its second.
TEST_F(SettingsInForce, RealLocalesTypeReadBackAndComeDue)
{
    struct Case
    {
        const char *locale;
        const char16_t *typedSuffix;
        const char16_t *shownSuffix;
        bool converts; // else the conversion error
    };
    const Case cases[] = {
        {"en_US", u"pm", u"PM", true},
        {"en_GB", u"pm", u"PM", true},
        {"de_DE", u"pm", u"PM", true},
        {"fr_CA", u"p.m.", u"PM", true}, // the dots are refused; "PM" remains
        {"fi_FI", u"pm", u"PM", true},
        {"fi_FI", u"ip.", u"IP", false}, // "ip." needs its dot
        {"da_DK", u"pm", u"PM", true},
        {"ko_KR", u"오후", u"오후", true},
        {"ja_JP", u"午後", u"午後", true},
        {"zh_CN", u"下午", u"下午", true},
        {"ar_EG", u"pm", u"PM", true},
        {"ar_EG", u"مم", u"مم", false},       // a one-letter designator, then one too many
        {"fa_IR", u"بعدازظهر", u"بع", false}, // only two letters fit
    };
    for (const Case &c : cases) {
        const QString suffix = QString::fromUtf16(c.shownSuffix);
        SCOPED_TRACE(std::string(c.locale) + " " + suffix.toStdString());
        const LocaleTimeSettings s = ofLocale(c.locale);
        LocaleTimeSettings::setCurrent(s);
        MaskEdit field;
        typeInto(&field, QStringLiteral("100507") + QString::fromUtf16(c.typedSuffix));

        const QString sep(s.timeSeparator);
        const QString expected = "10" + sep + "05" + sep + "07" + suffix;
        EXPECT_EQ(field.displayText(), expected);
        EXPECT_EQ(field.reminderTimeText(), expected);
        EXPECT_NO_THROW(field.validateEdit()) << "every position is filled";

        const QString text = field.reminderTimeText();
        if (c.converts) {
            EXPECT_TRUE(isDueIn(at(22, 5, 7, 300), text, s));
            EXPECT_FALSE(isDueIn(at(10, 5, 7, 300), text, s));
        } else {
            EXPECT_THROW(isDueIn(at(22, 5, 7), text, s), EConvertError);
        }
    }
}
