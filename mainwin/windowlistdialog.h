#pragma once

// "More Windows...": every reminder window by caption in one list, for when
// the Window menu holds only the first nine. Choosing one (Enter, a double
// click or OK) picks it.

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class WindowListDialog;
}

class WindowListDialog final : public QDialog
{
    Q_OBJECT

public:
    // Shows the list modally with `current` selected; the index of the chosen
    // entry, or -1 when the dialog was cancelled.
    static int choose(const QStringList &captions, int current);

    ~WindowListDialog() override;
    Q_DISABLE_COPY_MOVE(WindowListDialog)

private:
    WindowListDialog(const QStringList &captions, int current);

    std::unique_ptr<Ui::WindowListDialog> ui;
};
