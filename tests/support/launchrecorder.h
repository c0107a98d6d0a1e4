#pragma once

// In place of the real start of programs, for its lifetime: notes every
// argument vector the program would start and answers as told.

#include <QList>
#include <QStringList>

#include "io/process.h"

class LaunchRecorder : public Process::Launcher
{
public:
    explicit LaunchRecorder(bool answer = true) : m_answer(answer) { Process::setLauncher(this); }
    ~LaunchRecorder() override { Process::setLauncher(nullptr); }
    LaunchRecorder(const LaunchRecorder &) = delete;
    LaunchRecorder &operator=(const LaunchRecorder &) = delete;

    IoResult<void> start(const QStringList &argv) override
    {
        started.append(argv);
        if (!m_answer)
            return IoError(IoError::Kind::Refused);
        return {};
    }

    QList<QStringList> started;

private:
    bool m_answer;
};
