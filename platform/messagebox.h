#pragma once

#include <QString>

// What a message box asks: its texts, buttons and icon (the flags of the
// classic message box call).
enum class MessageBoxIcon { None, Stop, Question, Warning, Information };
enum class MessageBoxButtons { Ok, OkCancel, YesNo };

// The button a message box was closed with.
enum class MessageBoxResult { Ok, Cancel, Yes, No };

struct MessageBoxRequest
{
    QString text;
    QString caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
};
