#pragma once

#include "classic/messagebox.h"

#include <QMessageBox>

// The box itself: Qt's message box, at least as wide as its caption needs in
// a window manager's title bar (bold, beside the frame's buttons), so the
// caption is not cut, and with its parts named for screen readers.
class MessageBoxDialog final : public QMessageBox
{
    Q_OBJECT

public:
    explicit MessageBoxDialog(const MessageBoxRequest &request);

    // The width the caption needs in a title bar.
    int captionWidth() const;

protected:
    bool event(QEvent *event) override;

private:
    void fitCaption();
};
