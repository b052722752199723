// Tile files: which files the tile loader accepts and refuses.
#include "TestSupport.h"
#include "TileDamages.h"

#include "display/BoardRenderer.h"
#include "pictures/Drawings.h"
#include "pictures/LittleEndian.h"
#include "pictures/TileLoader.h"
#include "tiles/TileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#ifdef __unix__
#include <sys/stat.h>
#endif

namespace plimo {
namespace {

QByteArray Encode(const QImage& image, const char* format = "BMP")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A picture's bytes, and whether the loader must accept them.
struct TileBytesCase {
    const char* name;
    std::function<QByteArray()> bytes;
    bool accepted;
};

QByteArray GoodTile() { return TileFileBytes(Tile::Character); }

QByteArray WithU32(QByteArray bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    return bytes;
}

QImage Checkerboard(int size, QImage::Format format)
{
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    }
    return image.convertToFormat(format);
}

QByteArray TopDown(const QImage& image)
{
    // The same picture with a negative height and its rows stored from the top.
    QByteArray bytes = Encode(image.convertToFormat(QImage::Format_RGB888));
    const int rowBytes = (image.width() * 3 + 3) / 4 * 4;
    QByteArray flipped = bytes.left(54);
    for (int row = image.height() - 1; row >= 0; --row)
        flipped += bytes.mid(54 + row * rowBytes, rowBytes);
    return WithU32(flipped, 22, static_cast<std::uint32_t>(-image.height()));
}

// A BMP file's two headers: 14 bytes, then an information header of `infoBytes` whose fields
// after the size are given, then the colour table, then the pixels.
QByteArray Bmp(const QByteArray& info, const QByteArray& table, const QByteArray& pixels)
{
    QByteArray bytes = "BM";
    const auto offset = static_cast<std::uint32_t>(14 + 4 + info.size() + table.size());
    AppendLittleU32(bytes, offset + static_cast<std::uint32_t>(pixels.size()));
    AppendLittleU32(bytes, 0);
    AppendLittleU32(bytes, offset);
    AppendLittleU32(bytes, static_cast<std::uint32_t>(4 + info.size()));
    return bytes + info + table + pixels;
}

// A 40-byte information header's fields after its size.
QByteArray InfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t colours = 0)
{
    QByteArray info;
    AppendLittleU32(info, static_cast<std::uint32_t>(width));
    AppendLittleU32(info, static_cast<std::uint32_t>(height));
    AppendLittleU16(info, 1);
    AppendLittleU16(info, bits);
    for (const std::uint32_t field : {0u, 0u, 3780u, 3780u, colours, 0u})
        AppendLittleU32(info, field);
    return info;
}

// 24-bit pixels whose every byte differs from its neighbours', row padding included.
QByteArray Pixels24(int width, int rows)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(rowBytes * rows, '\0');
    for (int at = 0; at < pixels.size(); ++at)
        pixels[at] = static_cast<char>((at * 37 + 11) % 256);
    return pixels;
}

QByteArray WithField32(QByteArray bytes, int at, std::uint32_t value)
{
    QByteArray field;
    AppendLittleU32(field, value);
    return bytes.replace(at, 4, field);
}

QByteArray WithField16(QByteArray bytes, int at, std::uint16_t value)
{
    QByteArray field;
    AppendLittleU16(field, value);
    return bytes.replace(at, 2, field);
}

const TileBytesCase kTileBytesCases[] = {
    {"Drawn32", GoodTile, true},
    {"Small16", [] { return Encode(Checkerboard(16, QImage::Format_RGB888)); }, true},
    {"Large64", [] { return Encode(Checkerboard(64, QImage::Format_RGB888)); }, true},
    {"TopDown", [] { return TopDown(Checkerboard(32, QImage::Format_RGB888)); }, true},
    {"Palette8Bit", [] { return Encode(Checkerboard(32, QImage::Format_Indexed8)); }, true},
    {"Bits32", [] { return Encode(Checkerboard(32, QImage::Format_ARGB32)); }, true},
    {"Empty", [] { return QByteArray(); }, false},
    {"Garbage", [] { return QByteArray(3126, '\x5a'); }, false},
    {"HeaderOnly", [] { return GoodTile().left(54); }, false},
    {"Truncated", [] { return GoodTile().left(1000); }, false},
    {"CutInsideHeader", [] { return GoodTile().left(30); }, false},
    {"PixelsPastTheEnd", [] { return WithU32(GoodTile(), 10, 100000); }, false},
    {"HugeDimensions", [] { return WithU32(WithU32(GoodTile(), 18, 100000), 22, 100000); }, false},
    {"ZeroWidth", [] { return WithU32(GoodTile(), 18, 0); }, false},
    {"PngNamedBmp", [] { return Encode(Checkerboard(32, QImage::Format_RGB888), "PNG"); }, false},
    {"BottomUpWithRowPadding", [] { return Bmp(InfoHeader(5, 3, 24), {}, Pixels24(5, 3)); }, true},
    {"TopDownWithRowPadding", [] { return Bmp(InfoHeader(7, -2, 24), {}, Pixels24(7, 2)); }, true},
    {"OnePixel", [] { return Bmp(InfoHeader(1, 1, 24), {}, Pixels24(1, 1)); }, true},
    {"PixelsAfterAGap", [] { return Bmp(InfoHeader(6, 4, 24), QByteArray(10, '\x7f'), Pixels24(6, 4)); }, true},
    {"BytesAfterThePixels", [] { return Bmp(InfoHeader(3, 3, 24), {}, Pixels24(3, 3) + "trailing"); }, true},
    {"NoDotsPerMetre", [] { return WithField32(WithField32(Bmp(InfoHeader(4, 4, 24), {}, Pixels24(4, 4)), 38, 0), 42, 0); }, true},
    {"WideAndShort", [] { return Bmp(InfoHeader(4096, 1, 24), {}, Pixels24(4096, 1)); }, true},
    {"TwoPlanes", [] { return WithField16(Bmp(InfoHeader(4, 4, 24), {}, Pixels24(4, 4)), 26, 2); }, false},
    {"NoPlanes", [] { return WithField16(Bmp(InfoHeader(4, 4, 24), {}, Pixels24(4, 4)), 26, 0); }, false},
};

class TileFilesBytesTest : public ::testing::TestWithParam<TileBytesCase> {};

TEST_P(TileFilesBytesTest, LoaderAcceptsWholePicturesOnly)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("Tile.bmp");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().bytes());
    }
    if (GetParam().accepted) {
        const QImage picture = LoadTile(path);
        EXPECT_FALSE(picture.isNull());
    } else {
        try {
            LoadTile(path);
            ADD_FAILURE() << "accepted";
        } catch (const TileError& error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesBytesTest, ::testing::ValuesIn(kTileBytesCases), test::CaseName());

TEST(TileFilesTest, RefusesWhatIsNoRegularFileAtOnce)
{
    const QTemporaryDir folder;
    const auto expectRefused = [](const QString& path, const char* reason) {
        try {
            LoadTile(path);
            ADD_FAILURE() << path.toStdString() << " accepted";
        } catch (const TileError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    };
    const auto reason = [](const char* damage) { return test::TileDamageNamed(damage).reason.c_str(); };
    expectRefused(folder.filePath("missing.bmp"), reason("Missing"));
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.bmp"));
    expectRefused(folder.filePath("folder.bmp"), reason("Directory"));
#ifdef __unix__
    ASSERT_TRUE(QFile::link(folder.filePath("gone.bmp"), folder.filePath("dangling.bmp")));
    expectRefused(folder.filePath("dangling.bmp"), reason("DanglingLink"));
    // Reading a pipe would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe.bmp")).constData(), 0600), 0);
    expectRefused(folder.filePath("pipe.bmp"), reason("Fifo"));
#endif
}

// Every damage of the shared table, done to a tile as the game writes it, is refused with its
// reason and the file's path.
class TileFilesDamageTest : public ::testing::TestWithParam<test::TileDamage> {};

TEST_P(TileFilesDamageTest, LoaderRefusesTheDamagedTileWithItsReason)
{
    const test::TileFolderFixture tiles;
    const QString path = tiles.path(Tile::Character);
    test::Damage(GetParam(), path);
    const test::ReadingAsTheDamageAsks reading(GetParam());
    try {
        LoadTile(path);
        ADD_FAILURE() << "accepted";
    } catch (const TileError& error) {
        EXPECT_NE(std::string(error.what()).find('"' + path.toStdString() + '"'), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, TileFilesDamageTest, ::testing::ValuesIn(test::TileDamages()),
                         test::CaseName());

QImage LoadBytes(const QByteArray& bytes)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("Tile.bmp");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    return LoadTile(path);
}

std::string RefusalOf(const QByteArray& bytes)
{
    try {
        LoadBytes(bytes);
    } catch (const TileError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(TileFilesTest, AcceptsTheLargestTileAndRefusesLargerOnesAsTooLarge)
{
    constexpr int kSide = 4096;
    static_assert(std::int64_t{kSide} * kSide == kMostTilePixels);
    const QImage largest = LoadBytes(Bmp(InfoHeader(kSide, kSide, 24), {}, QByteArray(kSide * kSide * 3, '\x40')));
    EXPECT_EQ(largest.size(), QSize(kSide, kSide));
    EXPECT_EQ(largest.pixel(kSide - 1, 0), qRgb(0x40, 0x40, 0x40));

    // The bound is on pixels, whatever the shape: a side longer than 4096 is no harm in itself.
    const QImage wide = LoadBytes(Bmp(InfoHeader(kSide + 1, 1, 24), {}, Pixels24(kSide + 1, 1)));
    ASSERT_EQ(wide.size(), QSize(kSide + 1, 1));
    const QByteArray wideRow = Pixels24(kSide + 1, 1);
    for (const int x : {0, kSide / 2, kSide})
        EXPECT_EQ(wide.pixel(x, 0), qRgb(static_cast<uchar>(wideRow[x * 3 + 2]), static_cast<uchar>(wideRow[x * 3 + 1]),
                                         static_cast<uchar>(wideRow[x * 3])))
            << "column " << x;
    EXPECT_EQ(LoadBytes(Bmp(InfoHeader(1, -(kSide + 1), 24), {}, QByteArray((kSide + 1) * 4, '\0'))).size(),
              QSize(1, kSide + 1));

    const std::string oneColumnMore = RefusalOf(Bmp(InfoHeader(kSide + 1, kSide, 24), {}, QByteArray(12, '\0')));
    EXPECT_NE(oneColumnMore.find("too large for a tile (4097 by 4096 pixels; a tile may have at most 16777216 pixels"),
              std::string::npos)
        << oneColumnMore;
    EXPECT_NE(RefusalOf(Bmp(InfoHeader(1, -(kSide * kSide + 1), 24), {}, QByteArray(12, '\0'))).find("too large for a tile"),
              std::string::npos);
    // 32 to 67 million pixels: more than Qt decodes, refused for what they are.
    EXPECT_NE(RefusalOf(Bmp(InfoHeader(6000, 6000, 1), {}, QByteArray(6000 * 752, '\0'))).find("too large for a tile"),
              std::string::npos);
}

// A tile wider than 4096 pixels fills its cell like any other.
TEST(TileFilesTest, AWideTileFillsItsCell)
{
    const test::TileFolderFixture tiles;
    QImage wide(4097 * 2, 1, QImage::Format_RGB32);
    for (int x = 0; x < wide.width(); ++x)
        wide.setPixel(x, 0, x < wide.width() / 2 ? qRgb(200, 0, 0) : qRgb(0, 0, 200));
    QFile::remove(tiles.path(Tile::Character));
    ASSERT_TRUE(wide.save(tiles.path(Tile::Character), "BMP"));
    GameState game;
    Form1 window(game);
    window.show();
    RedrawBoard(game, window.cells());
    const QImage cell = window.cells()[GridIndex(CharacterCell(game))]->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(cell.pixel(x, y), x < 16 ? qRgb(200, 0, 0) : qRgb(0, 0, 200)) << "column " << x << ", row " << y;
    }
}

// A valid tile that Qt can't decode for want of room is refused for that, never as unreadable.
TEST(TileFilesTest, ATileOverQtsAllocationLimitIsRefusedForThat)
{
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    const std::string refusal = RefusalOf(Bmp(InfoHeader(1024, 1024, 24), {}, QByteArray(1024 * 1024 * 3, '\0')));
    QImageReader::setAllocationLimit(limit);
    EXPECT_NE(refusal.find("larger than Qt's image allocation limit of 1 MB"), std::string::npos) << refusal;
}

// An OS/2 header's width and height are 16-bit; Qt reads them signed, so that a 2 by 40000
// picture would show as 2 by 25536, upside down. The loader and Qt agree on every accepted one.
TEST(TileFilesTest, ReadsAnOs2HeaderAsQtDoesOrRefusesIt)
{
    const auto os2 = [](std::uint16_t width, std::uint16_t height) {
        QByteArray info;
        AppendLittleU16(info, width);
        AppendLittleU16(info, height);
        AppendLittleU16(info, 1);
        AppendLittleU16(info, 24);
        const int rowBytes = (width * 3 + 3) / 4 * 4;
        return Bmp(info, {}, QByteArray(rowBytes * height, '\x7f'));
    };
    EXPECT_NE(RefusalOf(os2(2, 40000)).find("too large for a tile"), std::string::npos);
    EXPECT_NE(RefusalOf(os2(40000, 1)).find("too large for a tile"), std::string::npos);
    EXPECT_EQ(LoadBytes(os2(3, 4096)).size(), QSize(3, 4096));
}

// An 8-bit tile with a colour table of two entries whose pixels use indexes up to 255.
QByteArray ShortColourTableTile()
{
    QByteArray table;
    for (const QRgb colour : {qRgb(0, 0, 255), qRgb(0, 255, 0)})
        AppendLittleU32(table, colour & 0xFFFFFF);  // blue, green, red, unused
    QByteArray pixels;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            pixels.push_back(static_cast<char>(y * 16 + x));
    }
    return Bmp(InfoHeader(16, -16, 8, 2), table, pixels);
}

TEST(TileFilesTest, PixelsPastAShortColourTableShowBlackEveryTime)
{
    const QImage picture = LoadBytes(ShortColourTableTile());
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0, 255, 0));
    ASSERT_GE(picture.colorCount(), 256);
    for (int index = 2; index < 256; ++index)
        ASSERT_EQ(picture.pixel(index % 16, index / 16), qRgb(0, 0, 0)) << "index " << index;
    // As a cell paints it, at any scale, over any background.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QSize device(qRound(32 * ratio), qRound(32 * ratio));
        const QImage shown = StretchedPicture(picture, {device, ratio, qRgb(255, 255, 255)});
        EXPECT_EQ(shown, StretchedPicture(picture, {device, ratio, qRgb(9, 9, 9)}));
        EXPECT_EQ(shown.pixel(device.width() - 1, device.height() - 1), qRgb(0, 0, 0));
    }
}

void WriteTileFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The character's cell of a new window as each of two repaints leaves it, and the window's
// background colour.
struct CellOverRepaints {
    std::vector<QImage> shown;
    QRgb background = 0;
};

CellOverRepaints CharacterCellOverRepaints()
{
    GameState game;
    Form1 window(game);
    window.show();
    PictureBox& cell = *window.cells()[GridIndex(CharacterCell(game))];
    CellOverRepaints seen;
    seen.background = cell.palette().color(QPalette::Window).rgb();
    for (int press = 0; press < 2; ++press) {
        RedrawBoard(game, window.cells());
        seen.shown.push_back(cell.grab().toImage().convertToFormat(QImage::Format_RGB32));
    }
    return seen;
}

// ---- Run-length coded tiles ----

// A 4 by 2 tile of 8 or 4 bits a pixel, run-length coded: a colour table of red, green, blue and
// white, then the stream, whose first row is the picture's bottom row.
QByteArray RunLengthTile(int bits, const std::vector<int>& stream)
{
    QByteArray table;
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)})
        AppendLittleU32(table, colour & 0xFFFFFF);
    QByteArray pixels;
    for (const int byte : stream)
        pixels.push_back(static_cast<char>(byte));
    QByteArray bytes = Bmp(InfoHeader(4, 2, static_cast<std::uint16_t>(bits), 4), table, pixels);
    bytes = WithField32(bytes, 30, bits == 8 ? 1 : 2);  // RLE8 or RLE4
    return WithField32(bytes, 34, static_cast<std::uint32_t>(pixels.size()));
}

QRgb LetterColour(char letter)
{
    switch (letter) {
    case 'R': return qRgb(255, 0, 0);
    case 'G': return qRgb(0, 255, 0);
    case 'B': return qRgb(0, 0, 255);
    default: return qRgb(255, 255, 255);
    }
}

struct RunLengthCase {
    const char* name;
    int bits;
    std::vector<int> stream;
    std::array<const char*, 2> shows;  // top row first; '.' where the stream draws nothing
};

void PrintTo(const RunLengthCase& tile, std::ostream* out) { *out << tile.name; }

// A stream may jump over pixels (0, 2, right, up), end a row early (0, 0) or end the picture
// early (0, 1); what it leaves undrawn has no colour and shows the window's background.
const RunLengthCase kRunLengthCases[] = {
    {"Rle8DrawsEveryPixel", 8, {4, 0, 0, 0, 2, 1, 2, 2, 0, 1}, {"GGBB", "RRRR"}},
    {"Rle8JumpsOverPixels", 8, {1, 0, 0, 2, 2, 1, 1, 3, 0, 1}, {"...W", "R..."}},
    {"Rle8EndsARowEarly", 8, {2, 1, 0, 0, 4, 2, 0, 1}, {"BBBB", "GG.."}},
    {"Rle8EndsThePictureEarly", 8, {0, 3, 0, 1, 2, 0, 0, 1}, {"....", "RGB."}},
    {"Rle8EndsWithItsLastRow", 8, {1, 3, 0, 0, 4, 0, 0, 0}, {"RRRR", "W..."}},
    {"Rle4DrawsEveryPixel", 4, {4, 0x00, 0, 0, 4, 0x12, 0, 1}, {"GBGB", "RRRR"}},
    {"Rle4JumpsOverPixels", 4, {1, 0x00, 0, 2, 2, 1, 1, 0x33, 0, 1}, {"...W", "R..."}},
    {"Rle4EndsARowEarly", 4, {2, 0x11, 0, 0, 4, 0x22, 0, 1}, {"BBBB", "GG.."}},
    {"Rle4EndsThePictureEarly", 4, {0, 3, 0x12, 0x30, 0, 1}, {"....", "GBW."}},
};

class TileFilesRunLengthTest : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(TileFilesRunLengthTest, ShowsWhatItsRunsDrawAndTheBackgroundElsewhere)
{
    const QByteArray bytes = RunLengthTile(GetParam().bits, GetParam().stream);
    const QImage picture = LoadBytes(bytes);
    ASSERT_EQ(picture.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const char letter = GetParam().shows[static_cast<std::size_t>(y)][x];
            if (letter == '.')
                EXPECT_EQ(qAlpha(picture.pixel(x, y)), 0) << "column " << x << ", row " << y;
            else
                EXPECT_EQ(picture.pixel(x, y), LetterColour(letter)) << "column " << x << ", row " << y;
        }
    }

    // The cell shows each picture pixel as an 8 by 16 block, the window's background where the
    // stream drew nothing, at every repaint.
    const test::TileFolderFixture tiles;
    WriteTileFile(tiles.path(Tile::Character), bytes);
    const CellOverRepaints cell = CharacterCellOverRepaints();
    for (std::size_t press = 0; press < cell.shown.size(); ++press) {
        int wrong = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                const char letter = GetParam().shows[static_cast<std::size_t>(y / 16)][x / 8];
                wrong += cell.shown[press].pixel(x, y) != (letter == '.' ? cell.background : LetterColour(letter));
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the character's cell show something else, press " << press;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesRunLengthTest, ::testing::ValuesIn(kRunLengthCases), test::CaseName());

// A stream that runs past the end of its data, or past a row's end or the picture's, is refused.
const RunLengthCase kBrokenRunLengthCases[] = {
    {"Rle8WithoutItsEnd", 8, {4, 0, 0, 0, 4, 1}, {}},
    {"Rle8RunPastTheRowsEnd", 8, {5, 0, 0, 1}, {}},
    {"Rle8PixelsPastTheRowsEnd", 8, {0, 5, 0, 1, 2, 3, 0, 0, 0, 1}, {}},
    {"Rle8JumpPastTheRowsEnd", 8, {0, 2, 5, 0, 0, 1}, {}},
    {"Rle8JumpPastThePicture", 8, {0, 2, 0, 2, 0, 1}, {}},
    {"Rle8JumpCutOff", 8, {1, 0, 0, 2}, {}},
    {"Rle8PixelsCutOff", 8, {0, 4, 0, 1}, {}},
    {"Rle4WithoutItsEnd", 4, {4, 0x00, 0, 0, 4, 0x11}, {}},
    {"Rle4RunPastTheRowsEnd", 4, {5, 0x00, 0, 1}, {}},
    {"Rle4JumpPastThePicture", 4, {0, 2, 1, 2, 0, 1}, {}},
};

class TileFilesBrokenRunLengthTest : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(TileFilesBrokenRunLengthTest, IsRefused)
{
    const std::string refusal = RefusalOf(RunLengthTile(GetParam().bits, GetParam().stream));
    EXPECT_NE(refusal.find("its compressed pixel data runs past its end or past the picture"), std::string::npos)
        << refusal;
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesBrokenRunLengthTest, ::testing::ValuesIn(kBrokenRunLengthCases), test::CaseName());

// A 32-bit tile whose alpha mask leaves it transparent everywhere but its top left pixel, as
// drawing programs write a transparent picture.
QByteArray TransparentTile()
{
    QByteArray info;
    AppendLittleU32(info, 32);
    AppendLittleU32(info, static_cast<std::uint32_t>(-32));
    AppendLittleU16(info, 1);
    AppendLittleU16(info, 32);
    for (const std::uint32_t field : {3u, 32u * 32 * 4, 3780u, 3780u, 0u, 0u})
        AppendLittleU32(info, field);
    for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        AppendLittleU32(info, mask);
    info.append(108 - 4 - info.size(), '\0');  // colour space, as a BITMAPV4HEADER has it
    QByteArray pixels(32 * 32 * 4, '\0');
    pixels[0] = '\x10';
    pixels[1] = '\x20';
    pixels[2] = '\x30';
    pixels[3] = '\xff';
    return Bmp(info, {}, pixels);
}

TEST(TileFilesTest, TransparentPartsOfATileShowTheWindowBackground)
{
    const test::TileFolderFixture tiles;
    WriteTileFile(tiles.path(Tile::Character), TransparentTile());
    ASSERT_TRUE(LoadTile(tiles.path(Tile::Character)).hasAlphaChannel());
    const CellOverRepaints cell = CharacterCellOverRepaints();
    for (const QImage& shown : cell.shown) {
        EXPECT_EQ(shown.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
        int wrong = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                wrong += (x != 0 || y != 0) && shown.pixel(x, y) != cell.background;
        }
        EXPECT_EQ(wrong, 0) << "pixels of the character's cell show something else than the background";
    }
}

// What a repaint keeps of a tile file stands in for it only while the file's bytes are the same.
class TileFilesMemoTest : public ::testing::Test {
protected:
    QImage Inverted(Tile tile)
    {
        QImage drawing = TileDrawing(tile);
        drawing.invertPixels();
        return drawing;
    }
    QImage PictureOn(Cell cell) const
    {
        return window.cells()[GridIndex(cell)]->picture().convertToFormat(QImage::Format_RGB32);
    }

    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
};

TEST_F(TileFilesMemoTest, ATileRewrittenWithTheSameSizeAndTimeShowsAtTheNextRepaint)
{
    const QString path = tiles.path(Tile::Character);
    RedrawBoard(game, window.cells());
    ASSERT_EQ(PictureOn(CharacterCell(game)), TileDrawing(Tile::Character));
    const QFileInfo before(path);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && Inverted(Tile::Character).save(&buffer, "BMP"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // rewritten in place, as an editor may
    ASSERT_EQ(file.write(bytes), before.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(QFileInfo(path).lastModified(), before.lastModified());

    RedrawBoard(game, window.cells());
    EXPECT_EQ(PictureOn(CharacterCell(game)), Inverted(Tile::Character));
}

// A file too large for a memo is read and decoded at every repaint: every cell that shows it
// shows its bytes as they are now.
TEST_F(TileFilesMemoTest, ALargeTileShowsAsItIsNowOnEveryCell)
{
    for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red)}) {
        SCOPED_TRACE(colour.name().toStdString());
        QImage large(400, 400, QImage::Format_RGB888);  // 480,054 bytes as a file
        large.fill(colour);
        QFile::remove(tiles.path(Tile::Blank));
        ASSERT_TRUE(large.save(tiles.path(Tile::Blank), "BMP"));
        RedrawBoard(game, window.cells());
        QImage cell(32, 32, QImage::Format_RGB32);
        cell.fill(colour);
        constexpr std::array<Cell, 6> kFloorCells = {
            CellNamed("UL"), CellNamed("UR"), CellNamed("LL"), CellNamed("RR"), CellNamed("DL"), CellNamed("DD"),
        };
        for (const Cell floor : kFloorCells)
            EXPECT_EQ(PictureOn(floor), cell) << CellName(floor);
    }
}

TEST_F(TileFilesMemoTest, AFolderReplacedDuringTheGameIsSeenAtTheNextRepaint)
{
    RedrawBoard(game, window.cells());
    ASSERT_EQ(PictureOn(CharacterCell(game)), TileDrawing(Tile::Character));
    QDir folder(TileFolder());
    ASSERT_TRUE(QDir().rename(folder.path(), folder.path() + ".old"));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    for (std::size_t t = 0; t < kTileCount; ++t)
        ASSERT_TRUE(Inverted(static_cast<Tile>(t)).save(TilePath(static_cast<Tile>(t)), "BMP"));

    RedrawBoard(game, window.cells());
    EXPECT_EQ(PictureOn(CharacterCell(game)), Inverted(Tile::Character));
    EXPECT_EQ(PictureOn(CellNamed("UULL")), Inverted(Tile::ButtonU));
}

}  // namespace
}  // namespace plimo
