#include "form3.h"
#include "ui_form3.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : Form(FormStyle::Normal, parent), ui(std::make_unique<Ui::Form3>())
{
    Form3 = this;
    ui->setupUi(this);
    resize(427, 100);
    setDialogBorder();
    move(207, 116);
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}
