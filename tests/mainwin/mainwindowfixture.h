#pragma once

// The main window created, shown and active, with the notice window it
// hands due reminders to; no splash, no start sequence.

#include "appfixture.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"

#include <QApplication>

class MainWindowFixture : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app->setTitle("Kelvane");
        app->createForm(MainForm);
        app->createForm(Form1);
        MainForm->show();
        MainForm->activateWindow();
        QApplication::setActiveWindow(MainForm);
        processEvents();
    }
};
