#include "classic/formaccessible.h"

#include "classic/form.h"

namespace {

QAccessibleInterface *dialogFormAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("Form"))
        return nullptr;
    auto *form = qobject_cast<Form *>(object);
    // Other forms (the main window, reminder windows, the splash screen)
    // keep what Qt gives a window.
    if (!form || form->windowType() != Qt::Dialog)
        return nullptr;
    return new FormAccessible(form);
}

} // namespace

FormAccessible::FormAccessible(Form *form, QAccessible::Role role) : QAccessibleWidget(form, role)
{
}

Form *FormAccessible::form() const
{
    return static_cast<Form *>(widget());
}

QAccessible::State FormAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = form()->isShownModal();
    return state;
}

void FormAccessible::install()
{
    // Once per process: Qt's list of accessibility factories is process-wide.
    static const bool installed = [] {
        QAccessible::installFactory(dialogFormAccessible);
        return true;
    }();
    Q_UNUSED(installed)
}
