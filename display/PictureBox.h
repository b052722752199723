// A picture control: shows one picture stretched over its whole box, pixel for pixel at the
// same size and with hard pixel edges at any other, so the pixel art stays sharp. It paints its
// whole box every time: transparent parts of a picture show the window's background colour.
#pragma once

#include "pictures/StretchedPicture.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace plimo {

class PictureBox : public QWidget {
    Q_OBJECT

public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Shows the picture; a picture equal to the one on screen schedules no paint.
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

    // While its updates are held the control takes pictures without painting them; releasing
    // them paints it once, and only if its picture then differs from the one on screen.
    void holdUpdates();
    void releaseUpdates();

    // How this control paints a picture now.
    PictureLook look() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::optional<QImage> onScreen_;  // while updates are held: the picture on screen
};

}  // namespace plimo
