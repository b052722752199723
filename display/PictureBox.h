// A picture control: shows one picture stretched over its whole box, pixel for pixel at the
// same size and with hard pixel edges at any other, so the pixel art stays sharp.
#pragma once

#include <QImage>
#include <QWidget>

namespace plimo {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace plimo
