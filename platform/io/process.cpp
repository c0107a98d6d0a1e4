#include "io/process.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringView>

#include <algorithm>

#include <climits>

#include "core/installable.h"

namespace {

// Process-wide: every program the program starts goes through one launcher;
// tests install one that records.
Process::Launcher *installedLauncher = nullptr;

bool isBlank(QChar c)
{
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

// The folders a bare name is looked up in: PATH's absolute entries. An empty
// or relative entry would mean the current folder, wherever the program was
// started, so it is skipped.
QStringList searchFolders()
{
    const QString path = qEnvironmentVariableIsSet("PATH")
                             ? qEnvironmentVariable("PATH")
                             : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    QStringList folders;
    for (const QString &folder : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder);
    }
    return folders;
}

} // namespace

namespace Process {

QString quoteArgument(const QString &argument)
{
    const bool plain = !argument.isEmpty() &&
                       std::none_of(argument.begin(), argument.end(),
                                    [](QChar c) { return isBlank(c) || c == QLatin1Char('"'); });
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
    if (name.isEmpty())
        return {};
    if (name.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(QFileInfo(name).absoluteFilePath());
    // A path of the classic system ("d:\progra~1\games\pindle2.exe") names
    // no program here, and is never looked up on PATH.
    if (name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
        return {};
    const QStringList folders = searchFolders();
    // An empty list would make Qt search PATH as it stands.
    return folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
}

IoResult<void> startCommandLine(const QString &commandLine)
{
    if (commandLine.size() > MaxCommandLineLength)
        return IoError{IoError::Kind::Refused};
    const QStringView line(commandLine);
    const qsizetype first = skipBlanks(line, 0);
    if (first == line.size())
        return IoError{IoError::Kind::Refused};
    qsizetype end = 0;
    QString program = programName(line, end);
    if (line.at(first) != QLatin1Char('"') && findProgram(program).isEmpty()) {
        // Unquoted: a longer run of words may name the program, as in
        // /opt/My Browser/browser; the shortest one that does wins.
        qsizetype wordEnd = end;
        while (wordEnd < line.size()) {
            wordEnd = skipBlanks(line, wordEnd);
            while (wordEnd < line.size() && !isBlank(line.at(wordEnd)))
                ++wordEnd;
            // No file has a longer name (each character is a byte at least),
            // nor has any longer run: looking further would only cost the
            // square of the line's length.
            if (wordEnd - first >= PATH_MAX)
                break;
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
    return launcher().start(argv);
}

IoResult<void> Launcher::start(const QStringList &argv)
{
    const QString path = argv.isEmpty() ? QString() : findProgram(argv.first());
    if (path.isEmpty())
        return IoError{IoError::Kind::Missing};
    // Qt's detached start: no shell, and the program runs on as a child of
    // init, so none is left for us to reap.
    if (!QProcess::startDetached(path, argv.mid(1)))
        return IoError{IoError::Kind::Refused};
    return {};
}

Launcher &launcher()
{
    return installedOr(installedLauncher);
}

void setLauncher(Launcher *launcher)
{
    installedLauncher = launcher;
}

} // namespace Process
