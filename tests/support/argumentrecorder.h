#pragma once

// A small program for real starts: it writes the arguments it was given, one
// a line, into a pipe that the test reads. The test waits on the pipe, not on
// the clock, and a start through a shell would show in what arrives.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ArgumentRecorder
{
public:
    ArgumentRecorder();
    ~ArgumentRecorder();
    ArgumentRecorder(const ArgumentRecorder &) = delete;
    ArgumentRecorder &operator=(const ArgumentRecorder &) = delete;

    bool isValid() const { return m_fd >= 0; }

    // The program to start: an executable file whose name has a blank in it,
    // as many install paths do.
    QString program() const;

    // The arguments of the one run, after the program has written them;
    // {"<no start>"} when nothing arrived within a generous bound.
    QStringList arguments();

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
};
