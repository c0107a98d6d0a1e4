// The reminder file commands of the main window: Open, the command-line open,
// Save As run by a reminder window's SAVE and by the tool bar, and the two
// file dialogs behind them.

#include "appfixture.h"
#include "classic/filedialog.h"
#include "controls/bitbtn.h"
#include "controls/longtextedit.h"
#include "core/localetimesettings.h"
#include "faultysystem.h"
#include "framestyle.h"
#include "io/commandline.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"

#include "core/textfile.h"
#include "windowcontrols.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <ostream>

// Readable failure messages.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The macro is a string literal that the compiler joins to the rest. The trailing slash matters,
// because the tests append bare file names such as "program.qkr" to this.
const QString Fixtures = QStringLiteral(KV_TEST_DATA "/reminders/");
// A dialog answer: the user accepts the name the dialog proposes.
const QString AcceptProposed = QStringLiteral("<the proposed name>");

// A file that cannot be opened gives the text "<missing>" instead of empty bytes, so a comparison
// tells it from a file that exists but is empty, and the failure message says so.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// Has to return void, since ASSERT_TRUE leaves a function by a plain return. It leaves this helper
// alone; the calling test goes on. The file is closed, and so flushed, when the function ends,
// before a command reads it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Types text into a control as the keyboard would, one key at a time.
void typeKeys(QWidget *to, const QString &text)
{
    for (const QChar c : text) {
        // For printable ASCII, Qt's key codes equal the upper-case character codes, so 'c' is sent
        // as 0x43, Key_C, with "c" as its text. The blank has a branch of its own below, and
        // anything beyond ASCII goes out as an unknown key that still carries its text.
        const bool ascii = c.unicode() > 0x20 && c.unicode() < 0x7f;
        const int key = c == QLatin1Char(' ') ? int(Qt::Key_Space)
                        : ascii               ? int(c.toUpper().unicode())
                                              : int(Qt::Key_unknown);
        // Shift is given for capital letters alone. A character such as '!' comes without it,
        // which is enough for a field that inserts the text of the event.
        const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QString(c));
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, mods, QString(c));
        QApplication::sendEvent(to, &release);
    }
}

// What a dialog showed when it was asked, as the dialog the program prepares
// shows it.
struct DialogSeen
{
    FileDialogKind kind;
    QString title, filter, proposed;
};

// Answers file dialogs without running them. A test queues names in answers, the responder takes
// one for each dialog and notes in seen what that dialog would have shown. A dialog without an
// answer fails the test, and so does an answer left over at the end.
class FileCommandsTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The command line has to be in place before the forms are created and first activated,
        // because that activation opens a reminder named on it. A derived fixture therefore fills
        // arguments before it calls this SetUp.
        takeArguments(arguments);
        app->setTitle("Kelvane");
        app->createForm(MainForm);
        app->createForm(Form1);
        // Installed before the main form is shown, so that a dialog coming up as early as the
        // first activation would be noticed too. The returned name stands for the user's choice,
        // and an empty one for Cancel.
        FileDialog::setResponder([this](const FileDialog &dialog) {
            // A real QFileDialog is set up but not shown. Title, filters and mode are read back
            // from it, so they are what Qt makes of the program's settings.
            QFileDialog shown;
            dialog.setUp(shown);
            seen.push_back({shown.acceptMode() == QFileDialog::AcceptOpen ? FileDialogKind::Open
                                                                          : FileDialogKind::Save,
                            shown.windowTitle(), shown.nameFilters().join(QStringLiteral(";;")),
                            dialog.fileName()});
            // Runs after the dialog is recorded and before its answer is taken, so a test can look
            // at the dialog while the command is still waiting.
            if (whileShown)
                whileShown(dialog);
            if (answers.isEmpty()) {
                // ADD_FAILURE and not an ASSERT, which could not be used in a function returning a
                // QString. The null string returned next cancels the dialog, so the command can
                // end.
                ADD_FAILURE() << "a dialog nobody expected";
                return QString();
            }
            const QString answer = answers.takeFirst();
            return answer == AcceptProposed ? dialog.fileName() : answer;
        });
        // The first activation (which opens a command-line reminder).
        MainForm->show();
        MainForm->activateWindow();
        // Makes the form the active window within Qt as well, so the activation does not rest on
        // the window system granting the request above. The events processed next let it take
        // effect before the test body starts.
        QApplication::setActiveWindow(MainForm);
        processEvents();
    }

    void TearDown() override
    {
        // The other half of the check in the responder: a name still queued means that a command
        // did not ask although the test expected it to.
        EXPECT_TRUE(answers.isEmpty()) << "dialogs not shown: " << answers.join(", ").toStdString();
        // The setting belongs to the class and not to an object, so it is cleared here to keep it
        // from reaching the next test.
        TextFile::setSystem(nullptr);
        AppFixture::TearDown();
    }

    QString path(const QString &name) const { return folder.filePath(name); }
    // Lists plain files without folders, sorted by name as QDir does by default, so tests can
    // compare the result with a fixed list.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    // Makes the window by the command's own handler and fills it by key strokes, so the fields'
    // own input handling is part of the test. An empty argument leaves its field as a new window
    // has it.
    TMDIChild *newReminder(const QString &message = QString(), const QString &time = QString())
    {
        MainForm->FileNewItemClick();
        processEvents();
        TMDIChild *window = MainForm->activeReminderWindow();
        if (!message.isEmpty()) {
            messageFieldOf(*window)->setFocus();
            typeKeys(messageFieldOf(*window), message);
        }
        if (!time.isEmpty()) {
            timeFieldOf(*window)->setFocus();
            // Typing starts at the first place of the mask. The colons are not typed: the eight
            // keys "083000AM" become the ten characters "08:30:00AM".
            timeFieldOf(*window)->setCursorPosition(0);
            typeKeys(timeFieldOf(*window), time);
        }
        return window;
    }

    // SAVE of a reminder window, with the name the user gives ("" cancels).
    void save(TMDIChild *window, const QString &answer)
    {
        // Queued before the click, because the command asks for the name while the click is being
        // handled. An answer added afterwards would come too late.
        answers << answer;
        saveButtonOf(*window)->click();
        processEvents();
    }

    // File > Open, with the name the user picks ("" cancels).
    void open(const QString &answer)
    {
        answers << answer;
        actionOf(*MainForm, "FileOpenItem")->trigger();
        processEvents();
    }

    // Created with the fixture object, before any SetUp runs, so a derived fixture can put files
    // here first. The folder and its contents go away with the fixture.
    QTemporaryDir folder;
    QStringList arguments; // the simulated command line of this start
    // Used up from the front, in the order in which the dialogs appear.
    QStringList answers;
    std::vector<DialogSeen> seen;
    // Empty unless a test sets it.
    std::function<void(const FileDialog &)> whileShown;
};

} // namespace

TEST_F(FileCommandsTest, TypedReminderSavedAndOpenedAgainIsTheSameReminder)
{
    TMDIChild *typed = newReminder(QStringLiteral("Call the bank"), QStringLiteral("103000PM"));
    // Checks the typing itself first, so that a wrong time in the saved file further down can be
    // put down to saving.
    ASSERT_EQ(timeFieldOf(*typed)->reminderTimeText(), "10:30:00PM");
    okButtonOf(*typed)->click();
    ASSERT_EQ(Main::ActiveReminderCount, 1);

    save(typed, path("bank"));
    // This is the whole format: the message, then the time as the field shows it, each ended by CR
    // LF. The name was given as "bank", and the extension is added by the command.
    EXPECT_EQ(bytesOf(path("bank.QKR")), QByteArray("Call the bank\r\n10:30:00PM\r\n"));
    EXPECT_EQ(filesInFolder(), QStringList({"bank.QKR"}));
    EXPECT_EQ(typed->windowTitle(), path("bank.QKR")) << "SAVE titles the window with the file";
    EXPECT_TRUE(typed->armed()) << "saving leaves the reminder armed";

    open(path("bank.QKR"));
    ASSERT_EQ(MainForm->reminderWindows().size(), 2);
    TMDIChild *opened = MainForm->activeReminderWindow();
    ASSERT_NE(opened, typed);
    // An opened window is titled with its message, unlike the saved one above, which is titled
    // with its path.
    EXPECT_EQ(opened->windowTitle(), "Call the bank");
    EXPECT_EQ(messageFieldOf(*opened)->text(), "Call the bank");
    EXPECT_EQ(timeFieldOf(*opened)->reminderTimeText(), "10:30:00PM");
    EXPECT_FALSE(opened->armed());
    EXPECT_TRUE(okButtonOf(*opened)->isEnabled());
    EXPECT_FALSE(cancelButtonOf(*opened)->isEnabled());
    // The count is still the one of the typed window, whose reminder was armed by OK before it was
    // saved.
    EXPECT_EQ(Main::ActiveReminderCount, 1) << "an opened reminder is not armed";
    EXPECT_EQ(statusPanelTextOf(*MainForm, 1), "1");
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(FileCommandsTest, DialogsShowTheirTitleAndFilterAndProposeTheirOwnLastName)
{
    writeBytes(path("first.QKR"), "First\r\n09:00:00AM\r\n");
    TMDIChild *window = newReminder(QStringLiteral("Second"));

    // Open and Save each remember their own name. This open sees no name and leaves first.QKR for
    // the next one; the save leaves second.QKR. The two cancelled dialogs show these names without
    // changing them, and the second open still proposes first.QKR although a save came between.
    open(path("first.QKR"));
    save(window, path("second"));
    open(QString());         // cancelled
    save(window, QString()); // cancelled
    open(path("second.QKR"));
    // The save fails, yet the last dialog proposes elsewhere/x.QKR: the name is remembered, with
    // its extension, before it is known whether the file can be written.
    save(window, path("elsewhere/x")); // fails: no such folder
    save(window, QString());

    struct Expected
    {
        FileDialogKind kind;
        QString proposed;
    };
    const Expected expected[] = {
        {FileDialogKind::Open, ""},
        {FileDialogKind::Save, ""},
        {FileDialogKind::Open, path("first.QKR")},
        {FileDialogKind::Save, path("second.QKR")},
        {FileDialogKind::Open, path("first.QKR")},
        {FileDialogKind::Save, path("second.QKR")},
        {FileDialogKind::Save, path("elsewhere/x.QKR")},
    };
    // Stops the test on a different count, because the loop uses the index of seen for expected as
    // well.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].kind, expected[i].kind);
        EXPECT_EQ(seen[i].proposed, expected[i].proposed);
        if (seen[i].kind == FileDialogKind::Open) {
            EXPECT_EQ(seen[i].title, "Open Kelvane Reminder");
            EXPECT_EQ(seen[i].filter, "Reminder Files (*.QKR)");
        } else {
            EXPECT_EQ(seen[i].title, "Save As") << "the save dialog keeps the system's title";
            EXPECT_EQ(seen[i].filter, "Reminder Files(*.QKR) (*.QKR)");
        }
    }
}

TEST_F(FileCommandsTest, SaveAppendsTheExtensionOnlyWhenTheNameLacksIt)
{
    struct Case
    {
        const char *typed, *written;
    };
    // The extension counts in any mixture of cases, but only at the very end of the name. So
    // "c.qkr" stays as it is, while "f.QKR.bak" and "g.QKRx" get a further ".QKR".
    const Case cases[] = {
        {"a", "a.QKR"},           {"b.QKR", "b.QKR"},
        {"c.qkr", "c.qkr"},       {"d.Qkr", "d.Qkr"},
        {"e.txt", "e.txt.QKR"},   {"f.QKR.bak", "f.QKR.bak.QKR"},
        {"g.QKRx", "g.QKRx.QKR"}, {"with blank", "with blank.QKR"},
    };
    TMDIChild *window = newReminder(QStringLiteral("Hello"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        save(window, path(c.typed));
        // A time that was not typed is saved as the empty mask: ten characters, with blanks for
        // the digits and for AM or PM. The message stays "Hello" through all the rounds, although
        // each save gives the window a new title.
        EXPECT_EQ(bytesOf(path(c.written)), QByteArray("Hello\r\n  :  :    \r\n"));
        EXPECT_EQ(window->windowTitle(), path(c.written));
        EXPECT_EQ(MainForm->saveDialogFileName(), path(c.written));
    }

    // Accepting the proposed name again replaces that file without a question.
    save(window, path("a"));
    // Without this change the file would already hold the expected bytes, and a save that wrote
    // nothing would pass.
    writeBytes(path("a.QKR"), "changed meanwhile\r\n");
    save(window, AcceptProposed);
    EXPECT_EQ(seen.back().proposed, path("a.QKR"));
    EXPECT_EQ(bytesOf(path("a.QKR")), QByteArray("Hello\r\n  :  :    \r\n"));
    EXPECT_EQ(window->windowTitle(), path("a.QKR"));
    EXPECT_FALSE(QFile::exists(path("a.QKR.QKR")));
    // Eight cases leave eight files. The two further saves to a.QKR replaced it and added none.
    EXPECT_EQ(filesInFolder().size(), std::size(cases));
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(FileCommandsTest, CaptionAfterSaveIsTheFileAndAfterCancelTheLastSavedName)
{
    TMDIChild *first = newReminder(QStringLiteral("One"));
    save(first, QString());
    // A new window is titled "ReminderSet", so the empty title shows that a cancelled save sets
    // the caption as well. It takes the save dialog's name, which is still empty here.
    EXPECT_EQ(first->windowTitle(), "") << "nothing saved yet in this run";

    save(first, path("one"));
    EXPECT_EQ(first->windowTitle(), path("one.QKR"));

    TMDIChild *second = newReminder(QStringLiteral("Two"));
    save(second, QString());
    // This window takes the title one.QKR without having been written there. The checks below make
    // sure that the file still holds the first window's message.
    EXPECT_EQ(second->windowTitle(), path("one.QKR")) << "the name of the last save in the run";
    EXPECT_EQ(filesInFolder(), QStringList({"one.QKR"}));
    EXPECT_EQ(bytesOf(path("one.QKR")), QByteArray("One\r\n  :  :    \r\n"));
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(FileCommandsTest, CancelledOpenChangesNothing)
{
    // A successful open puts the file's message and time into these two globals. Values that no
    // file supplies make it visible if a cancelled open clears or overwrites them.
    Main::ReminderMessage = "kept";
    Main::ReminderTime = "01:02:03AM";
    open(QString());
    EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
    EXPECT_EQ(Main::ReminderMessage, "kept");
    EXPECT_EQ(Main::ReminderTime, "01:02:03AM");
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

TEST_F(FileCommandsTest, OpenThatCannotReadTheFileReportsAndOpensNoWindow)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("a folder"));
    {
        // Sparse: a gigabyte that takes no room on disk.
        QFile huge(path("huge.QKR"));
        // The file begins like a reminder, with a line of six bytes, and is then extended with
        // zeros to 1,000,000,000 bytes. The enclosing block closes it before the command tries to
        // read it.
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.write("Call\r\n") == 6 &&
                    huge.resize(1000 * 1000 * 1000));
    }
    struct Case
    {
        const char *name;
        QString picked;
        QString report;
    };
    // A missing file and a missing folder are reported differently: "File not found." when the
    // folder is there, "Invalid filename." when it is not. A file that is too large and a folder
    // picked as a file share the third report.
    const Case cases[] = {
        {"removed between dialog and read", path("gone.QKR"), "File not found."},
        {"larger than any reminder", path("huge.QKR"), "File access denied."},
        {"a folder", path("a folder"), "File access denied."},
        {"in a folder that does not exist", path("no folder/x.QKR"), "Invalid filename."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes and globals are set afresh for each case, so the single box and the kept values
        // belong to this open and not to an earlier one.
        boxes->clear();
        Main::ReminderMessage = "kept";
        Main::ReminderTime = "01:02:03AM";
        open(c.picked);
        ASSERT_EQ(boxes->boxes().size(), 1);
        const MessageBoxRequest &box = boxes->boxes().constFirst();
        EXPECT_EQ(box.text, c.report);
        EXPECT_EQ(box.caption, "Kelvane");
        EXPECT_EQ(box.icon, MessageBoxIcon::Stop);
        EXPECT_EQ(box.buttons, MessageBoxButtons::Ok);
        EXPECT_TRUE(MainForm->reminderWindows().isEmpty());
        EXPECT_EQ(Main::ReminderMessage, "kept");
        EXPECT_EQ(Main::ReminderTime, "01:02:03AM");
    }
    // The program goes on: the next command works.
    open(Fixtures + "program.qkr");
    EXPECT_EQ(MainForm->reminderWindows().size(), 1);
}

// A file's first line is the caption; the frame draws it as the window has
// it, an empty one empty and line feeds as blanks, while the caption keeps them.
TEST_F(FileCommandsTest, OpenedFilesFillTheWindowAsTheReaderGivesThem)
{
    struct Case
    {
        const char *file;
        QString caption, time, drawn;
    };
    // A line feed alone does not end a line: in the lf-only case the whole content becomes the
    // caption and the time stays empty. With Ctrl-Z in the message, the text stops there and no
    // time is read.
    const Case cases[] = {
        {"program.qkr", "Call the bank", "10:30:00PM", "Call the bank"},
        {"cr-only.qkr", "Call the bank", "10:30:00PM", "Call the bank"},
        {"three-lines.qkr", "Call the bank", "10:30:00PM", "Call the bank"},
        {"lf-only.qkr", "Call the bank\n10:30:00PM\n", "  :  :    ", "Call the bank 10:30:00PM "},
        {"ctrlz-in-message.qkr", "Call", "  :  :    ", "Call"},
        {"one-line.qkr", "Call the bank", "  :  :    ", "Call the bank"},
        {"empty.qkr", "", "  :  :    ", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        open(Fixtures + c.file);
        TMDIChild *window = MainForm->activeReminderWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), c.caption);
        EXPECT_EQ(timeFieldOf(*window)->reminderTimeText(), c.time);
        EXPECT_FALSE(window->armed());
        FrameStyle style(window->mdiFrame());
        const QString drawn = style.drawnTitle();
        EXPECT_TRUE(drawnAs(drawn, c.drawn)) << "drawn: " << drawn.toStdString();
    }
    // The windows stay open from case to case, so seven files give seven windows. An open that
    // reused a window would show up here.
    EXPECT_EQ(MainForm->reminderWindows().size(), std::size(cases));
    EXPECT_TRUE(boxes->boxes().isEmpty());
}

// A message longer than the field is wide shows its beginning, as any
// field given a text does, not its end.
TEST_F(FileCommandsTest, AnOpenedMessageShowsFromItsFirstCharacter)
{
    const QByteArray message =
        "Call the bank about the mortgage payment tomorrow morning, before the branch closes";
    {
        QFile file(path("bank.QKR"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(message + "\r\n09:05:00AM\r\n");
    }
    open(path("bank.QKR"));
    TMDIChild *window = MainForm->activeReminderWindow();
    ASSERT_NE(window, nullptr);
    QLineEdit *field = messageFieldOf(*window);
    ASSERT_EQ(field->text(), QString::fromLatin1(message));
    // Guards the test itself: with a wide field or a small font the whole message would fit, and
    // the check of the scroll position would pass without meaning anything.
    ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width())
        << "the message fits: nothing to scroll";
    field->grab(); // laid out as drawn
    EXPECT_EQ(field->cursorPosition(), 0);
    // Position 0 alone does not show which part of the text is in view. The cursor's rectangle
    // does: with the beginning in view, it lies in the left quarter of the field.
    EXPECT_LT(field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(),
              field->width() / 4)
        << "the field shows the end of the message";
}

TEST_F(FileCommandsTest, OpenThenSaveKeepsEveryByteOfTheFile)
{
    for (const char *file : {"windows-1252.qkr", "utf-8.qkr", "program.qkr"}) {
        SCOPED_TRACE(file);
        open(Fixtures + file);
        TMDIChild *window = MainForm->activeReminderWindow();
        ASSERT_NE(window, nullptr);
        // The copied name already ends in .qkr, so the save adds nothing and the bytes can be read
        // back under this same name.
        const QString copy = path(QStringLiteral("copy of ") + file);
        save(window, copy);
        EXPECT_EQ(bytesOf(copy), bytesOf(Fixtures + file));
    }
    // Bytes that are not UTF-8 read as Windows-1252.
    open(Fixtures + "windows-1252.qkr");
    // The euro sign and the dash are the single bytes 0x80 and 0x96 in Windows-1252. Latin-1 has
    // control characters there, so this title also tells those two encodings apart.
    EXPECT_EQ(MainForm->activeReminderWindow()->windowTitle(),
              QString::fromUtf8("Pay Jos\u00e9 \u20ac20 \u2013 rent"));
}

// The longest title any reminder window's frame was given while it watched:
// the frame elides a new title at once, and a whole long line takes minutes.
class FrameTitleWatch final : public QObject
{
public:
    // A filter on the application sees the events of all widgets in its thread, including a frame
    // that is created only later, by the open. Qt removes the filter when this object is
    // destroyed.
    FrameTitleWatch() { QApplication::instance()->installEventFilter(this); }
    qsizetype longest = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt sends this event after the new title is set, so the frame can be asked for it. Titles
        // of other widgets are left out by the cast, and returning false lets the event go on to
        // its receiver.
        if (event->type() == QEvent::WindowTitleChange) {
            if (auto *frame = qobject_cast<QMdiSubWindow *>(watched))
                longest = std::max(longest, frame->windowTitle().size());
        }
        return false;
    }
};

// Lines beyond a line edit's usual limit, up to a megabyte, are read, saved
// and fired whole; only what is laid out for display is bounded: the frame's
// title, the window list, and the part of a very long message that the
// message field holds (the rest is kept beside it).
TEST_F(FileCommandsTest, LongFirstLinesStayWholeAndOnlyTheirDisplayIsBounded)
{
    struct Case
    {
        const char *name;
        qsizetype length;
        bool wholeInField;
    };
    // A QLineEdit holds 32,767 characters by default, so even the first case goes beyond it. The
    // last one, with 1,048,576, also exceeds the 100,000 that the test allows in the field.
    const Case cases[] = {
        {"40,000 characters", 40000, true},
        {"64 KB", 64 * 1024, true},
        {"a megabyte", 1024 * 1024, false},
    };
    auto *windowMenu = MainForm->findChild<QMenu *>(QStringLiteral("Window1"));
    ASSERT_NE(windowMenu, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray line;
        while (line.size() < c.length)
            line += "Water the plants ";
        // The phrase has 17 characters, so the loop overshoots and the line is cut to the exact
        // length. For 40,000 that is 2,352 whole phrases and the 16 characters "Water the plants".
        line.truncate(c.length);
        const QByteArray bytes = line + "\r\n10:30:00PM\r\n";
        writeBytes(path("long.QKR"), bytes);
        // Has to exist before the open, since the title is given to the frame while the file is
        // being opened. A new watch in each round starts again from 0.
        FrameTitleWatch frameTitles;
        open(path("long.QKR"));
        TMDIChild *window = MainForm->activeReminderWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_LE(frameTitles.longest, 1000) << "the frame was given the whole line to elide";
        const QString text = QString::fromLatin1(line);
        EXPECT_EQ(window->message(), text) << "the message was cut";
        EXPECT_EQ(window->caption(), text) << "the caption was cut";
        // windowTitle() may be just the beginning of the line, while caption() returns all of it.
        // That is why the two are checked in different ways.
        EXPECT_TRUE(text.startsWith(window->windowTitle())) << "the title is not the caption";
        const QString inField = messageFieldOf(*window)->text();
        EXPECT_EQ(messageFieldOf(*window)->isReadOnly(), !c.wholeInField);
        if (c.wholeInField)
            EXPECT_EQ(inField, text) << "the message field cut the line";
        else
            EXPECT_TRUE(inField.size() <= 100000 && text.startsWith(inField))
                << "the message field lays out " << inField.size() << " characters";

        FrameStyle style(window->mdiFrame());
        const QString drawn = style.drawnTitle();
        EXPECT_TRUE(drawnAs(drawn, text)) << "drawn: " << drawn.left(80).toStdString();
        EXPECT_LE(window->mdiFrame()->windowTitle().size(), 1000)
            << "the frame lays out the whole line at every repaint";
        // popup() returns at once, where exec() would wait for a choice. The entries are read
        // while the menu is still up.
        windowMenu->popup(QPoint(0, 0));
        processEvents();
        const QList<QAction *> entries = windowMenu->actions();
        windowMenu->hide();
        ASSERT_FALSE(entries.isEmpty());
        // The window's entry is the last one in the menu. It has number 1 in each round because
        // the window of the round before has been closed.
        const QString entry = entries.last()->text();
        EXPECT_TRUE(entry.startsWith(QStringLiteral("&1 Water the plants")))
            << entry.left(80).toStdString();
        EXPECT_LE(entry.size(), 1000) << "the window list lays out the whole line";

        save(window, path("copy"));
        EXPECT_EQ(bytesOf(path("copy.QKR")), bytes) << "saved unedited, it is not the same file";
        if (c.wholeInField) {
            // Editable beyond the line edit's usual limit.
            messageFieldOf(*window)->setFocus();
            // Moves the cursor to the end without selecting, so the '!' is added to the text and
            // does not replace it.
            messageFieldOf(*window)->end(false);
            typeKeys(messageFieldOf(*window), QStringLiteral("!"));
            EXPECT_EQ(window->message(), text + QLatin1Char('!'));
        }

        // The next day for each case: a clock set back a second would not
        // show that second again.
        clock->setNow(QDateTime(clock->now().date().addDays(1), QTime(22, 29, 59, 500)));
        // Armed at 22:29:59.500. The clock then moves on 1,000 ms to 22:30:00.500, which falls in
        // the second 10:30:00PM that the file names, and the reminder is due.
        okButtonOf(*window)->click();
        clock->advance(1000);
        processEvents();
        ASSERT_TRUE(Form1->isVisible()) << "the reminder did not fire";
        // The notice may be cut, so its beginning is compared. This also holds in the rounds where
        // a '!' was added, because that stands at the far end.
        EXPECT_TRUE(memoTextOf(*Form1).startsWith(text.left(1000)));
        EXPECT_LT(memoTextOf(*Form1).size(), 100000) << "the notice lays out the whole message";
        Form1->Button1Click();
        // Closes the window so that the next round has a single reminder window and the same
        // number in the window list.
        window->closeForm();
        processEvents();
    }
}

// A message too long for the field to lay out is shown read-only: an edit
// could not tell the shown message from the whole one.
TEST_F(FileCommandsTest, AMessageTooLongForTheFieldIsShownReadOnlyAndKeptWhole)
{
    // 14 characters repeated 10,000 times and "END" make 140,003, well over what the field takes.
    // The different ending would be missing if the message were cut to the shown part.
    const QByteArray line = QByteArray("Call the bank ").repeated(10000) + "END";
    const QByteArray bytes = line + "\r\n10:30:00PM\r\n";
    writeBytes(path("long.QKR"), bytes);
    open(path("long.QKR"));
    TMDIChild *window = MainForm->activeReminderWindow();
    ASSERT_NE(window, nullptr);
    messageFieldOf(*window)->setFocus();
    // Typed at the very start, the characters would appear in the shown part if the field accepted
    // them, and a save would then write them.
    messageFieldOf(*window)->setCursorPosition(0);
    typeKeys(messageFieldOf(*window), QStringLiteral("Now: "));
    EXPECT_EQ(window->message(), QString::fromLatin1(line));
    save(window, path("typed"));
    EXPECT_EQ(bytesOf(path("typed.QKR")), bytes);
}

// A line of a hundred megabytes opens from its bytes: the window keeps only
// the start it lays out decoded, the whole text is there when asked for, and SAVE
// writes back the very bytes read. The line is UTF-8 up to one stray last
// byte, so how its start reads depends on the whole line (Windows-1252).
TEST_F(FileCommandsTest, AHundredMegabyteLineShowsItsStartAndSavesBackByteForByte)
{
    constexpr qsizetype Middle = 100 * 1000 * 1000;
    const QByteArray bytes = "Caf\xC3\xA9 " + QByteArray(Middle, 'm') + "\xE9\r\n10:30:00PM\r\n";
    // The 14 bytes taken off are what follows the line: CR LF, the ten characters of the time, and
    // CR LF. That leaves 100,000,007 bytes.
    const qsizetype lineLength = bytes.size() - 14;
    writeBytes(path("huge.QKR"), bytes);
    open(path("huge.QKR"));
    TMDIChild *window = MainForm->activeReminderWindow();
    ASSERT_NE(window, nullptr);

    // The bytes C3 A9 would be one é in UTF-8, but the lone E9 at the end makes the whole line
    // Windows-1252, where they are the two characters Ã and ©. A decision made from the beginning
    // alone would get this wrong.
    const QString start = u"CafÃ© mmm"_qs;
    EXPECT_TRUE(window->windowTitle().startsWith(start))
        << window->windowTitle().left(20).toStdString();
    EXPECT_LE(window->windowTitle().size(), LongTextEdit::FieldLength)
        << "the title was decoded whole";
    EXPECT_TRUE(messageFieldOf(*window)->text().startsWith(start));
    EXPECT_LE(messageFieldOf(*window)->text().size(), LongTextEdit::FieldLength);
    EXPECT_TRUE(messageFieldOf(*window)->isReadOnly());
    EXPECT_EQ(timeFieldOf(*window)->reminderTimeText(), "10:30:00PM");

    {
        const QString caption = window->caption();
        // Windows-1252 gives one character for each byte, so the length in characters equals the
        // length in bytes. The block frees this large string before the save.
        EXPECT_EQ(caption.size(), lineLength) << "the caption was cut";
        EXPECT_TRUE(caption.startsWith(start) && caption.endsWith(u"mmé"_qs));
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both texts of a hundred
        // million characters on a failure. The saved bytes are compared below by their first
        // difference for the same reason.
        EXPECT_TRUE(window->message() == caption) << "the caption and the message differ";
    }

    save(window, path("copy"));
    const QByteArray saved = bytesOf(path("copy.QKR"));
    const auto differ = std::mismatch(saved.begin(), saved.end(), bytes.begin(), bytes.end());
    EXPECT_TRUE(saved.size() == bytes.size() && differ.first == saved.end())
        << "saved " << saved.size() << " bytes of " << bytes.size() << ", first difference at "
        << (differ.first - saved.begin());
    EXPECT_EQ(window->caption(), path("copy.QKR")) << "SAVE titles the window with the file";
}

TEST_F(FileCommandsTest, FailedSaveLeavesTheOldFileAndTheCaption)
{
    struct Case
    {
        const char *name;
        // Zero means that the call is not made to fail. In the last case both are zero, and the
        // missing folder alone causes the failure.
        int createErrno, writeErrno;
        const char *typed;
        QString report;
    };
    const Case cases[] = {
        {"a new file in a read-only folder", EACCES, 0, "new", "File access denied."},
        {"disk full", 0, ENOSPC, "old", "Disk full."},
        {"folder that does not exist", 0, 0, "no folder/old", "Invalid filename."},
    };
    const QByteArray oldBytes = "Old message\r\n07:00:00AM\r\n";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("old.QKR"), oldBytes);
        TMDIChild *window = newReminder(QStringLiteral("New message"));
        // A successful save first, so that the window has a caption of its own which the failing
        // save could wrongly replace.
        save(window, path("before"));
        ASSERT_EQ(window->windowTitle(), path("before.QKR"));
        boxes->clear();

        {
            // Created after the good save and gone before the checks, so the simulated errors are
            // limited to the one save under test.
            FaultySystem failing;
            if (c.createErrno)
                failing.failOn(SystemCall::Create, c.createErrno);
            if (c.writeErrno)
                failing.failOn(SystemCall::Write, c.writeErrno);
            save(window, path(c.typed));
        }

        ASSERT_EQ(boxes->boxes().size(), 1);
        EXPECT_EQ(boxes->boxes().constFirst().text, c.report);
        EXPECT_EQ(boxes->boxes().constFirst().caption, "Kelvane");
        EXPECT_EQ(boxes->boxes().constFirst().icon, MessageBoxIcon::Stop);
        // In the disk full case this is the very file being saved to. It keeps its old content
        // even though the error comes while writing, after the create step.
        EXPECT_EQ(bytesOf(path("old.QKR")), oldBytes);
        EXPECT_EQ(window->windowTitle(), path("before.QKR")) << "the caption is not changed";
        EXPECT_EQ(MainForm->saveDialogFileName(), path(c.typed) + ".QKR")
            << "the dialog keeps the extended name";
        // Also shows that the failed save to "new" left no new.QKR, not even an empty one.
        EXPECT_EQ(filesInFolder(), QStringList({"before.QKR", "old.QKR"}))
            << "no temporary file is left behind";
        QFile::remove(path("before.QKR"));
    }
}

TEST_F(FileCommandsTest, ToolBarSaveSavesTheActiveReminderWindow)
{
    TMDIChild *first = newReminder(QStringLiteral("First"), QStringLiteral("083000AM"));
    TMDIChild *second = newReminder(QStringLiteral("Second"));
    // The window made last would be active by itself. Making the first one active lets the test
    // tell the active window from the newest.
    mdiAreaOf(*MainForm)->setActiveSubWindow(first->mdiFrame());
    processEvents();
    ASSERT_EQ(MainForm->activeReminderWindow(), first);

    // Queued by hand, because save() would click the window's own SAVE button and not the one on
    // the tool bar.
    answers << path("tool");
    auto *saveButton = qobject_cast<QToolButton *>(namedControlOf(*MainForm, "SaveBtn"));
    ASSERT_NE(saveButton, nullptr);
    ASSERT_TRUE(saveButton->isEnabled());
    saveButton->click();
    processEvents();

    EXPECT_EQ(bytesOf(path("tool.QKR")), QByteArray("First\r\n08:30:00AM\r\n"));
    EXPECT_EQ(first->windowTitle(), path("tool.QKR"));
    EXPECT_EQ(second->windowTitle(), "ReminderSet");
}

// A start with a command line naming a file whose name has blanks and quotes.
class CommandLineOpenTest : public FileCommandsTest
{
protected:
    // The file and the arguments have to be there before the base SetUp runs, since that one hands
    // over the command line and shows the form, which opens the file.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        named = path(QStringLiteral("my \"best\" day.QKR"));
        writeBytes(named, "Dentist at 3\r\n02:30:00PM\r\n");
        // The second file is not created. If the program tried to open it, the failure would be
        // reported in a message box, so the test's check for no boxes covers this argument.
        arguments = {named, path("second.QKR")};
        FileCommandsTest::SetUp();
    }

    QString named;
};

TEST_F(CommandLineOpenTest, FirstArgumentOpensAsOneUnarmedWindow)
{
    ASSERT_EQ(MainForm->reminderWindows().size(), 1);
    TMDIChild *window = MainForm->reminderWindows().constFirst();
    EXPECT_EQ(window->windowTitle(), "Dentist at 3");
    EXPECT_EQ(messageFieldOf(*window)->text(), "Dentist at 3");
    EXPECT_EQ(timeFieldOf(*window)->reminderTimeText(), "02:30:00PM");
    EXPECT_FALSE(window->armed());
    EXPECT_EQ(Main::ReminderMessage, "Dentist at 3");
    EXPECT_EQ(statusPanelTextOf(*MainForm, 1), "0");
    EXPECT_TRUE(boxes->boxes().isEmpty()) << "the second argument is not used";
    EXPECT_TRUE(seen.empty()) << "no dialog";
}

// The real dialogs, set up as the commands show them, looked at without
// running them.
TEST_F(FileCommandsTest, RealDialogsShowTheFilterNameAndListReminderFilesInEitherCase)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir("sub"));
    // The first three differ in the case of the extension and should be listed. The other three
    // should not: another extension, .QKR not at the end, and none at all. The folder "sub" is
    // listed whatever the filter says.
    for (const char *name : {"a.QKR", "b.qkr", "c.Qkr", "d.txt", "e.QKR.bak", "f"})
        writeBytes(path(name), "x\r\n");

    struct Shown
    {
        QString title, filterText, proposedText;
        int filterCount = 0;
        QStringList listed;
        QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
        QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
        bool confirmsOverwrite = true;
    };
    std::optional<Shown> shown;
    // The first dialog of each kind proposes no name and so does not point to the test folder;
    // waiting for that folder's listing would end in the timeout. It is passed over, and the next
    // one is looked at.
    whileShown = [&](const FileDialog &from) {
        if (from.fileName().isEmpty())
            return;
        QFileDialog dialog;
        auto *model = dialog.findChild<QFileSystemModel *>();
        // Inside a lambda a failed ASSERT leaves just the lambda. shown then stays empty, and the
        // test stops at its has_value() check.
        ASSERT_NE(model, nullptr);
        // The listing comes from a thread; the guard only ends a test that
        // would otherwise wait for ever.
        QEventLoop loaded;
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &loaded,
                         [&](const QString &dir) {
                             // The model may report other folders too, so the wait ends only for
                             // the test's own. Comparing as QDir and not as text allows for
                             // different spellings of the same path.
                             if (QDir(dir) == QDir(folder.path()))
                                 loaded.quit();
                         });
        QTimer::singleShot(20000, &loaded, [&] {
            ADD_FAILURE() << "the folder was never listed";
            loaded.quit();
        });
        // Called after both connections are made, because it points the dialog at the folder and
        // so starts the listing they wait for.
        from.setUp(dialog);
        loaded.exec();
        processEvents();

        Shown s;
        s.title = dialog.windowTitle();
        auto *filters = dialog.findChild<QComboBox *>("fileTypeCombo");
        ASSERT_NE(filters, nullptr);
        s.filterText = filters->currentText();
        s.filterCount = filters->count();
        s.proposedText = dialog.findChild<QLineEdit *>("fileNameEdit")->text();
        auto *view = dialog.findChild<QListView *>("listView");
        ASSERT_NE(view, nullptr);
        // Reads the rows under the view's root, which are the entries the user would see after
        // filtering, and not the files on disk.
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
            s.listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
        s.listed.sort();
        s.acceptMode = dialog.acceptMode();
        s.fileMode = dialog.fileMode();
        s.confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        // Stored as the last step, so a value in shown means that the whole look succeeded.
        shown = s;
    };

    // Each dialog is looked at once it proposes a file in the folder.
    open(path("a.QKR"));
    open(QString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Open Kelvane Reminder");
    // The dialog hides the last pair of brackets of a filter. "Reminder Files (*.QKR)" is shown
    // without its pattern, while the save filter, which has the pattern twice, still shows it
    // once.
    EXPECT_EQ(shown->filterText, "Reminder Files");
    EXPECT_EQ(shown->filterCount, 1);
    EXPECT_EQ(shown->proposedText, "a.QKR");
    EXPECT_EQ(shown->listed, QStringList({"a.QKR", "b.qkr", "c.Qkr", "sub"}));
    EXPECT_EQ(shown->acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(shown->fileMode, QFileDialog::ExistingFile);

    // Emptied so that what was seen of the open dialog cannot pass for the save dialog if that one
    // is not looked at.
    shown.reset();
    TMDIChild *window = MainForm->activeReminderWindow();
    save(window, path("a"));
    save(window, QString());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, "Save As") << "the dialog's own title";
    EXPECT_EQ(shown->filterText, "Reminder Files(*.QKR)");
    EXPECT_EQ(shown->filterCount, 1);
    EXPECT_EQ(shown->proposedText, "a.QKR");
    EXPECT_EQ(shown->listed, QStringList({"a.QKR", "b.qkr", "c.Qkr", "sub"}));
    EXPECT_EQ(shown->acceptMode, QFileDialog::AcceptSave);
    // The dialog does not ask before replacing a file, which fits the earlier test where the
    // proposed name is accepted and the file is replaced without a question.
    EXPECT_FALSE(shown->confirmsOverwrite);
}
