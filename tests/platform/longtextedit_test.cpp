// The field that shows the start of a text of any length: what a huge text
// costs while its window waits.

#include "controls/longtextedit.h"
#include "sanitizer.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The memory the process holds now, in bytes.
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

TEST(LongTextEdit, AHugeMessageReadWholeKeepsOnlyItsBytes)
{
    if (!Sanitizer::residentMemoryMeasurable)
        GTEST_SKIP() << "measures the resident memory, which the address sanitizer keeps";
    // A reminder's message of 200 MB from a file: the field shows its start,
    // and when the reminder fires the whole text is read for the notice. The
    // decoded text (twice the bytes) must not stay behind in the window.
    constexpr qsizetype Size = 200 * 1000 * 1000;
    constexpr qint64 Slack = 16 * 1024 * 1024;
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    {
        LongTextEdit field;
        field.setWholeText(AnsiText::fromBytes(QByteArray(Size, 'm')));
        ASSERT_TRUE(field.holdsStartOnly());
        const qint64 shown = residentBytes();
        EXPECT_LE(shown - before, Size + Slack) << "more than the bytes held while shown";
        EXPECT_EQ(field.wholeText().size(), Size);
        EXPECT_EQ(field.wholeText().size(), Size) << "read whole again, as a second notice does";
        const qint64 fired = residentBytes();
        EXPECT_LE(fired - before, Size + Slack)
            << (fired - before) / (1024 * 1024) << " MB held after the message was read whole";
    }
}
