#include "classic/dispatcher.h"

#include "core/exceptions.h"
#include "core/warningtext.h"

#include <QtGlobal>

#include <exception>
#include <new>

namespace {
// Process-wide: every handler of the program reports through the one
// dispatcher, which the application points at its error report.
Dispatcher::Report currentReport;
} // namespace

void Dispatcher::setReport(Report report)
{
    currentReport = std::move(report);
}

void Dispatcher::report(const QString &message)
{
    if (currentReport)
        currentReport(message);
    else
        // Without a window to show it in (no application yet): an error's
        // message can quote a file's text.
        qWarning("%s.", qUtf8Printable(WarningText::printable(message, WarningText::LineShown)));
}

void Dispatcher::reportCurrentException() noexcept
{
    try {
        try {
            throw;
        } catch (const EAbort &) {
            // Silent by design.
        } catch (const Exception &e) {
            report(e.message());
        } catch (const std::bad_alloc &) {
            // The library's own name for it means nothing to a user.
            report(QStringLiteral("Out of memory"));
        } catch (const std::exception &e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The report itself failed (out of memory, say): nothing more can be shown.
    }
}
