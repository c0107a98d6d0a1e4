// Hint texts: short part for the tooltip, long part for the status bar.

#include "hint.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

TEST(Hint, SplitsAtTheFirstBar)
{
    struct Row
    {
        const char *hint, *shortPart, *longPart;
    };
    const Row rows[] = {
        {"Exit|Exit Program", "Exit", "Exit Program"},
        {"|About Kelvane", "", "About Kelvane"},
        {"USE 12 Hour clock!", "USE 12 Hour clock!", "USE 12 Hour clock!"},
        {"a|b|c", "a", "b|c"},
        {"", "", ""},
        {"Open|", "Open", ""},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(Hint::shortPart(row.hint), row.shortPart) << row.hint;
        EXPECT_EQ(Hint::longPart(row.hint), row.longPart) << row.hint;
    }
}

TEST(Hint, ComesFromTheNearestAncestorUpToTheWindow)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *label = new QLabel(panel);
    auto *disabled = new QLabel(panel);
    disabled->setEnabled(false);

    EXPECT_EQ(Hint::longPartUnder(label), "") << "no hint up the chain";
    Hint::set(panel, "Panel|Panel long");
    EXPECT_EQ(Hint::longPartUnder(label), "Panel long");
    Hint::set(disabled, "Off|Disabled control");
    EXPECT_EQ(Hint::longPartUnder(disabled), "Disabled control");
    EXPECT_EQ(disabled->toolTip(), "Off");

    QWidget other;
    Hint::set(&other, "Other window");
    EXPECT_EQ(Hint::longPartUnder(&window), "") << "the chain stops at the window";
}
