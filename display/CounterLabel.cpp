// The label's accessible name says what the count is ("turns: 6"), where its text is a bare
// number; setting the name reports it to screen readers at every write, the same text too.
#include "CounterLabel.h"

#include <QAccessible>

namespace plimo {

CounterLabel::CounterLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    setAccessibleDescription(QStringLiteral("turn counter"));
}

void CounterLabel::write(const QString& text)
{
    setAccessibleName(QStringLiteral("turns: ") + text);  // first: QLabel then reports no text change of its own
    setText(text);
    emit textWritten();
}

}  // namespace plimo
