#pragma once

// What the program's file and registry operations give where no classic
// message is shown for a failure (the settings file, session files, started
// programs): the value, or why there is none. Where the user is shown the
// classic report (a reminder file, a settings read or write), the operation
// raises the program's exception instead.

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <variant>

struct IoError
{
    enum class Kind
    {
        Missing,    // no such file, program, key or value
        TooLarge,   // larger than the reader takes
        Unreadable, // not a regular file, the system refused a read, or data that cannot be fetched
        Damaged,    // not the format; `line`, `text` and `message` say where
        Newer,      // the format of a later version of the program
        Refused,    // a change or a start that cannot be made as asked
        Failed,     // the system refused; `code` is the classic run-time code
    };

    explicit IoError(Kind kind) : kind(kind) {}
    IoError(Kind kind, QString message) : kind(kind), message(std::move(message)) {}

    Kind kind;
    int code = 0;    // Failed: the classic code of the system's error
    int line = 0;    // Damaged: the line (from 1) where the text stopped being the format
    QByteArray text; // Damaged: that line as it stands (its start)
    QString message; // a description for a warning, where one was made
};

template <class T> class [[nodiscard]] IoResult
{
public:
    IoResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    IoResult(IoError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    explicit operator bool() const noexcept { return m_state.index() == 0; }

    T &operator*() & { return std::get<0>(m_state); }
    const T &operator*() const & { return std::get<0>(m_state); }
    T &&operator*() && { return std::get<0>(std::move(m_state)); }
    T *operator->() { return &std::get<0>(m_state); }
    const T *operator->() const { return &std::get<0>(m_state); }

    // Only when there is no value.
    const IoError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, IoError> m_state;
};

template <> class [[nodiscard]] IoResult<void>
{
public:
    IoResult() = default;
    IoResult(IoError error) : m_error(std::move(error)) {}

    explicit operator bool() const noexcept { return !m_error; }
    // Only when it failed.
    const IoError &error() const { return *m_error; }

private:
    std::optional<IoError> m_error;
};
