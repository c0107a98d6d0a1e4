#include "classic/formaccessible.h"

#include "classic/dialog.h"
#include "classic/form.h"
#include "classic/modalshowing.h"

namespace {

QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("Dialog")) {
        auto *dialog = qobject_cast<Dialog *>(object);
        return dialog ? new FormAccessible(dialog) : nullptr;
    }
    if (className != QLatin1String("Form"))
        return nullptr;
    auto *form = qobject_cast<Form *>(object);
    // Other forms (the main window, reminder windows) keep what Qt gives a
    // window.
    if (!form || form->windowType() != Qt::Dialog)
        return nullptr;
    return new FormAccessible(form);
}

} // namespace

FormAccessible::FormAccessible(QWidget *window, QAccessible::Role role)
    : QAccessibleWidget(window, role)
{
}

QAccessible::State FormAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.modal = ModalShowing::isShowing(widget());
    return state;
}

void FormAccessible::install()
{
    // Qt's list of accessibility factories is process-wide and holds each
    // factory once.
    QAccessible::installFactory(formAccessible);
}
