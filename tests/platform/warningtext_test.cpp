// What a warning quotes of a file's or a name's text: nothing a terminal
// would act on, and no more than a line's worth of it.

#include "classic/dispatcher.h"
#include "core/exceptions.h"
#include "core/warningtext.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks how WarningText::printable turns text into something fit for one line of a terminal,
// first for QString and then for raw bytes. Both forms escape control characters and, given a
// limit, cut out the middle of a long text. The last test follows an exception's message through
// Dispatcher::run to Qt's message handler, where warningsOf collects it.
TEST(WarningTextTest, ControlAndFormatCharactersAreEscaped)
{
    struct Case
    {
        const char *name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"plain text and non-ASCII letters stay", u"caf\u00e9 \u65e5\u672c 10:30"_qs,
         u"caf\u00e9 \u65e5\u672c 10:30"_qs},
        {"backslashes stay", R"(C:\WINDOWS\kvne.html)", R"(C:\WINDOWS\kvne.html)"},
        {"an escape sequence", "\x1b[2J\x1b]0;owned\x07", R"(\x1b[2J\x1b]0;owned\x07)"},
        {"line ends and tabs", "a\nb\r\tc", R"(a\x0ab\x0d\x09c)"},
        {"NUL and DEL", QString::fromLatin1("a\0b\x7f", 4), R"(a\x00b\x7f)"},
        {"a C1 control, which some terminals take as ESC [", u"a\u009bb"_qs, R"(a\x9bb)"},
        {"direction overrides and separators", u"x\u202ey\u2066z\u2028w"_qs,
         R"(x\u{202e}y\u{2066}z\u{2028}w)"},
        {"a lone surrogate", QString(QChar(0xd800)) + "x", R"(\u{d800}x)"},
        {"a tag character beyond the first plane", u"a\U000E0041b"_qs, R"(a\u{e0041}b)"},
        {"an emoji stays whole", u"a\U0001F514b"_qs, u"a\U0001F514b"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WarningText::printable(c.text), c.shown) << c.name;
}

TEST(WarningTextTest, ALongTextKeepsItsStartAndItsEnd)
{
    const QString name = "start" + QString(10'000, 'n') + "end";
    const QString shown = WarningText::printable(name, 40);
    // The limit counts the characters kept, not the dots: 5 + 25 from the start and 7 + 3 from the
    // end make 40.
    EXPECT_EQ(shown, "start" + QString(25, 'n') + "..." + QString(7, 'n') + "end");

    EXPECT_EQ(WarningText::printable(QString(40, 'a'), 40), QString(40, 'a')) << "fits";
    // The cut falls between the two halves of a pair, never inside it.
    const QString pairs = QString(u"\U0001F514"_qs).repeated(100);
    // An odd limit cannot be filled with two-unit pairs, so a cut by plain counting would split
    // one.
    const QString cut = WarningText::printable(pairs, 41);
    ASSERT_TRUE(cut.contains("..."));
    for (const QString &part : cut.split("...")) {
        // front() and back() below need a part that is not empty.
        ASSERT_FALSE(part.isEmpty());
        EXPECT_TRUE(part.front().isHighSurrogate() && part.back().isLowSurrogate())
            << "a pair was split";
    }
}

TEST(WarningTextTest, BytesShowPrintableAsciiOnly)
{
    // The literal is split because the E of ELF would otherwise be read as another hex digit of
    // \x7f.
    EXPECT_EQ(WarningText::printable(QByteArray("\x7f"
                                                "ELF\x02\x01\x01 x\xe9\\",
                                                11)),
              R"(\x7fELF\x02\x01\x01 x\xe9\)");
    const QByteArray line = "\"Browser\"=\"" + QByteArray(100'000'000, 'x') + "\"";
    const QString shown = WarningText::printable(line, 60);
    // Again three quarters from the start and one from the end: 11 + 34 = 45 and 14 + 1 = 15.
    EXPECT_EQ(shown, "\"Browser\"=\"" + QString(34, 'x') + "..." + QString(14, 'x') + "\"");
}

QStringList warningsOf(const std::function<void()> &action)
{
    // Static so that the handler can reach it without a capture; a capturing lambda does not
    // convert to the plain function pointer Qt takes.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                lines.append(text);
        });
    action();
    // Reached only if the action returns normally, so it must let no exception out.
    qInstallMessageHandler(previous);
    return lines;
}

TEST(WarningTextTest, AnErrorWithoutAWindowToShowItIsWarnedSafely)
{
    // No application has installed its report: the error goes to stderr.
    const QString hostile = "\x1b[2J" + QString(5000, 'x') + "\nforged";
    const QStringList said =
        warningsOf([&] { Dispatcher::run([&] { throw Exception(hostile); }); });
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(R"(\x1b[2Jxxx)")) << said.front().toStdString();
    // The line end is escaped, so "forged" cannot pass for a line of its own; the full stop is
    // added by the report.
    EXPECT_TRUE(said.front().endsWith(R"(xxx\x0aforged.)")) << said.front().toStdString();
    EXPECT_LT(said.front().size(), 1000);
}

} // namespace
