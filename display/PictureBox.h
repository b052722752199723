// A picture control: shows one picture stretched over its whole box, pixel for pixel at the
// same size and with hard pixel edges at any other, so the pixel art stays sharp. It paints its
// whole box every time: transparent parts of a picture show the window's background colour.
#pragma once

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QWidget>

#include <optional>

namespace plimo {

// What a picture control paints on: its box in device pixels, the device pixel ratio, and the
// background colour behind transparent pixels.
struct PaintSurface {
    QSize deviceSize;
    qreal ratio = 1;
    QRgb background = 0;

    bool operator==(const PaintSurface&) const = default;
};

// The picture as a control paints it on this surface: an opaque picture of the box's device size,
// each device pixel taking the colour of the picture pixel under it (nearest neighbour), over
// the background. Given to such a control it is painted pixel for pixel.
QImage PictureAsPainted(const QImage& picture, const PaintSurface& surface);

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

    // What this control paints on now.
    PaintSurface paintSurface() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    std::optional<QImage> onScreen_;  // while updates are held: the picture on screen
};

}  // namespace plimo
