// What a screen reader can read of an accessible object: its name, description and value, and
// those of everything inside it, depth first.
#pragma once

#include <QAccessibleInterface>
#include <QStringList>

namespace plimo::test {

inline QStringList ReadableTexts(QAccessibleInterface* object)
{
    QStringList texts;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value}) {
        if (!object->text(kind).isEmpty())
            texts << object->text(kind);
    }
    for (int i = 0; i < object->childCount(); ++i)
        texts << ReadableTexts(object->child(i));
    return texts;
}

}  // namespace plimo::test
