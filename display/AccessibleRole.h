// How a control of the game's own is known to screen readers: Qt reads a widget subclass it does
// not know as a bare pane, unless an accessibility factory gives it a role.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QObject>
#include <QString>
#include <QWidget>

namespace plimo {

// An accessibility factory (for QAccessible::installFactory) that gives every Widget the role.
// Qt ignores a factory it already has, so each control can install its own as it is made.
template <typename Widget, QAccessible::Role kRole>
QAccessibleInterface* AccessibleWithRole(const QString& className, QObject* object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), kRole);
    return nullptr;
}

}  // namespace plimo
