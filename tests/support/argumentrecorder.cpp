/*
 * Sets up a named pipe and a shell script that prints its arguments into it, then collects what
 * one run wrote. If the folder, the pipe or the script file can't be made, the constructor returns
 * with m_fd still -1.
 */
#include "argumentrecorder.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int PatienceMs = 10000;
}

ArgumentRecorder::ArgumentRecorder()
{
    if (!m_dir.isValid())
        return;
    const QByteArray pipe = QFile::encodeName(m_dir.filePath("arguments"));
    if (::mkfifo(pipe.constData(), 0600) != 0)
        return;
    QFile script(program());
    if (!script.open(QIODevice::WriteOnly))
        return;
    // The quoted "$@" keeps an argument with blanks on one line. The redirection covers the whole
    // loop, so the pipe is opened once, even with no arguments.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + pipe + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Open before the start, so the program's open for writing never blocks.
    m_fd = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ArgumentRecorder::~ArgumentRecorder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QString ArgumentRecorder::program() const
{
    return m_dir.filePath("record args");
}

QStringList ArgumentRecorder::arguments()
{
    QByteArray received;
    bool opened = false;
    for (;;) {
        pollfd watch{m_fd, POLLIN, 0};
        // The bound holds for each wait, not for the whole run.
        if (::poll(&watch, 1, PatienceMs) <= 0)
            return {"<no start>"};
        char buffer[4096];
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got > 0) {
            received.append(buffer, got);
            opened = true;
            continue;
        }
        // End of data once the writer has closed the pipe.
        if (got == 0 && (opened || (watch.revents & POLLHUP)))
            break;
        if (got < 0 && errno != EAGAIN)
            return {"<read error>"};
    }
    QStringList lines = QString::fromLocal8Bit(received).split('\n');
    // The text "a\nb\n" splits into a, b and an empty tail. Only that tail goes, so an empty last
    // argument survives.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
