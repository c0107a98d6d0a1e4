// Starting other programs: the Windows splitting of a command line, the
// lookup of a bare program name, and real starts without a shell that leave
// no child behind.

#include "argumentrecorder.h"
#include "io/process.h"
#include "launchrecorder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <sys/wait.h>

// GoogleTest finds this overload through the namespace of QString, which is the global one, so it
// has to stay outside the unnamed namespace below. Without it a failed comparison would not show
// the text in readable form. The quotes make an empty text or blanks at its ends visible.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// No child of ours is left, neither running nor as a zombie.
bool noChildLeft()
{
    // With WNOHANG the call gives 0 while a child still runs and a process id when it collects a
    // zombie; only -1 with ECHILD means there is none. A zombie found here is reaped by the check
    // itself, so asking a second time could give a different answer.
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Gives each test its own temporary folder and puts PATH back afterwards, so tests may change PATH
// freely.
class ProcessStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedPath = qgetenv("PATH");
    }

    // Runs after a failed assertion in a test body too, so a changed PATH does not reach the next
    // test in this process.
    void TearDown() override { qputenv("PATH", m_savedPath); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes a small script below the temporary folder, making the folders in its name first, and
    // returns its full path. Passing {} for the extra permissions leaves out the execute bit, for
    // files that must not count as programs.
    QString executable(const QString &name, QFile::Permissions extra = QFile::ExeOwner)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\nexit 0\n");
        out.close();
        out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | extra);
        return file;
    }

    // The argument vector the start of a command line hands to the launcher,
    // or none when nothing starts; no program is found on the path, so the
    // line's own splitting decides.
    QStringList startedFor(const QString &line)
    {
        // The temporary folder is the whole PATH here, so programs installed on the machine cannot
        // change the result.
        qputenv("PATH", QFile::encodeName(m_dir.path()));
        // A new recorder for each call, set up before the start, keeps the starts of one row out
        // of the next.
        LaunchRecorder recorder;
        Process::startCommandLine(line);
        return recorder.started.isEmpty() ? QStringList() : recorder.started.constFirst();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

TEST_F(ProcessStartTest, CommandLinesSplitTheWindowsWay)
{
    struct Row
    {
        const char *name;
        QString line;
        QStringList argv;
    };
    // Before a quote, each pair of backslashes gives one, and an odd one left over makes the quote
    // literal. Four and a quote give two backslashes and open a group; three and a quote give one
    // backslash and a plain quote. Backslashes not followed by a quote stay as they are.
    const Row rows[] = {
        {"program alone", "browse", {"browse"}},
        {"blanks and tabs separate, runs count once", "a  b\tc ", {"a", "b", "c"}},
        {"leading blanks are skipped", "   /data/kvne.html", {"/data/kvne.html"}},
        {"empty line", "", {}},
        {"blanks only", "  \t ", {}},
        {"backslashes of a path are plain",
         R"(C:\Web\browse.exe C:\WINDOWS\kvne.html)",
         {R"(C:\Web\browse.exe)", R"(C:\WINDOWS\kvne.html)"}},
        {"quoted program keeps its blanks",
         R"("C:\Program Files\web.exe" page)",
         {R"(C:\Program Files\web.exe)", "page"}},
        {"quotes group inside an argument", R"(p "a b" c"d e"f)", {"p", "a b", "cd ef"}},
        {"backslash quote is a literal quote", R"(p a\"b)", {"p", R"(a"b)"}},
        {"four backslashes and a quote give two and group", R"(p a\\\\"b c")", {"p", R"(a\\b c)"}},
        {"three backslashes and a quote give one and a quote", R"(p a\\\"b)", {"p", R"(a\"b)"}},
        {"doubled quote inside quotes", R"(p "a""b")", {"p", R"(a"b)"}},
        {"trailing backslash inside quotes", R"(p "c:\dir\\")", {"p", R"(c:\dir\)"}},
        {"empty quoted argument", R"(p "")", {"p", ""}},
        {"unclosed quote runs to the end", R"(p "a b)", {"p", "a b"}},
        {"shell characters are plain",
         "p a;b $(x) |y `z` >f &",
         {"p", "a;b", "$(x)", "|y", "`z`", ">f", "&"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(startedFor(row.line), row.argv) << row.name;
}

TEST_F(ProcessStartTest, ALongLineSplitsInOnePassAndALineTooLongStartsNothing)
{
    // Words of two characters with a blank after each; no run of them names
    // a program, so every run is a candidate the search could try.
    const auto words = [](qsizetype count) { return QStringLiteral("w ").repeated(count); };
    // Taking one off leaves room for a last word after the pairs. With a limit of 7, three pairs
    // fill 6 characters and one x fills the seventh, which makes 4 arguments.
    const qsizetype fitting = (Process::MaxCommandLineLength - 1) / 2;
    const QString longest =
        words(fitting) + QString("x").repeated(Process::MaxCommandLineLength - 2 * fitting);
    struct Row
    {
        const char *name;
        QString line;
        qsizetype argc; // 0: nothing started
    };
    const Row rows[] = {
        {"as long as a line can be", longest, fitting + 1},
        {"a character longer", longest + "x", 0},
        {"300,000 words", words(300'000), 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Ties the expected counts to the limit: 300,000 words are 600,000 characters, so raising
        // the limit that far stops the test here instead of giving a misleading count.
        ASSERT_EQ(row.line.size() <= Process::MaxCommandLineLength, row.argc > 0);
        const QStringList argv = startedFor(row.line);
        EXPECT_EQ(argv.size(), row.argc);
        if (row.argc > 0) {
            EXPECT_EQ(argv.constFirst(), "w");
            // Holds for an odd limit; an even one would leave two characters for the last word.
            EXPECT_EQ(argv.constLast(), "x");
        }
    }
}

TEST_F(ProcessStartTest, QuotedArgumentsSplitBackUnchanged)
{
    const QString arguments[] = {
        "plain",  "with blank", "",
        R"(a"b)", R"(c:\dir\)", R"(c:\dir with\ blanks\\)",
        R"(\")",  "tab\there",  R"(/opt/My Apps/share/kelvane/kvne.html)",
        R"(""")",
    };
    // The word p takes the program's place, so the quoted text is split as an argument. An empty
    // argument must come back as an empty one, not vanish.
    for (const QString &argument : arguments) {
        const QString line = "p " + Process::quoteArgument(argument);
        EXPECT_EQ(startedFor(line), (QStringList{"p", argument})) << line.toStdString();
    }
    // The round trip alone would also pass if every argument were quoted.
    EXPECT_EQ(Process::quoteArgument("/usr/share/kelvane/kvne.html"),
              "/usr/share/kelvane/kvne.html")
        << "a path without blanks stays as it is";
}

TEST_F(ProcessStartTest, BareNamesAreFoundOnThePath)
{
    const QString tool = executable("bin/kvtool");
    executable("bin/notrun", {});
    QDir().mkpath(path("bin/folder"));
    // The missing folder and the empty entry between the two colons come first, so the search has
    // to get past both to reach bin.
    qputenv("PATH", ("/nonexistent::" + path("bin")).toLocal8Bit());

    EXPECT_EQ(Process::findProgram("kvtool"), tool);
    EXPECT_EQ(Process::findProgram(tool), tool) << "a path is taken as it is";
    EXPECT_EQ(Process::findProgram("notrun"), "") << "not executable";
    EXPECT_EQ(Process::findProgram("folder"), "") << "a folder is no program";
    EXPECT_EQ(Process::findProgram("missing"), "");
    EXPECT_EQ(Process::findProgram("bin/kvtool"), "")
        << "a relative path is not searched on the PATH";
    EXPECT_EQ(Process::findProgram(R"(d:\progra~1\games\pindle2.exe)"), "");
}

TEST_F(ProcessStartTest, TheCurrentFolderIsNeverSearched)
{
    // Empty and relative PATH entries stand for the current folder to the
    // system's own search; here they are skipped.
    const QString here = executable("kvhere");
    executable("sub/kvsub");
    // A backslash is an ordinary character in a file name here, so this is one file lying directly
    // in the folder that becomes current.
    executable(R"(c:\kvclassic.exe)");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path(".")));
    // The current folder belongs to the whole process, so it is put back however the test ends.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    for (const char *entries : {"/usr/bin:/bin:", ":/usr/bin", "/usr/bin::/bin", ".", "sub", ""}) {
        qputenv("PATH", entries);
        EXPECT_EQ(Process::findProgram("kvhere"), "") << entries;
        EXPECT_EQ(Process::findProgram("kvsub"), "") << entries;
        EXPECT_EQ(Process::findProgram(R"(c:\kvclassic.exe)"), "") << entries;
    }
    // PATH is empty after the last round, so only the path itself can lead to the file.
    EXPECT_EQ(Process::findProgram("./kvhere"), here) << "a path names the file as it is";
}

TEST_F(ProcessStartTest, AnUnquotedProgramWithBlanksIsTheShortestRunOfWordsThatNamesOne)
{
    const QString browser = executable("My Browser/browse now");
    LaunchRecorder recorder;
    // A reference, so it also shows the starts made further down.
    const QList<QStringList> &started = recorder.started;
    Process::startCommandLine(browser + " --new-window  /data/kvne.html");
    Process::startCommandLine("/no such/browser /data/kvne.html");
    // A shorter run that names a program wins, as the system's own search.
    const QString shorter = executable("My Browser/browse");
    Process::startCommandLine(browser + " page");

    ASSERT_EQ(started.size(), 3);
    EXPECT_EQ(started[0], (QStringList{browser, "--new-window", "/data/kvne.html"}));
    EXPECT_EQ(started[1], (QStringList{"/no", "such/browser", "/data/kvne.html"}))
        << "when nothing is found the first word stays the program";
    EXPECT_EQ(started[2], (QStringList{shorter, "now", "page"}));
}

TEST_F(ProcessStartTest, RealStartPassesShellCharactersAsPlainArgumentsAndLeavesNoChild)
{
    ArgumentRecorder recorder;
    ASSERT_TRUE(recorder.isValid());
    const QString marker = path("marker");
    // Both substitution forms would create the marker if a shell expanded them. The quoted one
    // stays a single argument, while the one in backquotes splits at its blank.
    const QString line = recorder.program() + " a;b \"$(touch " + marker + ")\" `touch " + marker +
                         "` \"two words\" |tail";

    EXPECT_TRUE(Process::startCommandLine(line));
    EXPECT_TRUE(noChildLeft()) << "the started program is not our child";
    EXPECT_EQ(recorder.arguments(), (QStringList{"a;b", "$(touch " + marker + ")", "`touch",
                                                 marker + "`", "two words", "|tail"}));
    EXPECT_FALSE(QFile::exists(marker)) << "no shell ran the command line";
}

TEST_F(ProcessStartTest, RealStartFindsABareNameOnThePath)
{
    ArgumentRecorder recorder;
    ASSERT_TRUE(recorder.isValid());
    const QFileInfo program(recorder.program());
    // The first folder does not exist, so the name is found only if the search goes on to the
    // second.
    qputenv("PATH", ("/nonexistent:" + program.absolutePath()).toLocal8Bit());

    EXPECT_TRUE(Process::startCommandLine(program.fileName() + " x"));
    EXPECT_EQ(recorder.arguments(), QStringList{"x"});
    EXPECT_TRUE(noChildLeft());
}

TEST_F(ProcessStartTest, AProgramThatCannotStartReportsFalseAndLeavesNoChild)
{
    const QString notExecutable = executable("plain", {});
    const QString badInterpreter = path("bad");
    {
        QFile out(badInterpreter);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The file has its execute bit, so what fails is running it: the interpreter it names is
        // missing.
        out.write("#!/nonexistent/interpreter\n");
        out.close();
        out.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    }
    const QString lines[] = {
        R"(d:\progra~1\games\pindle2.exe)", notExecutable, badInterpreter + " arg", "   ", "",
    };
    for (const QString &line : lines) {
        EXPECT_FALSE(Process::startCommandLine(line)) << line.toStdString();
        // Checked after each line, so a child left behind is reported with the line that caused
        // it.
        EXPECT_TRUE(noChildLeft()) << line.toStdString();
    }
}

} // namespace
