#include "reminderfixture.h"

#include "form1.h"
#include "maskedit.h"
#include "mdichild.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

// The application's own path for a key press: the shortcut map sees it before
// the focused control does (exported by the GUI library for test drivers).
bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                  const QString &text, bool autorep, ushort count);

void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

void PrintTo(const QDateTime &time, std::ostream *out)
{
    *out << time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz t")).toStdString();
}

void ReminderFixture::SetUp()
{
    AppFixture::SetUp();
    m_savedLocale = LocaleTimeSettings::current();
    LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
    app->setTitle(QStringLiteral("Kelvane"));
    notice = std::make_unique<TForm1>();
    QObject::connect(notice.get(), &TForm1::reminderShown, notice.get(),
                     [this](const QString &message) {
                         notices.append(Notice{clock->now(), message});
                     });
    host = std::make_unique<FakeReminderHost>();
    Input::activate(host->area());
}

void ReminderFixture::TearDown()
{
    host->area()->closeAllSubWindows();
    processEvents();
    host.reset();
    notice.reset();
    LocaleTimeSettings::setCurrent(m_savedLocale);
    AppFixture::TearDown();
}

void ReminderFixture::setTimeOfDay(int hour, int minute, int second, int ms, int days)
{
    clock->setNow(localTime(2000, 1, 1, hour, minute, second, ms).addDays(days));
}

void ReminderFixture::advanceTo(const QDateTime &wallTime)
{
    const qint64 step = wallTime.toMSecsSinceEpoch() - clock->msecsSinceEpoch();
    ASSERT_GE(step, 0) << "time runs forward only";
    clock->advance(step);
}

TMDIChild *ReminderFixture::newWindow()
{
    TMDIChild *window = host->newReminderWindow();
    processEvents();
    window->timeField()->setFocus(Qt::OtherFocusReason);
    return window;
}

TMDIChild *ReminderFixture::armedWindow(const QString &typedTime, const QString &message)
{
    TMDIChild *window = newWindow();
    Input::type(typedTime);
    window->messageField()->setFocus(Qt::TabFocusReason);
    Input::type(message);
    window->BitBtn1Click();
    return window;
}

QStringList ReminderFixture::noticeMessages() const
{
    QStringList messages;
    for (const Notice &n : notices)
        messages.append(n.message);
    return messages;
}

namespace Input {

void pressKey(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QWidget *to = QApplication::focusWidget();
    ASSERT_NE(to, nullptr) << "no control has the focus";
    if (qt_sendShortcutOverrideEvent(to, 0, key, modifiers, text, false, 1))
        return;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(to, &release);
}

void type(const QString &script)
{
    struct Named
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    static const Named named[] = {
        {"Home", Qt::Key_Home, Qt::NoModifier},    {"End", Qt::Key_End, Qt::NoModifier},
        {"Del", Qt::Key_Delete, Qt::NoModifier},   {"BS", Qt::Key_Backspace, Qt::NoModifier},
        {"Enter", Qt::Key_Return, Qt::NoModifier}, {"Esc", Qt::Key_Escape, Qt::NoModifier},
        {"Tab", Qt::Key_Tab, Qt::NoModifier},      {"SelectAll", Qt::Key_A, Qt::ControlModifier},
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('{')) {
            const qsizetype close = script.indexOf(QLatin1Char('}'), i);
            const QString name = script.mid(i + 1, close - i - 1);
            bool found = false;
            for (const Named &n : named) {
                if (name == QLatin1String(n.name)) {
                    pressKey(n.key, n.modifiers);
                    found = true;
                }
            }
            ASSERT_TRUE(found) << "unknown key " << name.toStdString();
            i = close;
            continue;
        }
        const bool ascii = c.unicode() >= 0x20 && c.unicode() < 0x7f;
        const int key = ascii ? c.toUpper().unicode() : int(Qt::Key_unknown);
        pressKey(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

void click(QWidget *target)
{
    if (target->focusPolicy() & Qt::ClickFocus)
        target->setFocus(Qt::MouseFocusReason);
    const QPointF pos = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(pos);
    QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    AppFixture::processEvents();
}

} // namespace Input
