#include "dispatcher.h"

#include "exceptions.h"

#include <QtGlobal>

#include <exception>

namespace {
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
        qWarning("%s.", qUtf8Printable(message));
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
        } catch (const std::exception &e) {
            report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            report(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // The report itself failed (out of memory, say): nothing more can be shown.
    }
}
