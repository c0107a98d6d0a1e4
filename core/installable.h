#pragma once

// A process-wide service that tests may replace: the one installed, else the
// real one, made on first use.
template <class Service, class Real = Service> Service &installedOr(Service *installed)
{
    if (installed)
        return *installed;
    // Process-wide, as the service it stands for (the clock, the file system).
    static Real real;
    return real;
}
