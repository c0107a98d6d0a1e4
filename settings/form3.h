#pragma once

// The Options dialog, shown modally from Options > Main Options.

#include "form.h"

#include <memory>

namespace Ui {
class Form3;
}

class TForm3 final : public Form
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;
    Q_DISABLE_COPY_MOVE(TForm3)

private:
    std::unique_ptr<Ui::Form3> ui;
};

extern TForm3 *Form3;
