#pragma once

// Every event handler of the program runs through the dispatcher. It is the one
// place that catches the program's errors: an error ends the failing handler,
// reaches the default error report, and the program goes on. No exception may
// unwind through Qt's event loop. Handlers are attached only through
// Dispatcher::connect (controls, actions, menus, windows) and Timer::setOnTimer,
// both of which run them here.

#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

class Dispatcher
{
public:
    using Report = std::function<void(const QString &message)>;

    // The default error report; the application installs its own at start.
    static void setReport(Report report);
    static void report(const QString &message);

    // Runs one handler; true when it ended without an error.
    template <class F> static bool run(F &&handler) noexcept
    {
        try {
            std::forward<F>(handler)();
            return true;
        } catch (...) {
            reportCurrentException();
            return false;
        }
    }

    // Attaches a handler method, which takes no arguments, to a signal.
    template <class Sender, class Signal, class Obj>
    static QMetaObject::Connection connect(const Sender *sender, Signal signal, Obj *receiver,
                                           void (Obj::*method)())
    {
        return QObject::connect(sender, signal, receiver,
                                [receiver, method] { run([&] { (receiver->*method)(); }); });
    }

    // Attaches a callable to a signal; it takes the signal's arguments or
    // none, and lives as long as `context`.
    template <class Sender, class Signal, class F>
    static QMetaObject::Connection connect(const Sender *sender, Signal signal,
                                           const QObject *context, F handler)
    {
        return QObject::connect(sender, signal, context,
                                [handler = std::move(handler)](auto &&...args) {
                                    run([&] {
                                        if constexpr (std::is_invocable_v<F &, decltype(args)...>)
                                            handler(args...);
                                        else
                                            handler();
                                    });
                                });
    }

private:
    static void reportCurrentException() noexcept;
};
