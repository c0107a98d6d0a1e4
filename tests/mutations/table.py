# The mutations that `run` makes, one a behaviour the program must keep.
#
# Each entry names its file by what it holds, not by its path: `find` is a
# line or a fragment (it may span lines) that occurs exactly once in the
# product's sources outside tests/ and bench/, and `replace` is what it
# becomes: a slip a programmer could make, which still builds. `tests` are
# run in order until one fails, the fastest first: "test_<folder>" runs that
# test program whole, "test_<folder>:<filter>" with a gtest filter, and
# "ctest:<regex>" the matching ctest tests.
#
# Keep `find` as short as stays unique: files move between folders, and a
# mutation that no longer applies is reported as such.

MUTATIONS = [
    dict(
        name="twelve-oclock",
        why="12 AM is midnight and 12 PM noon",
        find="            if (hours == 12)\n                hours = 0;\n",
        replace="",
        tests=["test_core:ParseTimeOfDay.*:DueSecond.*", "test_reminders"],
    ),
    dict(
        name="catch-up",
        why="a tick looks at every second it missed, not only the current one",
        find="const qint64 first = std::max(m_last + 1, now - MaxCatchUpSeconds + 1);",
        replace="const qint64 first = std::max(m_last + 1, now);",
        tests=["test_core:DueTracker.*", "test_reminders"],
    ),
    dict(
        name="zone-change",
        why="a change of zone rules is told from a change of the time",
        find="before == m_last && offsetNow == m_lastOffset ? m_lastOffset : utcOffsetAt(before);",
        replace="before == m_last ? m_lastOffset : utcOffsetAt(before);",
        tests=["test_core:DueTracker.*", "test_reminders"],
    ),
    dict(
        name="locale-change",
        why="a new time separator or designator reads an armed window's time anew",
        find="    LocaleTimeSettings::onChange(this, [this] { m_timer1.forgetDueSecond(); });\n",
        replace="",
        tests=["test_reminders:ReminderWindowTest.*:SettingsInForce.*", "test_reminders"],
    ),
    dict(
        name="second-twice",
        why="a wake-up within the second already delivered delivers nothing",
        find="(second > m_lastSecond || m_lastSecond - second > LongestWaitForASecond)",
        replace="(second >= m_lastSecond || m_lastSecond - second > LongestWaitForASecond)",
        tests=["test_platform:Timer.*", "test_reminders", "test_platform"],
    ),
    dict(
        name="minimised-notice",
        why="a minimised notice comes back for the next reminder",
        find="    if (isVisible() && isMinimized())\n        showNormal();\n",
        replace="",
        tests=["test_reminders:NoticeWindowTest.*", "test_reminders"],
    ),
    dict(
        name="key-grace-boundary",
        why="the grace after the notice shows ends at its length exactly",
        find="elapsed >= 0 && elapsed < KeyGraceMs;",
        replace="elapsed >= 0 && elapsed <= KeyGraceMs;",
        tests=["test_reminders:NoticeWindowTest.*", "test_reminders"],
    ),
    dict(
        name="second-message",
        why="a reminder due while the notice is up adds its message",
        find="const bool added = isVisible();",
        replace="const bool added = false;",
        tests=["test_reminders:NoticeWindowTest.*", "test_reminders"],
    ),
    dict(
        name="permissions",
        why="a replaced file keeps its permission bits",
        find="        if (::fchmod(m_fd, old.st_mode & 07777) != 0)\n            fail(errno);\n",
        replace="",
        tests=["test_core:TextFile*", "test_platform:RegistryStoreTest.*", "test_platform"],
    ),
    dict(
        name="crlf",
        why="a reminder file's lines end in CR LF",
        find='    file.write(message);\n    file.write("\\r\\n");\n',
        replace='    file.write(message);\n    file.write("\\n");\n',
        tests=["test_core:ReminderFile*", "test_reminders", "test_mainwin"],
    ),
    dict(
        name="ctrl-z",
        why="0x1A ends the text of a file",
        find="return eot ? static_cast<const char *>(eot) - piece : length;",
        replace="return length;",
        tests=["test_core:TextFileReading.*", "test_core:ReminderFile*", "test_platform",
               "test_reminders"],
    ),
    dict(
        name="double-extension",
        why="a name that ends in .qkr in any case gets no second extension",
        find="if (name.endsWith(Extension, Qt::CaseInsensitive))",
        replace="if (name.endsWith(Extension))",
        tests=["test_core:ReminderFileName.*", "test_mainwin:FileCommandsTest.*",
               "test_reminders", "test_mainwin"],
    ),
    dict(
        name="unparsable-kept",
        why="a settings file that does not parse is never overwritten",
        find="(); !loaded)\n            return loaded.error();\n    }\n    const IoResult<Edit> edit",
        replace="(); !loaded)\n            m_model = RegistryFile();\n    }\n    const IoResult<Edit> edit",
        tests=["test_settings:SettingsStoreTest.*", "test_settings", "test_platform"],
    ),
    dict(
        name="store-key-created",
        why="opening the settings makes the store's key when it is missing",
        find="            if (current.keyExists(storeKey))\n",
        replace="            if (!current.keyExists(storeKey))\n",
        tests=["test_settings:SettingsStoreTest.*", "test_settings", "test_app"],
    ),
    dict(
        name="write-order",
        why="the Options dialog writes the browser's name before its path",
        find="    settings.WriteText(Setting::BrowserPath, ui->Edit2->wholeText());\n"
             "    settings.WriteText(Setting::BrowserName, ui->Edit1->wholeText());\n",
        replace="    settings.WriteText(Setting::BrowserName, ui->Edit1->wholeText());\n"
                "    settings.WriteText(Setting::BrowserPath, ui->Edit2->wholeText());\n",
        tests=["test_settings:Form3Test.*", "test_settings"],
    ),
    dict(
        name="negative-flag",
        why="the lowest 32-bit number reads as a number",
        find="constexpr qint64 Limit = qint64(std::numeric_limits<qint32>::max()) + 1;",
        replace="constexpr qint64 Limit = std::numeric_limits<qint32>::max();",
        tests=["test_core:FlagNumber.*", "test_settings"],
    ),
    dict(
        name="tab-in-flag",
        why="only blanks lead a flag's number, never tabs",
        find="    while (i < size && text[i] == u' ')\n        ++i;\n    if (i == size)\n"
             "        return std::nullopt;\n",
        replace="    while (i < size && (text[i] == u' ' || text[i] == u'\\t'))\n        ++i;\n"
                "    if (i == size)\n        return std::nullopt;\n",
        tests=["test_core:FlagNumber.*", "test_settings"],
    ),
    dict(
        name="window-list-order",
        why="an activated window moves to the front of the window list",
        find="            m_focusOrder.prepend(child);\n",
        replace="            m_focusOrder.append(child);\n",
        tests=["test_mainwin:WorkspaceTest.*:MainFormTest.*", "test_mainwin", "test_app"],
    ),
    dict(
        name="window-menu-order",
        why="the Window menu lists the windows in the order they were made",
        find="    for (QMdiSubWindow *frame : ui->mdiArea->subWindowList(QMdiArea::CreationOrder)) {\n"
             "        auto *child",
        replace="    for (QMdiSubWindow *frame : ui->mdiArea->subWindowList(QMdiArea::StackingOrder)) {\n"
                "        auto *child",
        tests=["test_mainwin:WorkspaceTest.*:MainFormTest.*", "test_mainwin"],
    ),
    dict(
        name="count-after-close",
        why="closing an armed window lowers the armed count",
        find="        m_timer1.setEnabled(false);\n"
             "        setActiveReminderCount(Main::ActiveReminderCount - 1);\n",
        replace="        m_timer1.setEnabled(false);\n",
        tests=["test_reminders:ReminderWindowTest.*", "test_reminders", "test_mainwin"],
    ),
    dict(
        name="save-caption",
        why="SAVE titles the window with the file name the dialog ends with",
        find="    setWindowTitle(host->saveDialogFileName());\n",
        replace="    setWindowTitle(message());\n",
        tests=["test_reminders:ReminderWindowTest.*", "test_mainwin:FileCommandsTest.*",
               "test_reminders", "test_mainwin"],
    ),
    dict(
        name="date-order",
        why="the date panel reads day/month/year",
        find='QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month())',
        replace='QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day())',
        tests=["test_mainwin:MainFormTest.*", "test_mainwin"],
    ),
    dict(
        name="modal-close-request",
        why="the window manager cannot close a window disabled under a modal one",
        find="if (event->type() == QEvent::Close && event->spontaneous()) {",
        replace="if (event->type() == QEvent::Close && !event->spontaneous()) {",
        tests=["test_app:ModalTest.*", "test_platform:FormTest.*", "test_app", "test_platform"],
    ),
    dict(
        name="record-restored",
        why="after a modal showing the focused-form record is the one before it",
        find="    if (m_restoreRecord)\n        m_restoreRecord();\n",
        replace="",
        tests=["test_app:ModalTest.*", "test_platform:FormTest.*", "test_app", "test_mainwin",
               "test_platform"],
    ),
    dict(
        name="hint-clearing",
        why="a menu that closes empties the current hint",
        find="        m_menuOpen = false;\n        m_setHint(QString());\n",
        replace="        m_menuOpen = false;\n",
        tests=["test_platform:Hint.*", "test_mainwin:MainFormTest.*", "test_mainwin",
               "test_platform"],
    ),
    dict(
        name="reopen-on-activation",
        why="the command-line reminder opens at the first activation only",
        find="    if (m_commandLineOpened)\n        return;\n",
        replace="",
        tests=["test_app:StartupTest.*", "test_mainwin:CommandLineOpenTest.*", "test_mainwin", "test_app"],
    ),
    dict(
        name="key-grace-length",
        why="keys are held off for a whole second after the notice shows",
        find="static constexpr qint64 KeyGraceMs = 1000;",
        replace="static constexpr qint64 KeyGraceMs = 300;",
        tests=["test_reminders:NoticeWindowTest.*", "test_reminders"],
    ),
    dict(
        name="due-together-order",
        why="reminders due in the same second fire in the order they were armed",
        find="    std::ranges::sort(due);\n",
        replace="    std::ranges::sort(due, std::ranges::greater{});\n",
        tests=["test_reminders:ReminderWindowTest.*:NoticeWindowTest.*", "test_reminders"],
    ),
    dict(
        name="folder-sync",
        why="a save makes its rename durable by syncing the folder",
        find="    m_temp.clear();\n    syncFolder(m_target);\n",
        replace="    m_temp.clear();\n",
        tests=["test_core:TextFile*", "test_platform:CrashSafeSave.*", "test_platform"],
    ),
]
