#pragma once

// Every event handler of the program runs through the dispatcher. It is the one
// place that catches the program's errors: an error ends the failing handler,
// reaches the default error report, and the program goes on. No exception may
// unwind through Qt's event loop.

#include <QString>

#include <functional>
#include <utility>

class Dispatcher
{
public:
    using Report = std::function<void(const QString &message)>;

    // The default error report; the application installs its own at start.
    static void setReport(Report report);
    static void report(const QString &message);

    // Runs one handler; true when it ended without an error.
    template<class F>
    static bool run(F &&handler) noexcept
    {
        try {
            std::forward<F>(handler)();
            return true;
        } catch (...) {
            reportCurrentException();
            return false;
        }
    }

private:
    static void reportCurrentException() noexcept;
};

// Adapts a handler method for connect(): the slot takes no arguments and runs
// the handler through the dispatcher.
template<class Obj>
auto handler(Obj *object, void (Obj::*method)())
{
    return [object, method] { Dispatcher::run([&] { (object->*method)(); }); };
}
