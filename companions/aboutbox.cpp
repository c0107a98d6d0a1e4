#include "aboutbox.h"
#include "ui_aboutbox.h"

#include "dispatcher.h"
#include "labelfit.h"
#include "hint.h"

#include <QPushButton>

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox(QWidget *parent)
    : Form(FormStyle::Normal, parent), ui(std::make_unique<Ui::AboutBox>())
{
    AboutBox = this;
    ui->setupUi(this);
    Hint::applyLayoutHints(this);
    resize(298, 213);
    setDialogBorder();
    setPosition(FormPosition::ScreenCenter);
    Dispatcher::connect(ui->OKButton, &QPushButton::clicked, this, [this] {
        setModalResult(ModalResult::Ok);
        OKButtonClick();
    });
}

TAboutBox::~TAboutBox()
{
    if (AboutBox == this)
        AboutBox = nullptr;
}

void TAboutBox::showEvent(QShowEvent *event)
{
    LabelFit::widenToText(this);
    Form::showEvent(event);
}
