/*
 * SetUp builds the surroundings first (settings folder, shared state, locale, arguments, clock),
 * then the application and last the message box recorder that refers to it. TearDown takes them
 * apart the other way round. newRun replaces the application and the recorder but keeps folder,
 * clock and locale, so the next run finds the settings of the last one and time does not jump
 * back.
 */
#include "appfixture.h"

#include <vector>

#include "classic/filedialog.h"
#include "core/filename.h"
#include "io/commandline.h"
#include "mainstatereset.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QEvent>

void takeArguments(const QStringList &arguments)
{
    QList<QByteArray> bytes{"kelvane"};
    for (const QString &argument : arguments)
        bytes.append(FileName::toBytes(argument));
    // The pointers are taken in a second loop, once bytes has stopped growing, as an append could
    // move the strings. They hold only until this function returns.
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    // The closing null is not counted, as with main: one argument gives a count of 2 and three
    // entries.
    argv.push_back(nullptr);
    CommandLine::take(int(bytes.size()), argv.data());
}

void AppFixture::SetUp()
{
    ASSERT_TRUE(m_settingsDir.isValid());
    qputenv("KELVANE_SETTINGS_DIR", m_settingsDir.path().toLocal8Bit());
    resetMainState();
    // Every test starts in the same locale, without the test program's own
    // arguments taken for reminder files.
    m_savedLocale = LocaleTimeSettings::current();
    LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
    takeArguments({});
    clock = std::make_unique<ManualClock>(localTime(2000, 1, 1, 9, 0, 0));
    app = std::make_unique<Application>();
    boxes = std::make_unique<MessageBoxRecorder>(*app);
}

void AppFixture::TearDown()
{
    FileDialog::setResponder({});
    boxes.reset();
    app.reset();
    // Deletes still queued by the application run here, while the manual clock is in place.
    processEvents();
    clock.reset();
    LocaleTimeSettings::setCurrent(m_savedLocale);
    qunsetenv("KELVANE_SETTINGS_DIR");
}

void AppFixture::newRun()
{
    boxes.reset();
    app.reset();
    processEvents();
    resetMainState();
    app = std::make_unique<Application>();
    boxes = std::make_unique<MessageBoxRecorder>(*app);
}

void AppFixture::processEvents()
{
    // A deferred delete can queue more work (the active form changing), so a
    // few rounds.
    for (int round = 0; round < 3; ++round) {
        // Sent by name, because processEvents alone leaves deferred deletes waiting when no event
        // loop is running, as in a test body.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QDateTime localTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms));
}

void AppFixture::storeSettings(const QByteArray &valueLines) const
{
    TestFiles::put(settingsDir() + QStringLiteral("/registry.reg"),
                   "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\KVNE\\KVNE]\r\n" + valueLines + "\r\n");
}
