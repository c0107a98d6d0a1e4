#include "form1.h"
#include "ui_form1.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "dispatcher.h"

TForm1 *Form1 = nullptr;

namespace {
// The memo lays out what it holds in full, on every change and repaint; far
// more than the area can show of one message would only cost time (a message
// read from a file can be megabytes long).
constexpr qsizetype MaxShownMessageLength = 4096;

QString shownMessage(const QString &message)
{
    if (message.size() <= MaxShownMessageLength)
        return message;
    qsizetype cut = MaxShownMessageLength;
    if (message.at(cut - 1).isHighSurrogate())
        --cut;
    return message.left(cut) + QChar(0x2026);
}
} // namespace

TForm1::TForm1(QWidget *parent)
    : Form(FormStyle::StayOnTop, parent), ui(std::make_unique<Ui::Form1>())
{
    Form1 = this;
    ui->setupUi(this);
    resize(427, 175);
    setDialogBorder();
    setPosition(FormPosition::ScreenCenter);
    // The memo shows its text on the menu colour, like a label.
    QPalette memoPalette = ui->Memo1->palette();
    memoPalette.setBrush(QPalette::Base, palette().brush(QPalette::Window));
    ui->Memo1->setPalette(memoPalette);
    ui->Button1->setFocus();
    Dispatcher::connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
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
    // Shown means not dismissed yet: "&Thank You" is the only way it hides.
    if (isVisible())
        m_lines.append(shownMessage(message));
    else
        m_lines = QStringList{shownMessage(message)};
    setMemoLines(m_lines);
    // Minimised all the same (a window manager need not honour the frame's
    // lack of a minimise box): it would hide every later reminder. Back in its
    // normal state where it was, like a first showing but not moved.
    if (isVisible() && isMinimized())
        showNormal();
    showForm();
    Q_EMIT reminderShown(message);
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
    // One message shows as the layout has it, cut off at the foot; added
    // messages may need a scroll bar so that none is hidden.
    ui->Memo1->setVerticalScrollBarPolicy(lines.size() > 1 ? Qt::ScrollBarAsNeeded
                                                           : Qt::ScrollBarAlwaysOff);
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
