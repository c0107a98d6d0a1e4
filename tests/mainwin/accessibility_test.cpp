// What a screen reader reads: the accessibility tree of the main window, a
// reminder window, the notice and the message boxes, through Qt's accessible
// interfaces (the ones the AT-SPI bridge serves).

#include "classic/dispatcher.h"
#include "controls/panelstatusbar.h"
#include "core/exceptions.h"
#include "mainwin/mainform.h"
#include "mainwindowfixture.h"
#include "reminders/mdichild.h"
#include "windowcontrols.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

using AccessibilityTest = MainWindowFixture;

// Gives null when Qt has no accessible interface for the object. Qt keeps the interface in its own
// cache, so callers must not delete it, and it is gone once its object is destroyed.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every node under `root`, root first, depth first: what a screen reader
// walks.
std::vector<QAccessibleInterface *> treeOf(QAccessibleInterface *root)
{
    std::vector<QAccessibleInterface *> nodes;
    // A null child ends its branch here, so the searches built on this walk never meet a null node
    // and simply find nothing under a null root.
    if (!root)
        return nodes;
    nodes.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) {
        const std::vector<QAccessibleInterface *> below = treeOf(root->child(i));
        nodes.insert(nodes.end(), below.begin(), below.end());
    }
    return nodes;
}

// The root itself is part of the search, and the matches keep the tree's order; tests that compare
// whole lists of names depend on that order.
std::vector<QAccessibleInterface *> withRole(QAccessibleInterface *root, QAccessible::Role role)
{
    std::vector<QAccessibleInterface *> found;
    for (QAccessibleInterface *node : treeOf(root)) {
        if (node->role() == role)
            found.push_back(node);
    }
    return found;
}

QStringList namesOf(const std::vector<QAccessibleInterface *> &nodes)
{
    QStringList names;
    for (QAccessibleInterface *node : nodes)
        names << node->text(QAccessible::Name);
    return names;
}

// Takes the first node in tree order whose role and name both match exactly. Null means there is
// none, which the tests also use to show that a name is absent.
QAccessibleInterface *named(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    for (QAccessibleInterface *node : withRole(root, role)) {
        if (node->text(QAccessible::Name) == name)
            return node;
    }
    return nullptr;
}

} // namespace

// Fills the four panels, reads them through their accessible interfaces, then changes the count
// and the clock and reads the same interfaces again. Keeping the interfaces across the change
// shows that a name follows the panel's text and is not a copy made at the start.
TEST_F(AccessibilityTest, StatusBarReadsAsAStatusBarOfPanelsNamedByTheirText)
{
    clock->advance(1000); // the first tick fills the clock and the date
    app->setHint(QStringLiteral("Exit Program"));

    const std::vector<QAccessibleInterface *> bars =
        withRole(accessibleOf(MainForm), QAccessible::StatusBar);
    ASSERT_EQ(bars.size(), 1u) << "a screen reader's status-bar command looks for this role";
    QAccessibleInterface *bar = bars.front();
    EXPECT_EQ(bar->object(), statusBarOf(*MainForm));

    const std::vector<QAccessibleInterface *> panels = withRole(bar, QAccessible::StaticText);
    // Must stop the test on a mismatch, since the panels are indexed 0 to 3 from here on.
    ASSERT_EQ(panels.size(), 4u);
    const char *descriptions[] = {"Clock", "Armed reminders", "Date", "Hint"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(descriptions[i]);
        // Without this, two empty strings would pass the comparison that follows.
        EXPECT_FALSE(statusPanelTextOf(*MainForm, i).isEmpty());
        EXPECT_EQ(panels[i]->text(QAccessible::Name), statusPanelTextOf(*MainForm, i))
            << "a panel reads as what it shows";
        EXPECT_EQ(panels[i]->text(QAccessible::Description), descriptions[i]);
    }
    EXPECT_EQ(panels[1]->text(QAccessible::Name), "0");
    EXPECT_EQ(panels[2]->text(QAccessible::Name), "1/1/2000");
    EXPECT_EQ(panels[3]->text(QAccessible::Name), "Exit Program");

    // A new text is a new name; the count follows the armed windows. (That
    // each change also reaches the bus as a name-changed event can only be
    // seen with a live accessibility bridge, which the offscreen platform
    // lacks.)
    MainForm->FileNewItemClick();
    processEvents();
    ASSERT_NE(MainForm->activeReminderWindow(), nullptr);
    // Arms the new window, which moves the count from 0 to 1.
    MainForm->activeReminderWindow()->BitBtn1Click();
    EXPECT_EQ(panels[1]->text(QAccessible::Name), "1");
    // The clock's text is compared with what the panel shows at this moment, so the test does not
    // depend on how the time is written.
    clock->advance(1000);
    EXPECT_EQ(panels[0]->text(QAccessible::Name), statusPanelTextOf(*MainForm, 0));
}

TEST_F(AccessibilityTest, MainWindowReadsItsMenusAndToolBarButtonsByTheirCommands)
{
    QAccessibleInterface *root = accessibleOf(MainForm);
    EXPECT_EQ(root->text(QAccessible::Name), "Kelvane");

    const std::vector<QAccessibleInterface *> bars = withRole(root, QAccessible::MenuBar);
    ASSERT_EQ(bars.size(), 1u);
    QStringList titles;
    for (int i = 0; i < bars.front()->childCount(); ++i)
        titles << bars.front()->child(i)->text(QAccessible::Name);
    EXPECT_EQ(titles, QStringList({"File", "Options", "Window", "Help"}));

    // Glyph-only buttons: named after their hint's short part, or after the
    // menu item they stand for when they have no hint; never "NewBtn".
    struct Row
    {
        const char *control, *name;
        bool enabled;
    };
    // The first column finds the control in the form, the second is the name a screen reader
    // should get. Save is expected disabled: this test opens no reminder window.
    const Row rows[] = {
        {"OpenBtn", "Open", true},
        {"SaveBtn", "Save", false},
        {"NewBtn", "New", true},
        {"ExitBtn", "Exit", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.control);
        QAccessibleInterface *button = named(root, QAccessible::Button, row.name);
        ASSERT_NE(button, nullptr) << "in the main window's tree";
        // Finding the name is not enough: it must belong to the intended control, so two buttons
        // with their names swapped would fail here.
        EXPECT_EQ(button->object(), namedControlOf(*MainForm, row.control));
        EXPECT_EQ(button->state().disabled, !row.enabled);
    }
    EXPECT_TRUE(named(root, QAccessible::Button, "NewBtn") == nullptr);
}

TEST_F(AccessibilityTest, ReminderWindowReadsItsFieldsByTheirLabels)
{
    MainForm->FileNewItemClick();
    processEvents();
    TMDIChild *window = MainForm->activeReminderWindow();
    ASSERT_NE(window, nullptr);

    // Reached from the main window, as a screen reader walks the workspace.
    QAccessibleInterface *root = accessibleOf(MainForm);
    QAccessibleInterface *frame = nullptr;
    // Matched by object and not by caption, so that the caption can be checked separately below.
    for (QAccessibleInterface *node : treeOf(root)) {
        if (node->object() == static_cast<QObject *>(window->mdiFrame()))
            frame = node;
    }
    ASSERT_NE(frame, nullptr) << "the reminder window is in the main window's tree";
    EXPECT_EQ(frame->text(QAccessible::Name), "ReminderSet");

    // The full list is compared in tree order: an additional edit field, a missing label or the
    // two fields swapped would fail.
    EXPECT_EQ(namesOf(withRole(frame, QAccessible::EditableText)),
              QStringList({"Reminder Time(12 Hour Clock):-", "Reminder Message:-"}));
    // The filter keeps names that begin with a letter, digit or underscore; buttons in the frame
    // with an empty name or one starting with a symbol are left out of the comparison.
    EXPECT_EQ(namesOf(withRole(frame, QAccessible::Button)).filter(QRegularExpression("^\\w")),
              QStringList({"Ok", "Cancel!", "SAVE"}));
    QAccessibleInterface *cancel = named(frame, QAccessible::Button, "Cancel!");
    ASSERT_NE(cancel, nullptr);
    EXPECT_TRUE(cancel->state().disabled) << "not armed yet";
}

TEST_F(AccessibilityTest, NoticeReadsItsCaptionMessageAndButton)
{
    Form1->showReminder(QStringLiteral("Lunch with Sam"));
    processEvents();
    QAccessibleInterface *root = accessibleOf(Form1);
    EXPECT_EQ(root->text(QAccessible::Name), "Reminder From Kelvane");
    const std::vector<QAccessibleInterface *> texts = withRole(root, QAccessible::EditableText);
    ASSERT_EQ(texts.size(), 1u);
    // The message is the field's content, not its name, so it is read through the text interface
    // from offset 0 to the character count, 14 for this text.
    EXPECT_EQ(
        texts.front()->textInterface()->text(0, texts.front()->textInterface()->characterCount()),
        "Lunch with Sam");
    EXPECT_TRUE(texts.front()->state().readOnly);
    EXPECT_NE(named(root, QAccessible::Button, "Thank You"), nullptr);
}

TEST_F(AccessibilityTest, MessageBoxesReadTheirCaptionTextAndButton)
{
    struct Row
    {
        const char *name;
        std::function<void()> show;
        const char *caption, *text;
    };
    // Each function brings up its box and returns after the box has closed. The error row expects
    // "Invalid time." with a full stop, although the exception's text has none.
    const Row rows[] = {
        {"the farewell box",
         [] {
             bool canClose = true;
             MainForm->FormCloseQuery(canClose);
         },
         "VERSION 5.5 FINAL VERSION!", "VERSION 5.5 - 2 YEARS IN THE MAKING! THANK YOU!"},
        {"the error report",
         [] { Dispatcher::run([] { throw EConvertError(QStringLiteral("Invalid time")); }); },
         "Kelvane", "Invalid time."},
    };
    boxes.reset(); // real message boxes
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Set by the timer's function once it has found the box. The results are plain copies, as
        // the accessible interfaces do not outlive the box they describe.
        bool read = false;
        QString role, name, text;
        QStringList buttons;
        // Read while the box is up, in its own loop, then press its OK.
        QTimer::singleShot(0, MainForm, [&] {
            QMessageBox *box = nullptr;
            for (QWidget *window : QApplication::topLevelWidgets()) {
                // Hidden message boxes may still be among the top-level widgets, so just a visible
                // one counts.
                if (auto *shown = qobject_cast<QMessageBox *>(window); shown && shown->isVisible())
                    box = shown;
            }
            // A failed assertion in here leaves the lambda, not the test; the check of "read"
            // after the box closes is what stops the test.
            ASSERT_NE(box, nullptr);
            QAccessibleInterface *root = accessibleOf(box);
            read = true;
            role = QString::number(root->role());
            name = root->text(QAccessible::Name);
            for (QAccessibleInterface *node : treeOf(root)) {
                // The message may be exposed as a node's name or as its value, so either is
                // accepted; "text" stays empty when neither matches.
                const QString value = node->text(QAccessible::Value);
                if (node->text(QAccessible::Name) == QLatin1String(row.text) ||
                    value == QLatin1String(row.text))
                    text = QLatin1String(row.text);
            }
            buttons = namesOf(withRole(root, QAccessible::Button));
            // Either branch ends the box's loop. Without the fallback, a box lacking an accessible
            // OK button would hang the test instead of failing it.
            if (QAccessibleInterface *ok = named(root, QAccessible::Button, "OK"))
                static_cast<QAbstractButton *>(ok->object())->click();
            else
                box->close();
        });
        // Runs the box's own event loop, in which the timer queued above fires. The timer has to
        // be started first, as nothing after this call runs until the box is closed.
        row.show();
        ASSERT_TRUE(read);
        // Compared as numbers in text form, so that a failure can print the role it got.
        EXPECT_TRUE(role == QString::number(QAccessible::AlertMessage) ||
                    role == QString::number(QAccessible::Dialog))
            << "role " << role.toStdString();
        EXPECT_EQ(name, row.caption);
        EXPECT_EQ(text, row.text) << "the message is read from the box";
        EXPECT_EQ(buttons, QStringList({"OK"}));
    }
}
