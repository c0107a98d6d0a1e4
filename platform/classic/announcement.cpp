#include "classic/announcement.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

// One announcement: no control of its own, a child of its window for the
// screen reader that asks where it comes from.
class AnnouncementAccessible final : public QAccessibleInterface
{
public:
    AnnouncementAccessible(QWidget *window, const QString &text)
        : m_window(window), m_caption(window->windowTitle()), m_text(text)
    {
    }

    bool isValid() const override { return !m_window.isNull(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_window ? m_window->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface *parent() const override
    {
        return m_window ? QAccessible::queryAccessibleInterface(m_window.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return m_caption;
        case QAccessible::Description:
            return m_text;
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    // Where its window is: a reader that looks for what is on the screen
    // finds it there.
    QRect rect() const override
    {
        if (!m_window)
            return QRect();
        return QRect(m_window->mapToGlobal(QPoint(0, 0)), m_window->size());
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_window || !m_window->isVisible();
        return state;
    }

private:
    QPointer<QWidget> m_window;
    QString m_caption;
    QString m_text;
};

} // namespace

Announcer::Announcer(QWidget *window) : m_window(window)
{
}

Announcer::~Announcer()
{
    forgetLast();
}

void Announcer::announce(const QString &text)
{
    // Only the latest is kept: a reader asks about an announcement while it
    // speaks it, not later.
    forgetLast();
    // Qt's accessibility cache owns it from here until it is deleted by id.
    auto *announcement = new AnnouncementAccessible(m_window, text);
    m_last = QAccessible::registerAccessibleInterface(announcement);
    QAccessibleEvent shown(announcement, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void Announcer::forgetLast()
{
    if (m_last == 0)
        return;
    QAccessible::deleteAccessibleInterface(m_last);
    m_last = 0;
}
