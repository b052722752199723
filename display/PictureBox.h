// A picture control: shows one picture stretched over its whole box, pixel for pixel at the
// same size and with hard pixel edges at any other, so the pixel art stays sharp. It paints its
// whole box every time: transparent parts of a picture show the window's background colour.
#pragma once

#include "pictures/StretchedPicture.h"

#include <QImage>
#include <QWidget>

namespace plimo {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows the picture; a picture equal to the one shown already schedules no paint.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // How this control paints a picture now.
    PictureLook look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

}  // namespace plimo
