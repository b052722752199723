// Qt 6.4 has no call that makes a screen reader speak. A change of a name reaches Orca only for
// the focused object, and then as the object instead of its text, which it cannot speak; a
// notification that is shown is spoken with its name.
#include "Announcer.h"

#include "AccessibleRole.h"

#include <QAccessible>

namespace plimo {

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    QAccessible::installFactory(AccessibleWithRole<Announcer, QAccessible::Notification>);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();  // until the first announcement, so that the window opens as quietly as it did
}

void Announcer::announce(const QString& words)
{
    if (!QAccessible::isActive())
        return;
    hide();
    setAccessibleName(words);
    show();
}

}  // namespace plimo
