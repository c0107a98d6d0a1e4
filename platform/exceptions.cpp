/*
 * Keeps each exception's text both as a QString and as UTF-8 bytes, and turns I/O error codes into
 * messages.
 */
#include "exceptions.h"

// m_what is computed from m_message, so the class must declare m_message first.
Exception::Exception(QString message)
    : m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

EInOutError::EInOutError(int code) : Exception(messageFor(code)), m_code(code) {}

QString EInOutError::messageFor(int code)
{
    switch (code) {
    case 2:
        return QStringLiteral("File not found");
    case 3:
        return QStringLiteral("Invalid filename");
    case 4:
        return QStringLiteral("Too many open files");
    case 5:
        return QStringLiteral("File access denied");
    case 100:
        return QStringLiteral("Read beyond end of file");
    case 101:
        return QStringLiteral("Disk full");
    case 106:
        return QStringLiteral("Invalid numeric input");
    // Other codes keep their number: 103 gives "I/O error 103".
    default:
        return QStringLiteral("I/O error %1").arg(code);
    }
}
