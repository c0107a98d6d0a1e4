/*
 * Builds the About dialog and gives screen readers a reduced view of its panel. The constructor
 * registers a factory with Qt and tags the shadow labels with a property; when Qt asks for the
 * panel's interface, the factory returns one that leaves the tagged labels out. The global
 * AboutBox pointer follows the box constructed last.
 */
#include "companions/aboutbox.h"
#include "ui_aboutbox.h"

#include "classic/dispatcher.h"
#include "classic/hint.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPushButton>

TAboutBox *AboutBox = nullptr;

namespace {

// Marks the grey shadow labels, which only repeat the aqua texts above them.
const char *const ShadowProperty = "aboutShadow";

// The black panel: a screen reader reads its texts once, without the grey
// shadows that only the eye needs.
class PanelAccessible final : public QAccessibleWidget
{
public:
    explicit PanelAccessible(QWidget *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    int childCount() const override { return int(readChildren().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> children = readChildren();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child ? int(readChildren().indexOf(child->object())) : -1;
    }

private:
    // Read afresh from the widget tree on each call; count, lookup and index all go through it, so
    // their numbering agrees.
    QList<QWidget *> readChildren() const
    {
        QList<QWidget *> children;
        for (QObject *object : widget()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            if (child && !child->isWindow() && !child->property(ShadowProperty).toBool())
                children.append(child);
        }
        return children;
    }
};

// Qt asks with the object's own class name first, then its base classes; a null result leaves the
// object to the other factories.
QAccessibleInterface *panelAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("QFrame") || object->objectName() != QLatin1String("Panel1"))
        return nullptr;
    auto *panel = static_cast<QWidget *>(object);
    return qobject_cast<TAboutBox *>(panel->window()) ? new PanelAccessible(panel) : nullptr;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : Dialog(parent), ui(std::make_unique<Ui::AboutBox>())
{
    // Qt keeps one process-wide list of factories and adds a factory only once.
    QAccessible::installFactory(panelAccessible);
    AboutBox = this;
    ui->setupUi(this);
    for (QLabel *shadow : {ui->Label1, ui->Label3})
        shadow->setProperty(ShadowProperty, true);
    Hint::applyLayoutHints(this);
    resize(298, 213);
    setDialogBorder();
    setPosition(FormPosition::ScreenCenter);
    Dispatcher::connect(ui->OKButton, &QPushButton::clicked, this, [this] {
        setModalResult(ModalResult::Ok);
        OKButtonClick();
    });
}

TAboutBox::~TAboutBox()
{
    // A box made later may have taken the pointer over; the end of an older one must not clear it.
    if (AboutBox == this)
        AboutBox = nullptr;
}
