#pragma once

#include <QString>

// What a message box asks: its texts, buttons and icon (the flags of the
// classic message box call), as far as the program asks for them: the
// informational messages have no icon, the error report the stop icon, and
// every box has one OK button.
enum class MessageBoxIcon
{
    None,
    Stop
};
enum class MessageBoxButtons
{
    Ok
};

// How a message box ended: its OK button, or no button when the program was
// told to end meanwhile.
enum class MessageBoxResult
{
    Ok,
    Cancel
};

struct MessageBoxRequest
{
    QString text;
    QString caption;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
    MessageBoxIcon icon = MessageBoxIcon::None;
};
