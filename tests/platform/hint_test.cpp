// Hint texts: short part for the tooltip, long part for the status bar.

#include "classic/hint.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

// A hint text is split at its first bar into a tooltip part and a status bar part, checked with a
// table of texts. Small widget trees then check which control's hint applies to a given widget.
TEST(Hint, SplitsAtTheFirstBar)
{
    struct Row
    {
        const char *hint, *shortPart, *longPart;
    };
    // A text without a bar serves as both parts, while "Open|" has an empty long part and does not
    // fall back to "Open".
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

// Hints given as a layout gives them: the "kelvaneHint" property, applied to
// the window's controls.
TEST(Hint, ComesFromTheNearestAncestorUpToTheWindow)
{
    QWidget window;
    window.setProperty("showHint", true);
    auto *panel = new QWidget(&window);
    auto *label = new QLabel(panel);
    auto *disabled = new QLabel(panel);
    // A disabled control must still give its own hint, not the panel's.
    disabled->setEnabled(false);
    panel->setProperty("kelvaneHint", "Panel|Panel long");
    disabled->setProperty("kelvaneHint", "Off|Disabled control");
    Hint::applyLayoutHints(&window);

    EXPECT_EQ(Hint::longPartUnder(&window), "") << "no hint up the chain";
    // The label has no hint of its own, so the panel's is used.
    EXPECT_EQ(Hint::longPartUnder(label), "Panel long");
    EXPECT_EQ(Hint::longPartUnder(disabled), "Disabled control");
    EXPECT_EQ(disabled->toolTip(), "Off");

    QWidget other;
    other.setProperty("kelvaneHint", "Other window");
    auto *inner = new QWidget(&other);
    // The flag makes inner a window of its own although other remains its parent, so the parent's
    // hint must not reach it.
    inner->setWindowFlag(Qt::Window);
    EXPECT_EQ(Hint::longPartUnder(inner), "") << "the chain stops at the window";
}
