// A client's session files stay bounded: at each save its older files go,
// but for the one the session manager may still hold; no other file is
// touched.

#include "app/sessionpruning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A set makes the comparison independent of the listing order. Hidden files are listed too, so
// that a stray dot file would show up as a difference.
std::set<std::string> filesIn(const QString &folder)
{
    std::set<std::string> names;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        names.insert(name.toStdString());
    return names;
}

TEST(SessionPruningTest, KeepsThisSaveAndTheNewestBeforeIt)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> files;
        std::set<std::string> left;
    };
    const std::string kept = "session-c1_1700000300_000002";
    // In the third case two saves share the second 1700000200, so the last number decides: 999999
    // beats 1. There 900000000 is the oldest, though as text it would sort after the others. In
    // the clients case "session-c1_1_1_0" stays because three numbers follow "c1", not two.
    const Case cases[] = {
        {"the first save", {kept}, {kept}},
        {"one save before",
         {kept, "session-c1_1700000100_000000"},
         {kept, "session-c1_1700000100_000000"}},
        {"older saves go, the newest before stays",
         {kept, "session-c1_1700000100_000000", "session-c1_1700000200_999999",
          "session-c1_1700000200_000001", "session-c1_900000000_5"},
         {kept, "session-c1_1700000200_999999"}},
        // Ordered by their numbers, not as text: 99 seconds come before 100.
        {"seconds compared as numbers",
         {kept, "session-c1_99_000000", "session-c1_100_000000"},
         {kept, "session-c1_100_000000"}},
        {"other clients and other names stay",
         {kept, "session-c1_1_0", "session-c1_2_0", "session-c2_1_0", "session-c2_2_0",
          "session-c2_3_0", "session-c1_1_1_0", "session-c1_x_0", "session-c1_1_0.tmp",
          "notes-c1_1_0"},
         {kept, "session-c1_2_0", "session-c2_1_0", "session-c2_2_0", "session-c2_3_0",
          "session-c1_1_1_0", "session-c1_x_0", "session-c1_1_0.tmp", "notes-c1_1_0"}},
        {"a name that ends in a line end is no save",
         {kept, "session-c1_1_0", "session-c1_2_0\n"},
         {kept, "session-c1_1_0", "session-c1_2_0\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        // Empty files are enough, since the expected result is given by names alone.
        for (const std::string &name : c.files) {
            QFile file(folder.filePath(QString::fromStdString(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // The last argument is the name in "kept" without its "session-" prefix. The two must be
        // changed together, or the current save would be taken for another one.
        SessionPruning::removeOutdated(folder.path(), "c1", "c1_1700000300_000002");
        EXPECT_EQ(filesIn(folder.path()), c.left);
    }
}

TEST(SessionPruningTest, AClientIdThatStartsLikeAnotherKeepsItsFiles)
{
    // "c1_1" is a client of its own beside "c1": its files are no saves of "c1".
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<QString> names = {"session-c1_5_0", "session-c1_1_1_0", "session-c1_1_2_0",
                                        "session-c1_1_3_0"};
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // For the client "c1_1" the saves are 1_0, 2_0 and 3_0. The last is the current one and 2_0
    // the newest before it, so only 1_0 goes. "session-c1_5_0" does not begin with "session-c1_1_"
    // and is left alone.
    SessionPruning::removeOutdated(folder.path(), "c1_1", "c1_1_3_0");
    EXPECT_EQ(filesIn(folder.path()),
              (std::set<std::string>{"session-c1_5_0", "session-c1_1_2_0", "session-c1_1_3_0"}));
}

TEST(SessionPruningTest, ARemovedSavesDiscardScriptGoesWithIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<QString> names = {"session-c1_1_0", "session-c1_1_0.discard",
                                        "session-c1_2_0", "session-c1_2_0.discard",
                                        "session-c1_3_0", "session-c1_3_0.discard"};
    for (const QString &name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Save 1_0 is outdated and takes its script along. Save 2_0 is the one the session manager may
    // still hold, so its script has to stay usable as well.
    SessionPruning::removeOutdated(folder.path(), "c1", "c1_3_0");
    EXPECT_EQ(filesIn(folder.path()),
              (std::set<std::string>{"session-c1_2_0", "session-c1_2_0.discard", "session-c1_3_0",
                                     "session-c1_3_0.discard"}));
}

TEST(SessionPruningTest, AMissingFolderIsNoError)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SessionPruning::removeOutdated(folder.filePath("none"), "c1", "c1_1_0");
    // Pruning must not create the folder it was asked to look through.
    EXPECT_FALSE(QDir(folder.filePath("none")).exists());
}

} // namespace
