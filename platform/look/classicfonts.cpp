#include "look/classicfonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace ClassicFonts {

namespace {

// Whether each classic family is installed. Asking the font database is
// costly and every form asks again on its polish, so the answer is kept until
// the database changes (an application font added or removed).
struct Installed
{
    std::optional<bool> msSansSerif;
    std::optional<bool> system;
    QPointer<QGuiApplication> watched; // the application whose font changes reset it
};

Installed &installed()
{
    // Process-wide, as the font database it caches.
    static Installed cache;
    return cache;
}

bool isInstalled(std::optional<bool> &known, const QString &family)
{
    Installed &cache = installed();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (app != cache.watched) {
        // A new application has a new font database.
        cache.msSansSerif.reset();
        cache.system.reset();
        if (app) {
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                installed().msSansSerif.reset();
                installed().system.reset();
            });
        }
        cache.watched = app;
    }
    if (!known)
        known = QFontDatabase::hasFamily(family);
    return *known;
}

} // namespace

QFont map(const QFont &font)
{
    const QString family = font.family();
    std::optional<bool> *known = nullptr;
    if (family == QLatin1String("MS Sans Serif"))
        known = &installed().msSansSerif;
    else if (family == QLatin1String("System"))
        known = &installed().system;
    if (!known || isInstalled(*known, family))
        return font;
    QFont mapped = font;
    mapped.setFamilies(
        {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Helvetica")});
    return mapped;
}

QFont interfaceFont()
{
    return map(QFont(QStringLiteral("MS Sans Serif"), 8));
}

void apply(QWidget *window)
{
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : std::as_const(widgets)) {
        if (widget->testAttribute(Qt::WA_SetFont))
            widget->setFont(map(widget->font()));
    }
}

} // namespace ClassicFonts
