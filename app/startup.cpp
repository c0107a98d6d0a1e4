/*
 * Titles the application and creates its long-lived forms; main calls this before it hands the
 * main window to the activation fallback and session restore.
 */
#include "app/startup.h"

#include "classic/application.h"
#include "companions/aboutbox.h"
#include "companions/form2.h"
#include "mainwin/mainform.h"
#include "reminders/form1.h"
#include "settings/form3.h"

void createLongLivedForms(Application &application)
{
    application.setTitle(QStringLiteral("Kelvane"));
    application.createForm(MainForm);
    application.createForm(AboutBox);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
}
