// The rule that turns a stored flag text into a number: hex after "$" or
// "0x", signed decimal otherwise, 32 bits, leading spaces only.

#include "core/flagnumber.h"

#include <limits>

#include <gtest/gtest.h>

TEST(FlagNumber, ParsesByTheRule)
{
    constexpr qint32 Min = std::numeric_limits<qint32>::min();
    constexpr qint32 Max = std::numeric_limits<qint32>::max();
    const struct
    {
        const char *text;
        std::optional<qint32> number;
    } cases[] = {
        // decimal
        {"1", 1},
        {"2", 2},
        {"-1", -1},
        {"+7", 7},
        {"0", 0},
        {"00", 0},
        {"-0", 0},
        {"0000000000002147483647", Max},
        {"2147483647", Max},
        {"-2147483648", Min},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        // hex: "0x" becomes "$" only with digits after it; the pattern is kept
        {"$1F", 31},
        {"$1f", 31},
        {"0x10", 16},
        {"0X10", 16},
        {"0x0", 0},
        {"$0", 0},
        {"$7FFFFFFF", Max},
        {"$80000000", Min},
        {"$FFFFFFFF", -1},
        {"$00000000FFFFFFFF", -1},
        {"$100000000", std::nullopt},
        {"0x100000000", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"-$1", std::nullopt},
        {"+$1", std::nullopt},
        {"$-1", std::nullopt},
        {"-0x1", std::nullopt},
        {"$1G", std::nullopt},
        // spaces: leading ones only, and only the space character
        {" 1", 1},
        {"   -5", -5},
        {"  $A", 10},
        {" 0x1", std::nullopt},
        {"1 ", std::nullopt},
        {"0 ", std::nullopt},
        {"\t1", std::nullopt},
        {"- 1", std::nullopt},
        // not numbers at all
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"yes", std::nullopt},
        {"1e3", std::nullopt},
        {"1.0", std::nullopt},
        {"\xD9\xA1", std::nullopt},     // ARABIC-INDIC DIGIT ONE: a digit, but not ours
        {"\xEF\xBC\x91", std::nullopt}, // FULLWIDTH DIGIT ONE
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FlagNumber::parse(QString::fromUtf8(c.text)), c.number) << "'" << c.text << "'";
    }
}
