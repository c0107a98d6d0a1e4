#include "form1.h"
#include "ui_form1.h"

#include "dispatcher.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent)
    : Form(FormStyle::StayOnTop, parent), ui(std::make_unique<Ui::Form1>())
{
    Form1 = this;
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    setFixedSize(427, 175);
    setPosition(FormPosition::ScreenCenter);
    // The memo shows its text on the menu colour, like a label.
    QPalette memoPalette = ui->Memo1->palette();
    memoPalette.setBrush(QPalette::Base, palette().brush(QPalette::Window));
    ui->Memo1->setPalette(memoPalette);
    ui->Button1->setFocus();
    connect(ui->Button1, &QPushButton::clicked, this, handler(this, &TForm1::Button1Click));
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::Button1Click()
{
    closeForm();
}

void TForm1::showReminder(const QString &message)
{
    if (isVisible() && m_undismissed)
        m_lines.append(message);
    else
        m_lines = QStringList{message};
    setMemoLines(m_lines);
    m_undismissed = true;
    showForm();
}

void TForm1::setMemoLines(const QStringList &lines)
{
    ui->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // Every line centred.
    QTextCursor cursor(ui->Memo1->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
}

void TForm1::hideEvent(QHideEvent *event)
{
    // Dismissed: the next due message starts afresh (the text stays until then).
    m_undismissed = false;
    Form::hideEvent(event);
}

QString TForm1::memoText() const
{
    return ui->Memo1->toPlainText();
}

QTextEdit *TForm1::memo() const
{
    return ui->Memo1;
}

QWidget *TForm1::thankYouButton() const
{
    return ui->Button1;
}
