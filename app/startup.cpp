/*
 * Sets the title and creates the forms that main() needs before it can ask for
 * application.mainForm() and call run().
 */
#include "startup.h"

#include "aboutbox.h"
#include "classic/application.h"
#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "mainform.h"

void createLongLivedForms(Application &application)
{
    application.setTitle(QStringLiteral("Kelvane"));
    application.createForm(MainForm);
    application.createForm(AboutBox);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
}
