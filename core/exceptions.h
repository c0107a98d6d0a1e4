#pragma once

// The program's own error classes. Handlers never catch them: they unwind to
// the dispatcher, which shows the default error report (message + ".").

#include <QByteArray>
#include <QString>

#include <exception>

class Exception : public std::exception
{
public:
    explicit Exception(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A silent abort: ends the handler, shows nothing.
class EAbort : public Exception
{
public:
    EAbort() : Exception(QString()) {}
};

// A text that is not a time, or another failed conversion.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// A failed read or write of the settings store.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

// An operation asked of a window in a state that does not allow it.
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;
};

// A masked field whose content fails its check when the user leaves it.
class EEditError : public Exception
{
public:
    using Exception::Exception;
};

// A failed file operation, with the classic run-time error code.
class EInOutError : public Exception
{
public:
    explicit EInOutError(int code);

    int code() const noexcept { return m_code; }
    // The classic run-time library's message for a code.
    static QString messageFor(int code);

private:
    int m_code;
};
