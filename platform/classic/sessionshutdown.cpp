#include "classic/sessionshutdown.h"

#include <X11/SM/SMlib.h>

#include <dlfcn.h>

namespace {

struct Watch
{
    bool watching = false;
    bool shutdown = false;
    SmcSaveYourselfProc saveYourself = nullptr;
    SmPointer saveYourselfData = nullptr;
    SmcShutdownCancelledProc cancelled = nullptr;
    SmPointer cancelledData = nullptr;
};

// Process-wide: libSM calls the callbacks below as plain C functions, with
// no object of ours to hold what they need.
Watch watch;

void onSaveYourself(SmcConn connection, SmPointer, int saveType, Bool shutdown, int interactStyle,
                    Bool fast)
{
    watch.shutdown = shutdown;
    if (watch.saveYourself)
        watch.saveYourself(connection, watch.saveYourselfData, saveType, shutdown, interactStyle,
                           fast);
}

void onShutdownCancelled(SmcConn connection, SmPointer)
{
    watch.shutdown = false;
    if (watch.cancelled)
        watch.cancelled(connection, watch.cancelledData);
}

using OpenConnection = SmcConn (*)(char *, SmPointer, int, int, unsigned long, SmcCallbacks *,
                                   const char *, char **, int, char *);

OpenConnection realOpenConnection()
{
    // libSM is loaded with Qt's X11 platform, not with the program: asked
    // for by name, the same library is found, once for the process.
    static const OpenConnection real = [] {
        void *library = dlopen("libSM.so.6", RTLD_NOW | RTLD_LOCAL);
        return library ? reinterpret_cast<OpenConnection>(dlsym(library, "SmcOpenConnection"))
                       : nullptr;
    }();
    return real;
}

} // namespace

// The program's executable exports this one symbol (app/exports.list), so
// the platform's call to libSM reaches it first.
extern "C" SmcConn SmcOpenConnection(char *networkIds, SmPointer context, int major, int minor,
                                     unsigned long mask, SmcCallbacks *callbacks,
                                     const char *previousId, char **clientId, int errorLength,
                                     char *error)
{
    const OpenConnection real = realOpenConnection();
    if (!real) {
        if (error && errorLength > 0)
            error[0] = '\0';
        if (clientId)
            *clientId = nullptr;
        return nullptr;
    }
    SmcCallbacks wrapped = *callbacks;
    if (mask & SmcSaveYourselfProcMask) {
        watch.saveYourself = callbacks->save_yourself.callback;
        watch.saveYourselfData = callbacks->save_yourself.client_data;
        wrapped.save_yourself = {onSaveYourself, nullptr};
    }
    if (mask & SmcShutdownCancelledProcMask) {
        watch.cancelled = callbacks->shutdown_cancelled.callback;
        watch.cancelledData = callbacks->shutdown_cancelled.client_data;
        wrapped.shutdown_cancelled = {onShutdownCancelled, nullptr};
    }
    SmcConn connection = real(networkIds, context, major, minor, mask, &wrapped, previousId,
                              clientId, errorLength, error);
    watch.watching = connection != nullptr;
    return connection;
}

bool SessionShutdown::inProgress()
{
    return watch.shutdown;
}

bool SessionShutdown::watching()
{
    return watch.watching;
}
