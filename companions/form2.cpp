#include "companions/form2.h"
#include "ui_form2.h"

#include "classic/dispatcher.h"
#include "time/timer.h"

#include <QCloseEvent>

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent)
    : Dialog(parent), ui(std::make_unique<Ui::Form2>()), m_timer1(new Timer(this))
{
    Form2 = this;
    ui->setupUi(this);
    // A dialog to the window system, though it has no frame: only a dialog
    // is given its owner, and without one a window manager lets the user
    // activate the main window it disables.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(427, 273);
    // The frame is drawn over the picture; the window itself takes no input.
    ui->Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);
    setPosition(FormPosition::ScreenCenter);
    // The cadence starts with the window's creation, not with its showing.
    m_timer1->setInterval(5000);
    m_timer1->setOnTimer([this] { Timer1Timer(); });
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

void TForm2::closeEvent(QCloseEvent *event)
{
    // Nothing the user does closes the splash screen (it has no close box;
    // a window manager's close key would be the only way): only its timer.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    Dialog::closeEvent(event);
}
