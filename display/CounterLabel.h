// The TURNS label. Its text is the turn counter, and every write of it, even of the same text,
// is announced to screen readers and raises textWritten inside the write. Write it only through
// write(): QLabel::setText is not virtual and raises nothing.
#pragma once

#include <QLabel>

namespace plimo {

class CounterLabel : public QLabel {
    Q_OBJECT

public:
    explicit CounterLabel(QWidget* parent = nullptr);

    void write(const QString& text);

signals:
    void textWritten();
};

}  // namespace plimo
