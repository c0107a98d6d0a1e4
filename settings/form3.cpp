#include "settings/form3.h"
#include "ui_form3.h"

#include "classic/dispatcher.h"
#include "classic/hint.h"
#include "controls/bitbtn.h"
#include "controls/longtextedit.h"
#include "controls/speedbutton.h"
#include "settings/settingsstore.h"
#include "state/mainstate.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent)
    : Dialog(parent), ui(std::make_unique<Ui::Form3>()), m_openDialog1(FileDialogKind::Open)
{
    Form3 = this;
    ui->setupUi(this);
    resize(427, 100);
    setDialogBorder();
    // The layout's place, on the main window's monitor.
    setDesignedPosition(QPoint(207, 116));
    Hint::applyLayoutHints(this);
    // The browser may be a program that is not there yet, or a bare name
    // found on the search path when Help runs it: any name may be picked.
    m_openDialog1.setTitle(QStringLiteral("Internet Browser Location"));
    m_openDialog1.setFileExistence(FileExistence::NotRequired);
    // The first showing starts in the browser's name.
    ui->Edit1->setFocus();
    connectControls();

    Dispatcher::run([this] { FormCreate(); });
}

TForm3::~TForm3()
{
    if (Form3 == this)
        Form3 = nullptr;
}

void TForm3::connectControls()
{
    Dispatcher::connect(ui->BitBtn1, &QPushButton::clicked, this, &TForm3::BitBtn1Click);
    Dispatcher::connect(ui->BitBtn2, &QPushButton::clicked, this, &TForm3::BitBtn2Click);
    Dispatcher::connect(ui->SpeedButton1, &QToolButton::clicked, this, &TForm3::SpeedButton1Click);
}

void TForm3::FormCreate()
{
    if (Main::SecondsSetting != 0)
        ui->CheckBox2->setChecked(true);
    if (Main::SplashSetting != 0)
        ui->CheckBox1->setChecked(true);
    ui->Edit1->setWholeText(Main::BrowserName);
    ui->Edit2->setWholeText(Main::BrowserPath);
}

void TForm3::BitBtn1Click()
{
    // A failing write ends the save here: what was written stays, the clock
    // keeps its format and the dialog stays open for another try.
    SettingsStore settings;
    settings.OpenSettings();
    settings.WriteFlag(Setting::Splash, ui->CheckBox1->isChecked());
    settings.WriteFlag(Setting::Seconds, ui->CheckBox2->isChecked());
    settings.WriteText(Setting::BrowserPath, ui->Edit2->wholeText());
    settings.WriteText(Setting::BrowserName, ui->Edit1->wholeText());
    settings.CloseSettings();

    Main::TimeDisplayFormat =
        ui->CheckBox2->isChecked() ? QStringLiteral("HH:NN:SS") : QStringLiteral("HH:NN");
    closeForm();
}

void TForm3::BitBtn2Click()
{
    // The controls keep the user's changes for the next showing.
    closeForm();
}

void TForm3::SpeedButton1Click()
{
    // Proposes the file last picked here, not what the field holds.
    if (m_openDialog1.execute())
        ui->Edit2->setWholeText(m_openDialog1.fileName());
}
