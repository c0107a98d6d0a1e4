#pragma once

// A test fixture for windows: the application object, a manual clock at a
// fixed local time, recorded message boxes, a private settings folder, and
// the shared state back at its initial values, the default locale and no
// command-line arguments.

#include "classic/application.h"
#include "core/localetimesettings.h"
#include "manualclock.h"
#include "messageboxrecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <QStringList>

// The program "started with" these arguments after its own name, taken as
// main takes them.
void takeArguments(const QStringList &arguments);

class AppFixture : public ::testing::Test
{
public:
    // Handles pending events (deferred deletes, queued signals) without
    // letting time pass.
    static void processEvents();

protected:
    void SetUp() override;
    void TearDown() override;

    QString settingsDir() const { return m_settingsDir.path(); }
    // The settings file as a previous run (or the user) left it: value lines
    // of the section the program reads.
    void storeSettings(const QByteArray &valueLines) const;
    // A new run in the same settings folder: the windows and the shared
    // state of the last one are gone.
    void newRun();

    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<Application> app;
    std::unique_ptr<MessageBoxRecorder> boxes;

private:
    QTemporaryDir m_settingsDir;
    LocaleTimeSettings m_savedLocale;
};

// Local date and time in the test's time zone.
QDateTime localTime(int year, int month, int day, int hour, int minute, int second, int ms = 0);
