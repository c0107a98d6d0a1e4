#pragma once

// The reminder notice: one stay-on-top window shared by every reminder
// window. A due reminder writes its message and shows it; "&Thank You" only
// hides it.

#include "classic/form.h"

#include <memory>

class Announcer;

namespace Ui {
class Form1;
}

class TForm1 final : public Form
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;
    Q_DISABLE_COPY_MOVE(TForm1)

    void Button1Click();

    // A due reminder's message: written into the memo, then the window is
    // made visible. While a message the user has not dismissed is showing, a
    // new one goes on its own line below it, so no reminder is lost.
    void showReminder(const QString &message);

    QString memoText() const;

protected:
    // A reminder comes by itself: it opens where the user works now.
    QScreen *placementScreen() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Key presses that reach the notice this soon after it came up are
    // ignored: they were typed for the window the user was working in.
    static constexpr qint64 KeyGraceMs = 1000;

    void startMessages(const QString &message);
    void addMessage(const QString &message);
    bool inKeyGrace() const;

    std::unique_ptr<Ui::Form1> ui;
    std::unique_ptr<Announcer> m_announcer;
    qint64 m_shownAtMs = 0;
};

extern TForm1 *Form1;
