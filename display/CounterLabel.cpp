// QLabel reports a new text to screen readers itself, as a change of its name, but keeps quiet
// when the text stays the same; the write reports that case too, so that every write is heard.
#include "CounterLabel.h"

#include <QAccessible>

namespace plimo {

CounterLabel::CounterLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    // The name a screen reader reads is the text itself; this says what the number counts.
    setAccessibleDescription(QStringLiteral("turn counter"));
}

void CounterLabel::write(const QString& text)
{
    const bool sameText = text == this->text();
    setText(text);
    if (sameText) {
        QAccessibleEvent written(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&written);
    }
    emit textWritten();
}

}  // namespace plimo
