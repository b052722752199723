// The game's built-in pixel art. Each drawing is a few tables of rows and columns in the order in
// which the picture is described, painted onto a small canvas; turned tiles are turned, not
// redrawn, so that a switch or an arm can never disagree with its upright drawing.
#include "pictures/Drawings.h"
#include "pictures/IconSizes.h"

#include <QPixmap>

#include <algorithm>
#include <vector>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace plimo {
namespace {

constexpr QRgb Rgb(std::uint32_t hex) { return 0xFF000000u | hex; }

// The seven colours of the tiles.
constexpr QRgb kWhite = Rgb(0xFFFFFF);
constexpr QRgb kBlack = Rgb(0x000000);
constexpr QRgb kRed = Rgb(0xFF0000);
constexpr QRgb kYellow = Rgb(0xFFFF00);
constexpr QRgb kBlue = Rgb(0x0000FF);
constexpr QRgb kOrange = Rgb(0xFF8040);
constexpr QRgb kBrown = Rgb(0x804000);

// A latched plate: green, and lighter than the red of an open one, so that the two differ in
// lightness as well as in hue for players who can't tell red from green.
constexpr QRgb kGreen = Rgb(0x00C000);

// 96 dpi; Qt writes its own default into a BMP unless told.
constexpr int kDotsPerMetre = 3780;

constexpr int kTileSize = 32;

// A set of pixel rows or of pixel columns, spelled as the tables spell them:
// Line(10) | Line(21) is "10 and 21", Lines(13, 18) is "13..18".
struct LineSet {
    std::uint32_t bits = 0;

    constexpr bool has(int line) const { return line >= 0 && line < 32 && ((bits >> line) & 1u) != 0; }
};

constexpr LineSet operator|(LineSet a, LineSet b) { return {a.bits | b.bits}; }

constexpr LineSet Lines(int first, int last)
{
    LineSet set;
    for (int line = first; line <= last; ++line)
        set.bits |= 1u << line;
    return set;
}

constexpr LineSet Line(int line) { return Lines(line, line); }

// One line of a table: a colour on some columns of some rows.
struct Paint {
    LineSet rows;
    QRgb colour;
    LineSet columns;
};

// A line of an outline table, whose colour the table's name gives.
struct OutlineRows {
    LineSet rows;
    LineSet columns;
};

// Column 0 is at the left and row 0 at the top, as the picture is seen; unpainted pixels are
// white, or the background the canvas is made with.
class Canvas {
public:
    Canvas(int width, int height, QRgb background = kWhite)
        : width_(width)
        , height_(height)
        , pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), background)
    {
    }

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(QRgb colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

    void set(int x, int y, QRgb colour) { pixels_[index(x, y)] = colour; }

    QRgb at(int x, int y) const { return pixels_[index(x, y)]; }

    void row(int y, int from, int to, QRgb colour)
    {
        for (int x = from; x <= to; ++x)
            set(x, y, colour);
    }

    void paint(LineSet rows, LineSet columns, QRgb colour)
    {
        for (int y = 0; y < height(); ++y) {
            if (!rows.has(y))
                continue;
            for (int x = 0; x < width(); ++x) {
                if (columns.has(x))
                    set(x, y, colour);
            }
        }
    }

    void paint(const Paint& line) { paint(line.rows, line.columns, line.colour); }

    // Gives the pixels of row y that lie between its first and last edge-coloured pixel in
    // columns from..to, and are not edge-coloured themselves, the inside colour.
    void fillInside(int y, int from, int to, QRgb edge, QRgb inside)
    {
        int first = -1;
        int last = -1;
        for (int x = from; x <= to; ++x) {
            if (at(x, y) == edge) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        for (int x = first + 1; x < last; ++x) {
            if (at(x, y) != edge)
                set(x, y, inside);
        }
    }

    // What was at the top ends up at the right.
    void turnClockwise(int quarterTurns)
    {
        for (int turn = 0; turn < quarterTurns; ++turn) {
            Canvas turned(height(), width());
            for (int y = 0; y < height(); ++y) {
                for (int x = 0; x < width(); ++x)
                    turned.set(height() - 1 - y, x, at(x, y));
            }
            *this = std::move(turned);
        }
    }

    // The finished drawing: 32-bit pixels at 96 dpi, opaque unless the format keeps their alpha.
    QImage image(QImage::Format format = QImage::Format_RGB32) const
    {
        QImage image(width_, height_, format);
        if (image.isNull())
            throw std::logic_error("Canvas: no room for the drawing");
        for (int y = 0; y < height_; ++y)
            std::copy_n(pixels_.begin() + index(0, y), width_, reinterpret_cast<QRgb*>(image.scanLine(y)));
        image.setDotsPerMeterX(kDotsPerMetre);
        image.setDotsPerMeterY(kDotsPerMetre);
        return image;
    }

private:
    // The pixels are kept row after row in a plain array while the drawing is made: painting one
    // through QImage costs a call and a check for every pixel.
    std::size_t index(int x, int y) const
    {
        if (x < 0 || x >= width_ || y < 0 || y >= height_)
            throw std::logic_error("Canvas: a pixel outside the drawing");
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
    }

    int width_;
    int height_;
    std::vector<QRgb> pixels_;
};

// The red disc's black outline on the switch; red lies between the black pixels of a row.
constexpr auto kDiscOutline = std::to_array<OutlineRows>({
    {Line(8) | Line(23), Lines(13, 18)},
    {Line(9) | Line(22), Lines(11, 12) | Lines(19, 20)},
    {Line(10) | Line(21), Line(10) | Line(21)},
    {Lines(11, 12) | Lines(19, 20), Line(9) | Line(22)},
    {Lines(13, 18), Line(8) | Line(23)},
});

Canvas DrawSwitchUp()
{
    Canvas canvas(kTileSize, kTileSize);
    canvas.paint(Lines(4, 27), Lines(4, 27), kYellow);
    canvas.paint(Line(4) | Line(27), Lines(4, 27), kBlack);
    canvas.paint(Lines(4, 27), Line(4) | Line(27), kBlack);
    for (const OutlineRows& outline : kDiscOutline)
        canvas.paint(outline.rows, outline.columns, kBlack);
    // Bounded to the disc's columns, so that the square's own outline is not taken for the disc's.
    for (int y = 8; y <= 23; ++y)
        canvas.fillInside(y, 8, 23, kBlack, kRed);
    // The pointer shows which way standing on the switch shifts the block.
    canvas.paint(Lines(0, 7), Lines(15, 16), kBlack);
    return canvas;
}

Canvas DrawPlate(QRgb colour)
{
    Canvas canvas(kTileSize, kTileSize);
    // Rows 10..21 run the full width, 2..29; above and below, each row loses a column at each end,
    // which cuts the corners at 45 degrees and leaves 640 pixels.
    for (int y = 2; y <= 29; ++y) {
        const int inset = std::max({0, 10 - y, y - 21});
        canvas.row(y, 2 + inset, 29 - inset, colour);
    }
    return canvas;
}

// A white tick on the latched plate, so that its shape tells it apart from an open one even where
// the colours don't: a short stroke down to the right, then a long one up to the right, each
// column of it three pixels tall.
Canvas DrawLatchedPlate()
{
    Canvas canvas = DrawPlate(kGreen);
    for (int x = 8; x <= 13; ++x) {
        for (int y = x + 7; y <= x + 9; ++y)
            canvas.set(x, y, kWhite);
    }
    for (int x = 14; x <= 23; ++x) {
        for (int y = 33 - x; y <= 35 - x; ++y)
            canvas.set(x, y, kWhite);
    }
    return canvas;
}

// The figure, row by row from the top; it is its own mirror image about the line between
// columns 15 and 16.
constexpr auto kCharacter = std::to_array<Paint>({
    {Line(4), kBrown, Lines(12, 19)},  // hair
    {Line(5), kBrown, Lines(12, 13) | Lines(18, 19)},
    {Line(5), kBlue, Line(14) | Line(17)},  // eyes
    {Line(5), kYellow, Lines(15, 16)},
    {Line(6), kBrown, Line(12) | Line(19)},
    {Line(6), kYellow, Line(13) | Lines(15, 16) | Line(18)},
    {Line(6), kBlue, Line(14) | Line(17)},
    {Line(7), kYellow, Lines(13, 18)},  // face
    {Line(8), kYellow, Line(13) | Line(18)},
    {Line(8), kRed, Lines(14, 17)},  // mouth
    {Line(9), kYellow, Lines(14, 17)},
    {Line(10), kRed, Lines(14, 17)},
    {Line(11), kYellow, Lines(9, 10) | Lines(21, 22)},  // hands
    {Line(11), kRed, Lines(14, 17)},
    {Line(12), kYellow, Lines(9, 10) | Lines(21, 22)},
    {Line(12), kRed, Lines(13, 18)},
    {Line(13), kYellow, Lines(9, 12) | Lines(19, 22)},  // arms
    {Line(13), kRed, Lines(13, 18)},
    {Line(14), kYellow, Lines(10, 12) | Lines(19, 21)},
    {Line(14), kRed, Lines(13, 18)},
    {Lines(15, 17), kRed, Lines(13, 18)},  // shirt
    {Lines(18, 19), kBlue, Lines(13, 18)},  // trousers
    {Lines(20, 21), kBlue, Lines(12, 19)},
    {Line(22), kBlue, Lines(12, 14) | Lines(17, 19)},
    {Lines(23, 25), kBlue, Lines(11, 13) | Lines(18, 20)},  // legs
    {Line(26), kOrange, Lines(10, 13) | Lines(18, 21)},  // shoes
    {Line(27), kOrange, Lines(9, 13) | Lines(18, 22)},
});

Canvas DrawCharacter()
{
    Canvas canvas(kTileSize, kTileSize);
    for (const Paint& line : kCharacter)
        canvas.paint(line);
    return canvas;
}

Canvas DrawBlockCentre()
{
    Canvas canvas(kTileSize, kTileSize);
    canvas.fill(kOrange);
    // The corners close the arms' side outlines where two arms meet at the centre.
    canvas.paint(Line(0) | Line(31), Line(0) | Line(31), kBrown);
    return canvas;
}

// The up arm's brown outline: a rounded cap at the top and straight sides. The bottom row stays
// open, since the arm runs on into the centre there.
constexpr auto kArmOutline = std::to_array<OutlineRows>({
    {Line(0), Lines(12, 19)},
    {Line(1), Lines(9, 11) | Lines(20, 22)},
    {Line(2), Lines(7, 8) | Lines(23, 24)},
    {Line(3), Line(6) | Line(25)},
    {Line(4), Line(5) | Line(26)},
    {Line(5), Line(4) | Line(27)},
    {Line(6), Line(3) | Line(28)},
    {Lines(7, 8), Line(2) | Line(29)},
    {Lines(9, 11), Line(1) | Line(30)},
    {Lines(12, 31), Line(0) | Line(31)},
});

// The black arrow on the up arm, pointing away from the centre.
constexpr auto kArmArrow = std::to_array<OutlineRows>({
    {Lines(9, 22), Lines(15, 16)},  // shaft
    {Line(9), Lines(15, 16)},  // tip
    {Line(10), Lines(13, 18)},
    {Line(11), Lines(12, 19)},
    {Line(12), Lines(11, 20)},
    {Lines(13, 14), Lines(10, 12) | Lines(19, 21)},
    {Line(15), Lines(9, 11) | Lines(20, 22)},
});

Canvas DrawArmUp()
{
    Canvas canvas(kTileSize, kTileSize);
    for (const OutlineRows& outline : kArmOutline)
        canvas.paint(outline.rows, outline.columns, kBrown);
    for (int y = 0; y < kTileSize; ++y)
        canvas.fillInside(y, 0, kTileSize - 1, kBrown, kOrange);
    for (const OutlineRows& arrow : kArmArrow)
        canvas.paint(arrow.rows, arrow.columns, kBlack);
    return canvas;
}

Canvas Turned(Canvas canvas, int quarterTurns)
{
    canvas.turnClockwise(quarterTurns);
    return canvas;
}

Canvas DrawTileCanvas(Tile tile)
{
    switch (tile) {
    case Tile::Blank: return Canvas(kTileSize, kTileSize);
    case Tile::ButtonU: return DrawSwitchUp();
    case Tile::ButtonR: return Turned(DrawSwitchUp(), 1);
    case Tile::ButtonD: return Turned(DrawSwitchUp(), 2);
    case Tile::ButtonL: return Turned(DrawSwitchUp(), 3);
    case Tile::BButtonRed: return DrawPlate(kRed);
    case Tile::BButtonGreen: return DrawLatchedPlate();
    case Tile::Character: return DrawCharacter();
    case Tile::ShiftingBlockA: return DrawBlockCentre();
    case Tile::ShiftingBlockU: return DrawArmUp();
    case Tile::ShiftingBlockR: return Turned(DrawArmUp(), 1);
    case Tile::ShiftingBlockD: return Turned(DrawArmUp(), 2);
    case Tile::ShiftingBlockL: return Turned(DrawArmUp(), 3);
    }
    throw std::invalid_argument("TileDrawing: not a tile");
}

// The icon's colours beside black and white, both in the standard 16-colour palette.
constexpr QRgb kIconCyan = Rgb(0x00FFFF);
constexpr QRgb kIconGrey = Rgb(0x808080);
// Around the sheet and its shadow, so that the icon looks the same on a dark panel as on a light one.
constexpr QRgb kNothing = qRgba(0, 0, 0, 0);

// The icon's sheet at one size: a parallelogram whose top and bottom edges are level and whose
// sides lean to the right going up, with a band under its top edge and its shadow set off to the
// lower right.
struct SheetLayout {
    int size;
    int top;
    int bottom;
    int leftAtTop;
    int leftAtBottom;
    int width;
    int band;
    int shadow;
};

// Drawn at each size a panel or a menu asks for and no whole multiple of another gives: 22 and 24
// are their own drawings, not a blurred 16 or 32.
constexpr std::array<SheetLayout, 4> kSheets = {{
    {16, 1, 12, 5, 1, 9, 1, 1},
    {22, 2, 17, 7, 2, 12, 1, 1},
    {24, 2, 19, 8, 2, 13, 2, 1},
    {32, 3, 25, 11, 3, 18, 3, 2},
}};
constexpr const SheetLayout& kLargeSheet = kSheets.back();

constexpr int SheetLeft(const SheetLayout& sheet, int y)
{
    const int rows = sheet.bottom - sheet.top;
    const int lean = sheet.leftAtTop - sheet.leftAtBottom;
    return sheet.leftAtBottom + (lean * (sheet.bottom - y) * 2 + rows) / (rows * 2);
}

Canvas DrawSheet(const SheetLayout& sheet)
{
    Canvas canvas(sheet.size, sheet.size, kNothing);
    for (int y = sheet.top; y <= sheet.bottom; ++y) {
        const int left = SheetLeft(sheet, y) + sheet.shadow;
        canvas.row(y + sheet.shadow, left, left + sheet.width - 1, kIconGrey);
    }
    for (int y = sheet.top; y <= sheet.bottom; ++y) {
        const int left = SheetLeft(sheet, y);
        const int right = left + sheet.width - 1;
        const bool edgeRow = y == sheet.top || y == sheet.bottom;
        const bool bandRow = y > sheet.top && y <= sheet.top + sheet.band;
        canvas.row(y, left, right, edgeRow ? kBlack : bandRow ? kIconCyan : kWhite);
        canvas.set(left, y, kBlack);
        canvas.set(right, y, kBlack);
    }
    return canvas;
}

// In two colours the band turns black, making a heavier top edge, the shadow a checkerboard, the
// usual stand-in for grey, and what lies around them white.
Canvas InTwoColours(const Canvas& picture)
{
    Canvas twoColours(picture.width(), picture.height());
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb colour = picture.at(x, y);
            const bool black = colour == kBlack || colour == kIconCyan || (colour == kIconGrey && (x + y) % 2 == 0);
            twoColours.set(x, y, black ? kBlack : kWhite);
        }
    }
    return twoColours;
}

Canvas DrawFrameCornerCanvas()
{
    // Black but for the four corner pixels, which round the frame's corners off.
    Canvas canvas(5, 5);
    canvas.paint(Lines(1, 3), Lines(0, 4), kBlack);
    canvas.paint(Line(0) | Line(4), Lines(1, 3), kBlack);
    return canvas;
}

// Scaled up along the board, the edges' middle three pixels become the frame's black band and
// the outer two its white margins.
Canvas DrawFrameVerticalEdgeCanvas()
{
    Canvas canvas(5, kTileSize);
    canvas.paint(Lines(0, 31), Lines(1, 3), kBlack);
    return canvas;
}

Canvas DrawFrameHorizontalEdgeCanvas()
{
    Canvas canvas(kTileSize, 5);
    canvas.paint(Lines(1, 3), Lines(0, 31), kBlack);
    return canvas;
}

// The finished drawings, each drawn the first time it is asked for.
const std::array<QImage, kTileCount>& TileDrawings()
{
    static const std::array<QImage, kTileCount> drawings = [] {
        std::array<QImage, kTileCount> images;
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i] = DrawTileCanvas(static_cast<Tile>(i)).image();
        return images;
    }();
    return drawings;
}

}  // namespace

QImage TileDrawing(Tile tile)
{
    const auto index = static_cast<std::size_t>(tile);
    if (index >= kTileCount)
        throw std::invalid_argument("TileDrawing: not a tile");
    return TileDrawings()[index];
}

QImage FrameCornerDrawing()
{
    static const QImage drawing = DrawFrameCornerCanvas().image();
    return drawing;
}

QImage FrameVerticalEdgeDrawing()
{
    static const QImage drawing = DrawFrameVerticalEdgeCanvas().image();
    return drawing;
}

QImage FrameHorizontalEdgeDrawing()
{
    static const QImage drawing = DrawFrameHorizontalEdgeCanvas().image();
    return drawing;
}

QImage IconDrawing(int side)
{
    static const std::array<QImage, kSheets.size()> drawings = [] {
        std::array<QImage, kSheets.size()> images;
        for (std::size_t i = 0; i < images.size(); ++i)
            images[i] = DrawSheet(kSheets[i]).image(QImage::Format_ARGB32);
        return images;
    }();
    for (std::size_t i = 0; i < kSheets.size(); ++i) {
        if (kSheets[i].size == side)
            return drawings[i];
    }
    throw std::invalid_argument("IconDrawing: the icon is drawn at 16, 22, 24 and 32 pixels");
}

QImage IconDrawingInTwoColours()
{
    static const QImage drawing = InTwoColours(DrawSheet(kLargeSheet)).image();
    return drawing;
}

// The sixteen-colour drawings at every size of kIconSizes: a dock or a task switcher that asks for
// a large icon gets the pixel art, not a blur, and a panel of any colour sees no square around it.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const IconSize& size : kIconSizes)
        icon.addPixmap(QPixmap::fromImage(ScaledByWholePixels(IconDrawing(size.drawing), size.pixels / size.drawing)));
    return icon;
}

}  // namespace plimo
