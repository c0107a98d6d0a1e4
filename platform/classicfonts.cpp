/*
 * Swaps the families MS Sans Serif and System for a list of substitutes when they are not
 * installed, in a window and the widgets below it.
 */
#include "classicfonts.h"

#include <QFontDatabase>
#include <QWidget>

namespace ClassicFonts {

QFont map(const QFont &font)
{
    const QString family = font.family();
    if (family != QLatin1String("MS Sans Serif") && family != QLatin1String("System"))
        return font;
    if (QFontDatabase::hasFamily(family))
        return font;
    QFont mapped = font;
    mapped.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                        QStringLiteral("Helvetica")});
    return mapped;
}

void apply(QWidget *window)
{
    // A font set explicitly is the only kind rewritten; setting one on other widgets would stop
    // them following their parent's font.
    if (window->testAttribute(Qt::WA_SetFont))
        window->setFont(map(window->font()));
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->testAttribute(Qt::WA_SetFont))
            child->setFont(map(child->font()));
    }
}

} // namespace ClassicFonts
