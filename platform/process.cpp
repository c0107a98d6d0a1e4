/*
 * Starts other programs without waiting for them to finish, from a command line or a ready
 * argument list. startCommandLine() separates the program name from the arguments and hands both
 * to start(), which either calls an installed launcher or looks the program up and starts it
 * detached. quoteArgument() is the counterpart of the splitting: what it writes, splitArguments()
 * reads back as one argument. The launcher is shared by the whole process.
 */
#include "process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringView>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#else
#include <QProcess>
#endif

namespace {

Process::Launcher replacement;

bool isBlank(QChar c)
{
    // Line breaks are not blanks here, so they stay part of an argument.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype skipBlanks(QStringView text, qsizetype at)
{
    while (at < text.size() && isBlank(text.at(at)))
        ++at;
    return at;
}

// The arguments after the program name, by the C run-time's rules.
QStringList splitArguments(QStringView text)
{
    QStringList arguments;
    qsizetype at = skipBlanks(text, 0);
    while (at < text.size()) {
        QString argument;
        // Quotes switch this on and off anywhere in a word, so a" "b is the single argument "a b",
        // and an empty pair of quotes gives an empty argument.
        bool quoted = false;
        while (at < text.size()) {
            const QChar c = text.at(at);
            if (!quoted && isBlank(c))
                break;
            if (c == QLatin1Char('\\')) {
                qsizetype end = at;
                while (end < text.size() && text.at(end) == QLatin1Char('\\'))
                    ++end;
                const qsizetype count = end - at;
                // Backslashes are special only before a quote, where each pair yields one. Three
                // and a quote give one backslash and a literal quote; two and a quote give one
                // backslash, and the quote is then handled as a delimiter on the next turn. Those
                // in C:\dir\file stay as they are.
                if (end < text.size() && text.at(end) == QLatin1Char('"')) {
                    argument.append(QString(count / 2, QLatin1Char('\\')));
                    if (count % 2 == 1) {
                        argument.append(QLatin1Char('"'));
                        ++end;
                    }
                } else {
                    argument.append(QString(count, QLatin1Char('\\')));
                }
                at = end;
                continue;
            }
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one literal quote and the quoting goes
                // on: "a""b" gives a"b.
                if (quoted && at + 1 < text.size() && text.at(at + 1) == QLatin1Char('"')) {
                    argument.append(QLatin1Char('"'));
                    at += 2;
                    continue;
                }
                quoted = !quoted;
                ++at;
                continue;
            }
            argument.append(c);
            ++at;
        }
        arguments.append(argument);
        at = skipBlanks(text, at);
    }
    return arguments;
}

// The program name at the start of a line: up to the closing quote when it is
// quoted, else up to the first blank. `end` is where the arguments begin.
QString programName(QStringView line, qsizetype &end)
{
    const qsizetype start = skipBlanks(line, 0);
    if (start < line.size() && line.at(start) == QLatin1Char('"')) {
        // Backslashes do not escape here, unlike in the arguments. For "a b" c the name is a b and
        // end is 5. Without a closing quote the name runs to the end of the line, and end is kept
        // from passing it.
        qsizetype close = line.indexOf(QLatin1Char('"'), start + 1);
        if (close < 0)
            close = line.size();
        end = std::min(close + 1, line.size());
        return line.sliced(start + 1, close - start - 1).toString();
    }
    end = start;
    while (end < line.size() && !isBlank(line.at(end)))
        ++end;
    return line.sliced(start, end - start).toString();
}

#ifdef Q_OS_UNIX

// Writes an errno value to the exec-status pipe; only async-signal-safe calls
// happen between fork and exec.
void reportFailure(int fd)
{
    // Copied at once, before another call can change errno.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(fd, &error, sizeof error);
}

// Double fork: the middle process ends at once and is reaped here, so the
// program runs on as a child of init and never becomes our zombie. A
// close-on-exec pipe tells whether the exec itself succeeded.
bool startDetached(const QString &path, const QStringList &argv)
{
    const QByteArray file = QFile::encodeName(path);
    std::vector<QByteArray> encoded;
    encoded.reserve(argv.size());
    for (const QString &argument : argv)
        encoded.push_back(QFile::encodeName(argument));
    // Everything that allocates is done before the fork, because the child of a threaded process
    // may not rely on the heap. The pointers refer to the buffers in encoded, which has to outlive
    // them.
    std::vector<char *> pointers;
    for (QByteArray &argument : encoded)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;

    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(status[0]);
        const pid_t program = ::fork();
        if (program == 0) {
            ::setsid();
            // The signal mask and ignored signals carry over through exec, so they are put back to
            // defaults for the new program.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            ::signal(SIGCHLD, SIG_DFL);
#ifdef CLOSE_RANGE_CLOEXEC
            // Our own descriptors (the display connection, files) stay ours.
            ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
            ::execv(file.constData(), pointers.data());
            // Reached only if execv failed. The pipe is still open then, since close-on-exec takes
            // effect only when exec succeeds.
            reportFailure(status[1]);
            ::_exit(127);
        }
        // A failed second fork is reported through the same pipe, so the caller sees it as a
        // failed start.
        if (program < 0)
            reportFailure(status[1]);
        ::_exit(0);
    }
    ::close(status[1]);
    if (middle < 0) {
        ::close(status[0]);
        return false;
    }
    // Waits again when a signal interrupts it; the middle process ends at once, so this is short.
    while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    // End of file means every write end is closed: ours above, the middle's when it ended, and the
    // program's by a successful exec. Bytes received, or a read error, count as failure. True says
    // only that the program began.
    return got == 0;
}

#else

bool startDetached(const QString &path, const QStringList &argv)
{
    // QProcess takes the program separately, so the name in front is dropped.
    return QProcess::startDetached(path, argv.mid(1));
}

#endif

} // namespace

namespace Process {

QString quoteArgument(const QString &argument)
{
    // An empty argument needs quotes or it would vanish from the line. Backslashes alone need
    // none, as they are literal unless a quote follows.
    const bool plain = !argument.isEmpty()
                       && std::none_of(argument.begin(), argument.end(), [](QChar c) {
                              return isBlank(c) || c == QLatin1Char('"');
                          });
    if (plain)
        return argument;
    QString quoted(QLatin1Char('"'));
    qsizetype backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // Doubled so that they survive, plus one to escape the quote: a single backslash
            // before a quote becomes three.
            quoted.append(QString(backslashes * 2 + 1, QLatin1Char('\\')));
            quoted.append(c);
        } else {
            quoted.append(QString(backslashes, QLatin1Char('\\')));
            quoted.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote must not escape it.
    quoted.append(QString(backslashes * 2, QLatin1Char('\\')));
    quoted.append(QLatin1Char('"'));
    return quoted;
}

QString findProgram(const QString &name)
{
    auto executable = [](const QString &path) {
        const QFileInfo info(path);
        return info.isFile() && info.isExecutable();
    };
    if (name.isEmpty())
        return {};
    // A name with a slash is a path already and is not searched for.
    if (name.contains(QLatin1Char('/')))
        return executable(name) ? name : QString();
    QString path = qEnvironmentVariable("PATH");
    // The default folders apply only when PATH is not set at all.
    if (!qEnvironmentVariableIsSet("PATH"))
        path = QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    const QStringList folders = path.split(QLatin1Char(':'));
    for (const QString &folder : folders) {
        // An empty entry is the current folder, as for the system's launcher.
        const QString candidate = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                      .filePath(name);
        if (executable(candidate))
            return candidate;
    }
    return {};
}

bool startCommandLine(const QString &commandLine)
{
    const QStringView line(commandLine);
    const qsizetype first = skipBlanks(line, 0);
    // Nothing but blanks starts nothing; past this test, line.at(first) is valid.
    if (first == line.size())
        return false;
    qsizetype end = 0;
    QString program = programName(line, end);
    // A quoted name is taken as it stands. For /opt/my app/run -x, /opt/my is tried first, then
    // /opt/my app/run; if that is found, the arguments begin after it. If no run of words fits,
    // the first word remains the program.
    if (line.at(first) != QLatin1Char('"') && findProgram(program).isEmpty()) {
        // Unquoted: a longer run of words may name the program, as in
        // C:\Program Files\browser.exe; the shortest one that does wins.
        qsizetype wordEnd = end;
        while (wordEnd < line.size()) {
            wordEnd = skipBlanks(line, wordEnd);
            while (wordEnd < line.size() && !isBlank(line.at(wordEnd)))
                ++wordEnd;
            const QString candidate = line.sliced(first, wordEnd - first).toString();
            if (!findProgram(candidate).isEmpty()) {
                program = candidate;
                end = wordEnd;
                break;
            }
        }
    }
    QStringList argv{program};
    argv.append(splitArguments(line.sliced(end)));
    return start(argv);
}

bool start(const QStringList &argv)
{
    // The launcher comes before all checks, so it also receives empty lists and programs that
    // cannot be found.
    if (replacement)
        return replacement(argv);
    if (argv.isEmpty())
        return false;
    const QString path = findProgram(argv.first());
    if (path.isEmpty())
        return false;
    // The path found is what gets executed, while argv keeps the name as the caller gave it.
    return startDetached(path, argv);
}

void setLauncher(Launcher launcher)
{
    // A launcher that tests false brings back the normal start.
    replacement = std::move(launcher);
}

} // namespace Process
