/*
 * Builds the error texts once, at construction, so message() and what() only hand out stored data.
 */
#include "core/exceptions.h"

QString EInOutError::messageFor(int code)
{
    // The messages of the codes the program meets.
    static const struct
    {
        int code;
        const char *message;
    } known[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
    };
    for (const auto &entry : known) {
        if (entry.code == code)
            return QString::fromLatin1(entry.message);
    }
    // Code 32, for instance, gives "I/O error 32".
    return QStringLiteral("I/O error %1").arg(code);
}

// m_what reads m_message, not the moved-from parameter; this relies on m_message being declared
// first.
Exception::Exception(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8())
{
}

EInOutError::EInOutError(int code) : Exception(messageFor(code)), m_code(code)
{
}
