#pragma once

#include <QPushButton>

// A push button whose keyboard accelerator (the "&" letter of its caption)
// presses it at once, without taking the focus from where it is: leaving a
// field by accelerator runs no field check, and the press is not delayed.
class BitBtn : public QPushButton
{
    Q_OBJECT

public:
    explicit BitBtn(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};
