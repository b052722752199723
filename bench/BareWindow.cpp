// The yardstick for the game's start, memory and presses: the plainest Qt program with the game
// window's 39 controls at the same boxes, with the same title, client size and window icon sizes
// (plain white squares: the window system is handed every size at the start), and nothing else:
// no drawings, no game, no error report. Its top-left frame box is black, as the game's frame
// corner is, so that the same pixels tell when either window's first frame is up. A press of an
// arrow button writes the next number into the label, the least a press of the game does.
#include "pictures/IconSizes.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <vector>

namespace plimo {
namespace {

struct Box {
    int left, top, width, height;  // pixels
};

struct ButtonBox {
    const char* caption;
    Box box;
};

constexpr std::array<ButtonBox, 5> kButtons = {{
    {"X", {208, 56, 32, 32}},
    {"V", {208, 88, 32, 32}},
    {">", {240, 56, 32, 32}},
    {"<", {176, 56, 32, 32}},
    {"^", {208, 24, 32, 32}},
}};

// The frame's corners and edges; the first is the top-left corner.
constexpr std::array<Box, 8> kFrameBoxes = {{
    {0, 0, 8, 8},
    {0, 168, 8, 8},
    {168, 0, 8, 8},
    {168, 168, 8, 8},
    {168, 8, 8, 160},
    {8, 0, 160, 8},
    {8, 168, 160, 8},
    {0, 8, 8, 160},
}};

constexpr Box kLabelBox = {184, 128, 81, 33};

constexpr int kCellSize = 32;
constexpr int kBoardSide = 5;
constexpr int kBoardOrigin = 8;

static_assert(kButtons.size() + kFrameBoxes.size() + 1 + kBoardSide * kBoardSide == 39,
              "the game window's 39 controls: buttons, frame pieces, the counter label and the cells");

void Place(QWidget* widget, const Box& box) { widget->setGeometry(box.left, box.top, box.width, box.height); }

void FillBlack(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace
}  // namespace plimo

int main(int argc, char* argv[])
{
    using namespace plimo;
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Plimo Maze Test"));
    window.setFixedSize(272, 176);
    QIcon icon;
    for (const IconSize& size : kIconSizes) {
        QPixmap square(size.pixels, size.pixels);
        square.fill(Qt::white);
        icon.addPixmap(square);
    }
    window.setWindowIcon(icon);

    std::vector<QPushButton*> arrows;
    for (const ButtonBox& button : kButtons) {
        auto* pushButton = new QPushButton(QString::fromLatin1(button.caption), &window);
        Place(pushButton, button.box);
        if (&button != &kButtons.front())  // the first is the quit button
            arrows.push_back(pushButton);
    }
    for (const Box& box : kFrameBoxes) {
        auto* piece = new QWidget(&window);
        Place(piece, box);
        if (&box == &kFrameBoxes.front())
            FillBlack(piece);
    }
    auto* label = new QLabel(QStringLiteral("TURNS"), &window);
    Place(label, kLabelBox);
    for (int row = 0; row < kBoardSide; ++row) {
        for (int column = 0; column < kBoardSide; ++column) {
            const Box cell = {kBoardOrigin + column * kCellSize, kBoardOrigin + row * kCellSize, kCellSize, kCellSize};
            Place(new QWidget(&window), cell);
        }
    }

    int presses = 0;
    for (QPushButton* arrow : arrows)
        QObject::connect(arrow, &QPushButton::clicked, label, [label, &presses] { label->setNum(++presses); });

    window.show();
    return application.exec();
}
