// The layouts' classic fonts map to an installed metric-compatible family;
// other fonts are left alone, also when asked again (the answer is kept).

#include "look/classicfonts.h"

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ClassicFonts, MapsOnlyTheMissingClassicFamiliesEveryTimeAsked)
{
    struct Row
    {
        const char *family;
        bool mapped;
    };
    const Row rows[] = {
        {"MS Sans Serif", true},
        {"System", true},
        {"DejaVu Sans", false},
        {"", false},
    };
    // Twice round: the second answers come from what the first learned.
    for (int round = 0; round < 2; ++round) {
        for (const Row &row : rows) {
            const QString family = QString::fromLatin1(row.family);
            if (row.mapped && QFontDatabase::hasFamily(family))
                continue; // installed here: nothing to map
            QFont font(family, 10, QFont::Bold);
            const QFont result = ClassicFonts::map(font);
            if (row.mapped) {
                EXPECT_EQ(result.families().value(0), QStringLiteral("Liberation Sans"))
                    << row.family << " round " << round;
                EXPECT_EQ(result.pointSize(), 10) << row.family;
                EXPECT_EQ(result.weight(), QFont::Bold) << row.family;
            } else {
                EXPECT_EQ(result, font) << row.family << " round " << round;
            }
        }
    }
}

TEST(ClassicFonts, ApplyMapsOnlyTheFontsTheLayoutSet)
{
    if (QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif")))
        GTEST_SKIP() << "MS Sans Serif is installed here";
    QWidget window;
    window.setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    auto *own = new QLabel(&window);
    own->setFont(QFont(QStringLiteral("System"), 12));
    auto *inherited = new QLabel(&window);

    ClassicFonts::apply(&window);

    EXPECT_EQ(window.font().families().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(own->font().families().value(0), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(own->font().pointSize(), 12);
    // It follows its window's font, which is now the mapped one.
    EXPECT_FALSE(inherited->testAttribute(Qt::WA_SetFont));
    EXPECT_EQ(inherited->font().families().value(0), QStringLiteral("Liberation Sans"));
}
