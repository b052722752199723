#include "CounterLabel.h"

namespace plimo {

CounterLabel::CounterLabel(QWidget* parent)
    : QLabel(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
}

void CounterLabel::write(const QString& text)
{
    setText(text);
    emit textWritten();
}

}  // namespace plimo
