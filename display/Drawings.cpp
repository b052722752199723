// The game's built-in pixel art. Each drawing is a few tables of rows and columns in the order in
// which the picture is described, painted onto a small canvas; turned tiles are turned, not
// redrawn, so that a switch or an arm can never disagree with its upright drawing.
//
// Every drawing is painted while the program is compiled: the canvas is a plain array of colours,
// and the finished canvases are tables in the program. The window shows them as they stand, at 32
// bits per pixel, so that its first frame neither draws nor converts a picture; the 24-bit form
// of a tile file and the icon's palette forms are made from the same tables when asked for.
#include "Drawings.h"
#include "IconSizes.h"

#include <QList>
#include <QPixmap>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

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
// white. The pixels are stored row after row, each row one QRgb a pixel, which is the layout of a
// 32-bit QImage.
class Canvas {
public:
    constexpr Canvas() = default;

    constexpr Canvas(int width, int height)
        : width_(width)
        , height_(height)
    {
        if (width < 0 || height < 0 || width * height > kLargest)
            throw std::logic_error("Canvas: larger than a tile");
        fill(kWhite);
    }

    constexpr int width() const { return width_; }
    constexpr int height() const { return height_; }

    constexpr void fill(QRgb colour) { std::fill(pixels_.begin(), pixels_.begin() + width_ * height_, colour); }

    constexpr void set(int x, int y, QRgb colour) { pixels_[index(x, y)] = colour; }

    constexpr QRgb at(int x, int y) const { return pixels_[index(x, y)]; }

    constexpr void row(int y, int from, int to, QRgb colour)
    {
        for (int x = from; x <= to; ++x)
            set(x, y, colour);
    }

    constexpr void paint(LineSet rows, LineSet columns, QRgb colour)
    {
        for (int y = 0; y < height_; ++y) {
            if (!rows.has(y))
                continue;
            for (int x = 0; x < width_; ++x) {
                if (columns.has(x))
                    set(x, y, colour);
            }
        }
    }

    constexpr void paint(const Paint& line) { paint(line.rows, line.columns, line.colour); }

    // Gives the pixels of row y that lie between its first and last edge-coloured pixel in
    // columns from..to, and are not edge-coloured themselves, the inside colour.
    constexpr void fillInside(int y, int from, int to, QRgb edge, QRgb inside)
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
    constexpr void turnClockwise(int quarterTurns)
    {
        for (int turn = 0; turn < quarterTurns; ++turn) {
            Canvas turned(height_, width_);
            for (int y = 0; y < height_; ++y) {
                for (int x = 0; x < width_; ++x)
                    turned.set(height_ - 1 - y, x, at(x, y));
            }
            *this = std::move(turned);
        }
    }

    // The drawing as a 24-bit image at 96 dpi.
    QImage image() const
    {
        QImage picture(width_, height_, QImage::Format_RGB888);
        picture.setDotsPerMeterX(kDotsPerMetre);
        picture.setDotsPerMeterY(kDotsPerMetre);
        for (int y = 0; y < height_; ++y) {
            uchar* byte = picture.scanLine(y);
            for (int x = 0; x < width_; ++x) {
                const QRgb colour = at(x, y);
                *byte++ = static_cast<uchar>(qRed(colour));
                *byte++ = static_cast<uchar>(qGreen(colour));
                *byte++ = static_cast<uchar>(qBlue(colour));
            }
        }
        return picture;
    }

    // The drawing as a 32-bit image at 96 dpi over the canvas's own pixels, which it never
    // writes: a canvas that lives as long as the program gives it without a copy.
    QImage sharedImage() const
    {
        QImage picture(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_,
                       static_cast<qsizetype>(width_) * static_cast<qsizetype>(sizeof(QRgb)), QImage::Format_RGB32);
        picture.setDotsPerMeterX(kDotsPerMetre);
        picture.setDotsPerMeterY(kDotsPerMetre);
        return picture;
    }

private:
    static constexpr int kLargest = kTileSize * kTileSize;

    constexpr std::size_t index(int x, int y) const
    {
        if (x < 0 || x >= width_ || y < 0 || y >= height_)
            throw std::logic_error("Canvas: a pixel outside the drawing");
        return static_cast<std::size_t>(y * width_ + x);
    }

    int width_ = 0;
    int height_ = 0;
    std::array<QRgb, kLargest> pixels_{};
};

// The red disc's black outline on the switch; red lies between the black pixels of a row.
constexpr auto kDiscOutline = std::to_array<OutlineRows>({
    {Line(8) | Line(23), Lines(13, 18)},
    {Line(9) | Line(22), Lines(11, 12) | Lines(19, 20)},
    {Line(10) | Line(21), Line(10) | Line(21)},
    {Lines(11, 12) | Lines(19, 20), Line(9) | Line(22)},
    {Lines(13, 18), Line(8) | Line(23)},
});

constexpr Canvas DrawSwitchUp()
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

constexpr Canvas DrawPlate(QRgb colour)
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
constexpr Canvas DrawLatchedPlate()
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

constexpr Canvas DrawCharacter()
{
    Canvas canvas(kTileSize, kTileSize);
    for (const Paint& line : kCharacter)
        canvas.paint(line);
    return canvas;
}

constexpr Canvas DrawBlockCentre()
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

constexpr Canvas DrawArmUp()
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

constexpr Canvas Turned(Canvas canvas, int quarterTurns)
{
    canvas.turnClockwise(quarterTurns);
    return canvas;
}

constexpr Canvas DrawTileCanvas(Tile tile)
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
    throw std::invalid_argument("DrawTile: not a tile");
}

// The standard 16-colour palette, in its usual order.
constexpr std::array<QRgb, 16> kStandardPalette = {
    Rgb(0x000000), Rgb(0x800000), Rgb(0x008000), Rgb(0x808000),
    Rgb(0x000080), Rgb(0x800080), Rgb(0x008080), Rgb(0xC0C0C0),
    Rgb(0x808080), Rgb(0xFF0000), Rgb(0x00FF00), Rgb(0xFFFF00),
    Rgb(0x0000FF), Rgb(0xFF00FF), Rgb(0x00FFFF), Rgb(0xFFFFFF),
};

constexpr QRgb kIconCyan = Rgb(0x00FFFF);
constexpr QRgb kIconGrey = Rgb(0x808080);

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

constexpr SheetLayout kLargeSheet = {32, 3, 25, 11, 3, 18, 3, 2};
constexpr SheetLayout kSmallSheet = {16, 1, 12, 5, 1, 9, 1, 1};

constexpr int SheetLeft(const SheetLayout& sheet, int y)
{
    const int rows = sheet.bottom - sheet.top;
    const int lean = sheet.leftAtTop - sheet.leftAtBottom;
    return sheet.leftAtBottom + (lean * (sheet.bottom - y) * 2 + rows) / (rows * 2);
}

constexpr Canvas DrawSheet(const SheetLayout& sheet)
{
    Canvas canvas(sheet.size, sheet.size);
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

// Every colour of the picture is one of the standard palette's.
constexpr bool InStandardColours(const Canvas& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (std::find(kStandardPalette.begin(), kStandardPalette.end(), picture.at(x, y)) == kStandardPalette.end())
                return false;
        }
    }
    return true;
}

QImage InStandardPalette(const Canvas& picture)
{
    QImage indexed(picture.width(), picture.height(), QImage::Format_Indexed8);
    indexed.setColorTable(QList<QRgb>(kStandardPalette.begin(), kStandardPalette.end()));
    for (int y = 0; y < picture.height(); ++y) {
        uchar* entryIndex = indexed.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            const auto entry = std::find(kStandardPalette.begin(), kStandardPalette.end(), picture.at(x, y));
            entryIndex[x] = static_cast<uchar>(entry - kStandardPalette.begin());
        }
    }
    return indexed;
}

// In two colours the band turns black, making a heavier top edge, and the shadow a checkerboard,
// the usual stand-in for grey.
constexpr Canvas InTwoColours(const Canvas& picture)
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

// Each scan line holds one bit a pixel, the leftmost pixel in the highest bit of the first byte;
// bit 0 is black and bit 1 white.
QImage InBlackAndWhite(const Canvas& twoColours)
{
    QImage mono(twoColours.width(), twoColours.height(), QImage::Format_Mono);
    mono.setColorTable({kBlack, kWhite});
    for (int y = 0; y < twoColours.height(); ++y) {
        uchar* bits = mono.scanLine(y);
        std::fill(bits, bits + mono.bytesPerLine(), uchar{0});
        for (int x = 0; x < twoColours.width(); ++x) {
            if (twoColours.at(x, y) == kWhite)
                bits[x / 8] |= static_cast<uchar>(0x80u >> (x % 8));
        }
    }
    return mono;
}

constexpr Canvas DrawFrameCornerCanvas()
{
    // Black but for the four corner pixels, which round the frame's corners off.
    Canvas canvas(5, 5);
    canvas.paint(Lines(1, 3), Lines(0, 4), kBlack);
    canvas.paint(Line(0) | Line(4), Lines(1, 3), kBlack);
    return canvas;
}

// Scaled up along the board, the edges' middle three pixels become the frame's black band and
// the outer two its white margins.
constexpr Canvas DrawFrameVerticalEdgeCanvas()
{
    Canvas canvas(5, kTileSize);
    canvas.paint(Lines(0, 31), Lines(1, 3), kBlack);
    return canvas;
}

constexpr Canvas DrawFrameHorizontalEdgeCanvas()
{
    Canvas canvas(kTileSize, 5);
    canvas.paint(Lines(1, 3), Lines(0, 31), kBlack);
    return canvas;
}

// A tile's file as the game writes it: the drawing as a 24-bit BMP picture at 96 dpi, bottom row
// first, each pixel blue, green, red; a tile's 32-pixel rows of 96 bytes need no padding.
constexpr std::size_t kBmpHeaderBytes = 14 + 40;
constexpr std::size_t kTileFileBytes = kBmpHeaderBytes + std::size_t{kTileSize} * kTileSize * 3;
using TileFileTable = std::array<char, kTileFileBytes>;

constexpr TileFileTable FileOf(const Canvas& canvas)
{
    if (canvas.width() != kTileSize || canvas.height() != kTileSize)
        throw std::logic_error("FileOf: not a tile's drawing");
    TileFileTable file{};
    std::size_t at = 0;
    const auto put = [&file, &at](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at++] = static_cast<char>((value >> (8 * i)) & 0xFFu);
    };
    constexpr std::uint32_t kPixelBytes = kTileSize * kTileSize * 3;
    put('B' | ('M' << 8), 2);
    put(kTileFileBytes, 4);
    put(0, 4);  // reserved
    put(kBmpHeaderBytes, 4);  // where the pixels start
    put(40, 4);  // the information header's size
    put(kTileSize, 4);
    put(kTileSize, 4);  // positive: bottom row first
    put(1, 2);  // planes
    put(24, 2);  // bits a pixel
    put(0, 4);  // uncompressed
    put(kPixelBytes, 4);
    put(kDotsPerMetre, 4);
    put(kDotsPerMetre, 4);
    put(0, 4);  // colours used: none, no table
    put(0, 4);  // important colours
    for (int y = kTileSize - 1; y >= 0; --y) {
        for (int x = 0; x < kTileSize; ++x)
            put(canvas.at(x, y) & 0xFFFFFFu, 3);
    }
    return file;
}

// The finished drawings, painted by the compiler.
constexpr std::array<Canvas, kTileCount> kTileCanvases = [] {
    std::array<Canvas, kTileCount> canvases{};
    for (std::size_t i = 0; i < canvases.size(); ++i)
        canvases[i] = DrawTileCanvas(static_cast<Tile>(i));
    return canvases;
}();
constexpr std::array<TileFileTable, kTileCount> kTileFiles = [] {
    std::array<TileFileTable, kTileCount> files{};
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i] = FileOf(kTileCanvases[i]);
    return files;
}();
constexpr Canvas kFrameCorner = DrawFrameCornerCanvas();
constexpr Canvas kFrameVerticalEdge = DrawFrameVerticalEdgeCanvas();
constexpr Canvas kFrameHorizontalEdge = DrawFrameHorizontalEdgeCanvas();
constexpr Canvas kLargeSheetCanvas = DrawSheet(kLargeSheet);
constexpr Canvas kSmallSheetCanvas = DrawSheet(kSmallSheet);
constexpr Canvas kLargeSheetInTwoColours = InTwoColours(kLargeSheetCanvas);

static_assert(InStandardColours(kLargeSheetCanvas) && InStandardColours(kSmallSheetCanvas),
              "the icon's sixteen-colour images use the standard palette alone");

const Canvas& TileCanvas(Tile tile)
{
    const auto index = static_cast<std::size_t>(tile);
    if (index >= kTileCanvases.size())
        throw std::invalid_argument("DrawTile: not a tile");
    return kTileCanvases[index];
}

}  // namespace

QImage DrawTile(Tile tile)
{
    return TileCanvas(tile).image();
}

QImage DrawFrameCorner() { return kFrameCorner.image(); }
QImage DrawFrameVerticalEdge() { return kFrameVerticalEdge.image(); }
QImage DrawFrameHorizontalEdge() { return kFrameHorizontalEdge.image(); }

QImage TilePicture(Tile tile)
{
    return TileCanvas(tile).sharedImage();
}

std::span<const char> TileFile(Tile tile)
{
    TileCanvas(tile);  // refuses a value that is no tile
    return kTileFiles[static_cast<std::size_t>(tile)];
}

QImage FrameCornerPicture() { return kFrameCorner.sharedImage(); }
QImage FrameVerticalEdgePicture() { return kFrameVerticalEdge.sharedImage(); }
QImage FrameHorizontalEdgePicture() { return kFrameHorizontalEdge.sharedImage(); }

std::vector<QImage> ProgramIconImages()
{
    return {InBlackAndWhite(kLargeSheetInTwoColours), InStandardPalette(kLargeSheetCanvas),
            InStandardPalette(kSmallSheetCanvas)};
}

// The sixteen-colour drawings at every size of kIconSizes, in the 32-bit form that a pixmap of
// them takes: a dock or a task switcher that asks for a large icon gets the pixel art, not a blur.
QIcon ProgramIcon()
{
    QIcon icon;
    for (const IconSize& size : kIconSizes) {
        const Canvas& drawing = size.drawing == kSmallSheet.size ? kSmallSheetCanvas : kLargeSheetCanvas;
        icon.addPixmap(QPixmap::fromImage(ScaledByWholePixels(drawing.sharedImage(), size.pixels / size.drawing)));
    }
    return icon;
}

}  // namespace plimo
