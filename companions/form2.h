#pragma once

// The splash screen: borderless and on top, shown modally at the first
// activation when the setting asks for it; its timer closes it.

#include "classic/dialog.h"

#include <memory>

namespace Ui {
class Form2;
}

class Timer;

class TForm2 final : public Dialog
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
    ~TForm2() override;
    Q_DISABLE_COPY_MOVE(TForm2)

    void Timer1Timer();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui::Form2> ui;
    Timer *m_timer1;
};

extern TForm2 *Form2;
