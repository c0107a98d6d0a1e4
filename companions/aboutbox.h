#pragma once

// The About box, shown modally from Help > About.

#include "classic/dialog.h"

#include <memory>

namespace Ui {
class AboutBox;
}

class TAboutBox final : public Dialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    // Defined where Ui::AboutBox is complete, as unique_ptr needs for deleting it.
    ~TAboutBox() override;
    Q_DISABLE_COPY_MOVE(TAboutBox)

    void OKButtonClick() { closeForm(); }

private:
    std::unique_ptr<Ui::AboutBox> ui;
};

extern TAboutBox *AboutBox;
