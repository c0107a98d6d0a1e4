#include "form2.h"
#include "ui_form2.h"

#include "dispatcher.h"
#include "timer.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : Form(FormStyle::StayOnTop, parent), ui(std::make_unique<Ui::Form2>()),
      m_timer1(new Timer(this))
{
    Form2 = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(427, 273);
    setPosition(FormPosition::ScreenCenter);
    // The cadence starts with the window's creation, not with its showing.
    m_timer1->setInterval(5000);
    connect(m_timer1, &Timer::timeout, this, handler(this, &TForm2::Timer1Timer));
    m_timer1->setEnabled(true);
}

TForm2::~TForm2()
{
    if (Form2 == this)
        Form2 = nullptr;
}

void TForm2::Timer1Timer()
{
    closeForm();
}
