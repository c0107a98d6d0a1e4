#pragma once

class Application;

// The start sequence up to the message loop: the title, then the five
// long-lived windows in their fixed order (the main window first, so the
// Options dialog finds the settings already read).
void createLongLivedForms(Application &application);
