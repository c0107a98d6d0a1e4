#pragma once

// Whether the desktop session's current save ends the session. Qt tells the
// program that a session manager asks it to save (commitDataRequest) but not
// whether the session ends with that save or merely takes a checkpoint; the
// farewell box belongs to the end only. The X session management protocol
// carries that in every save request, so the program reads it there: it
// wraps libSM's connection opening, which Qt's X11 platform calls once, and
// notes the flag of each save request before Qt handles it.

class SessionShutdown
{
public:
    // True from a save request that ends the session until the next save
    // request or the shutdown's cancellation.
    static bool inProgress();
    // A session manager reached through the wrapped connection (false
    // without one, or where the platform opened none).
    static bool watching();
};
