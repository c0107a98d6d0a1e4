#pragma once

// The Options dialog, shown modally from Options > Main Options. It is filled
// once, when it is created at start, from the settings the main window has
// just read; afterwards it keeps whatever the user left in it, saved or not.
// Saving writes the four settings to the store and switches the clock format
// at once; everything else a save changes shows at the next start.

#include "classic/dialog.h"
#include "classic/filedialog.h"

#include <memory>

namespace Ui {
class Form3;
}

class TForm3 final : public Dialog
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;
    Q_DISABLE_COPY_MOVE(TForm3)

    void FormCreate();
    void BitBtn1Click();
    void BitBtn2Click();
    void SpeedButton1Click();

private:
    void connectControls();

    std::unique_ptr<Ui::Form3> ui;
    // The browser picker behind "...".
    FileDialog m_openDialog1;
};

extern TForm3 *Form3;
