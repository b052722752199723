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

void WriteTileFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The background the tests' cells show where a picture is transparent.
constexpr QRgb kBehind = qRgb(1, 2, 3);

// The tile as the game reads it, through the game's own way, from the tile folder: a box of
// `size` device pixels at scale 1 shows it so (the picture's own size shows every pixel as it is).
QImage ReadTile(Tile tile, QSize size = {32, 32})
{
    return TileFolderReader().cellPicture(tile, {size, 1, kBehind});
}

// A picture's bytes, and whether the loader must accept them. (Damages done to a tile as the game
// writes it, by cutting it or writing over its header fields, are the shared table's: see
// TileFilesDamageTest.)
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
    const test::TileFolderFixture tiles;
    const QString path = tiles.path(Tile::Character);
    WriteTileFile(path, GetParam().bytes());
    if (GetParam().accepted) {
        const QImage picture = ReadTile(Tile::Character);
        EXPECT_FALSE(picture.isNull());
    } else {
        try {
            ReadTile(Tile::Character);
            ADD_FAILURE() << "accepted";
        } catch (const TileError& error) {
            EXPECT_NE(std::string(error.what()).find(path.toStdString()), std::string::npos) << error.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesBytesTest, ::testing::ValuesIn(kTileBytesCases), test::CaseName());

TEST(TileFilesTest, RefusesWhatIsNoRegularFileAtOnce)
{
    const test::TileFolderFixture tiles;
    const auto expectRefused = [](Tile tile, const char* reason) {
        try {
            ReadTile(tile);
            ADD_FAILURE() << TileFileName(tile) << " accepted";
        } catch (const TileError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << error.what();
        }
    };
    const auto reason = [](const char* damage) { return test::TileDamageNamed(damage).reason.c_str(); };
    tiles.remove(Tile::Blank);
    expectRefused(Tile::Blank, reason("Missing"));
    tiles.remove(Tile::ButtonU);
    ASSERT_TRUE(QDir().mkdir(tiles.path(Tile::ButtonU)));
    expectRefused(Tile::ButtonU, reason("Directory"));
#ifdef __unix__
    tiles.remove(Tile::ButtonR);
    ASSERT_TRUE(QFile::link(TileFolder() + "gone.bmp", tiles.path(Tile::ButtonR)));
    expectRefused(Tile::ButtonR, reason("DanglingLink"));
    // Reading a pipe would wait for a writer for ever.
    tiles.remove(Tile::ButtonD);
    ASSERT_EQ(::mkfifo(QFile::encodeName(tiles.path(Tile::ButtonD)).constData(), 0600), 0);
    expectRefused(Tile::ButtonD, reason("Fifo"));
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
        ReadTile(Tile::Character);
        ADD_FAILURE() << "accepted";
    } catch (const TileError& error) {
        EXPECT_NE(std::string(error.what()).find('"' + path.toStdString() + '"'), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(GetParam().reason), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Damages, TileFilesDamageTest, ::testing::ValuesIn(test::TileDamages()),
                         test::CaseName());

// The picture of a tile file of these bytes as the game reads it, at `size` device pixels (by
// default the picture's own size, as its header gives it, so that every pixel shows as it is).
QImage LoadBytes(const QByteArray& bytes, QSize size = {})
{
    const test::TileFolderFixture tiles;
    WriteTileFile(tiles.path(Tile::Character), bytes);
    if (size.isEmpty() && bytes.size() >= 26) {
        const bool os2 = LittleU32(bytes.constData() + 14) == 12;
        size = os2 ? QSize(static_cast<int>(LittleU16(bytes.constData() + 18)), static_cast<int>(LittleU16(bytes.constData() + 20)))
                   : QSize(LittleI32(bytes.constData() + 18), std::abs(LittleI32(bytes.constData() + 22)));
    }
    return ReadTile(Tile::Character, size.isEmpty() ? QSize(32, 32) : size);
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
    // A side longer than 32767 pixels is refused: Qt would decode such a row into a buffer of
    // its own as large as the picture.
    EXPECT_EQ(LoadBytes(Bmp(InfoHeader(32767, 1, 24), {}, Pixels24(32767, 1)), QSize(32, 32)).size(), QSize(32, 32));
    for (const auto& [width, height] : {std::pair{32768, 1}, std::pair{1, -32768}, std::pair{16777216, 1}}) {
        const std::string refusal = RefusalOf(Bmp(InfoHeader(width, height, 32), {}, QByteArray(4 * 32768, '\0')));
        EXPECT_NE(refusal.find("too large for a tile (" + std::to_string(width) + " by " + std::to_string(std::abs(height))
                               + " pixels; a side may be at most 32767 pixels)"),
                  std::string::npos)
            << refusal;
    }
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

// ---- Every header kind Qt reads ----

// A 3 by 2 picture all of one colour, magenta, in a header of `infoBytes` (12, 40, 64, 108 or
// 124, or sizes Qt does not read) at `bits` a pixel; 16- and 32-bit pixels with colour masks
// (compression 3) where `masks` says where they lie: after the header, in it (V4 and V5), or
// nowhere.
enum class Masks { None, AfterHeader, InHeader, Missing };

QByteArray OneColourTile(std::uint32_t infoBytes, std::uint16_t bits, Masks masks)
{
    constexpr int kWidth = 3, kRows = 2;
    const bool fiveBits = bits == 16;
    const std::array<std::uint32_t, 3> colourMasks =
        fiveBits ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F} : std::array<std::uint32_t, 3>{0xFF0000, 0xFF00, 0xFF};
    QByteArray info;
    if (infoBytes == 12) {
        AppendLittleU16(info, kWidth);
        AppendLittleU16(info, kRows);
        AppendLittleU16(info, 1);
        AppendLittleU16(info, bits);
    } else {
        info = InfoHeader(kWidth, kRows, bits);
        if (masks != Masks::None)
            info = WithField32(info, 12, 3);  // colour masks; the field after the size, width and height
        if (masks == Masks::InHeader) {
            for (const std::uint32_t mask : colourMasks)
                AppendLittleU32(info, mask);
            AppendLittleU32(info, 0);  // no alpha
        }
        info.append(static_cast<qsizetype>(infoBytes) - 4 - info.size(), '\0');
    }
    QByteArray table;
    if (masks == Masks::AfterHeader) {
        for (const std::uint32_t mask : colourMasks)
            AppendLittleU32(table, mask);
    }
    const int rowBytes = (kWidth * bits + 31) / 32 * 4;
    QByteArray pixels(rowBytes * kRows, '\0');
    for (int row = 0; row < kRows; ++row) {
        for (int x = 0; x < kWidth; ++x) {
            char* pixel = pixels.data() + row * rowBytes + x * bits / 8;
            if (fiveBits) {  // 5 bits each, red and blue full
                pixel[0] = '\x1f';
                pixel[1] = '\x7c';
            } else {
                pixel[0] = '\xff';  // blue, green, red
                pixel[2] = '\xff';
            }
        }
    }
    return Bmp(info, table, pixels);
}

struct HeaderKindCase {
    const char* name;
    std::uint32_t infoBytes;
    std::uint16_t bits;
    Masks masks;
    const char* refusal;  // null: every pixel shows magenta
};

void PrintTo(const HeaderKindCase& kind, std::ostream* out) { *out << kind.name; }

const HeaderKindCase kHeaderKindCases[] = {
    {"Os2V1Bits24", 12, 24, Masks::None, nullptr},
    {"WindowsBits24", 40, 24, Masks::None, nullptr},
    {"WindowsBits32Masks", 40, 32, Masks::AfterHeader, nullptr},
    {"WindowsBits16Masks", 40, 16, Masks::AfterHeader, nullptr},
    {"Os2V2Bits24", 64, 24, Masks::None, nullptr},
    {"Os2V2Bits32Masks", 64, 32, Masks::AfterHeader, nullptr},
    {"Os2V2Bits16Masks", 64, 16, Masks::AfterHeader, nullptr},
    {"V4Bits32Masks", 108, 32, Masks::InHeader, nullptr},
    {"V5Bits16Masks", 124, 16, Masks::InHeader, nullptr},
    // Qt reads masks after a 64-byte header too: without them it would take the first pixels
    // for masks and show the rest 12 bytes late.
    {"Os2V2Bits32MasksMissing", 64, 32, Masks::Missing, "the pixel data overlaps the colour table"},
    {"Os2V2Bits16MasksMissing", 64, 16, Masks::Missing, "the pixel data overlaps the colour table"},
    {"WindowsBits32MasksMissing", 40, 32, Masks::Missing, "the pixel data overlaps the colour table"},
    // Sizes Qt's reader refuses.
    {"V2Header52", 52, 24, Masks::None, "unknown BMP header"},
    {"V3Header56", 56, 24, Masks::None, "unknown BMP header"},
    {"Header41", 41, 24, Masks::None, "unknown BMP header"},
};

class TileFilesHeaderKindTest : public ::testing::TestWithParam<HeaderKindCase> {};

TEST_P(TileFilesHeaderKindTest, ShowsEveryPixelFromTheFileOrIsRefused)
{
    const QByteArray bytes = OneColourTile(GetParam().infoBytes, GetParam().bits, GetParam().masks);
    if (GetParam().refusal != nullptr) {
        const std::string refusal = RefusalOf(bytes);
        EXPECT_NE(refusal.find(GetParam().refusal), std::string::npos) << refusal;
        return;
    }
    // Magenta as Qt reads these bits from the plainest header (five bits of 31 are 248).
    const QRgb magenta = GetParam().bits == 16 ? qRgb(248, 0, 248) : qRgb(255, 0, 255);
    const QImage picture = LoadBytes(bytes);
    ASSERT_EQ(picture.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture.pixel(x, y), magenta) << "column " << x << ", row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesHeaderKindTest, ::testing::ValuesIn(kHeaderKindCases), test::CaseName());

// ---- Cells of pictures taller than the cell ----

// A cell is made from only the rows of a picture that it shows: the same pixels as Qt's own
// decode of the whole file stretched over the cell, for any size, row order, palette and scale.
struct ShownRowsCase {
    const char* name;
    int width;
    int rows;
    int bits;      // 1, 8 (a table of `colours`), 24, or 32 with an alpha mask (a V5 header)
    int colours;   // for 1 and 8 bits
    bool topDown;
};

void PrintTo(const ShownRowsCase& shape, std::ostream* out) { *out << shape.name; }

const ShownRowsCase kShownRowsCases[] = {
    {"Bits24Rows33", 5, 33, 24, 0, false},
    {"Bits24Rows47TopDown", 3, 47, 24, 0, true},
    {"Bits24Rows64", 64, 64, 24, 0, false},
    {"Bits24Rows65", 7, 65, 24, 0, false},
    {"Bits24Rows100TopDown", 1, 100, 24, 0, true},
    {"Bits24Rows255", 2, 255, 24, 0, false},
    {"Bits24Rows1024", 1024, 1024, 24, 0, false},
    {"Bits24Rows4096", 4, 4096, 24, 0, false},
    {"Bits24Rows32767", 1, 32767, 24, 0, true},
    {"Bits8Colours256Rows1000", 9, 1000, 8, 256, false},
    {"Bits8Colours7Rows97TopDown", 11, 97, 8, 7, true},
    {"Bits8Colours2Rows64", 4, 64, 8, 2, false},
    {"Bits1Rows129", 13, 129, 1, 2, false},
    {"Bits1Rows4000TopDown", 33, 4000, 1, 2, true},
    {"Bits32AlphaRows300", 6, 300, 32, 0, false},
    {"Bits32AlphaRows96TopDown", 96, 96, 32, 0, true},
};

// The picture's pixels: each row and column its own colour, and for 32 bits its own alpha.
QByteArray ShownRowsTile(const ShownRowsCase& shape)
{
    QImage picture(shape.width, shape.rows, QImage::Format_ARGB32);
    for (int y = 0; y < shape.rows; ++y) {
        for (int x = 0; x < shape.width; ++x)
            picture.setPixel(x, y, qRgba(y * 7 + x, y * 13 / 3, (y >> 8) * 29 + x * 5, (x * 40 + y * 3) % 256));
    }
    if (shape.bits == 32) {
        // A V5 header with an alpha mask, rows in the case's order.
        QByteArray info = InfoHeader(shape.width, shape.topDown ? -shape.rows : shape.rows, 32);
        info = WithField32(info, 12, 3);
        for (const std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
            AppendLittleU32(info, mask);
        info.append(124 - 4 - info.size(), '\0');
        QByteArray pixels;
        for (int row = 0; row < shape.rows; ++row) {
            const int y = shape.topDown ? row : shape.rows - 1 - row;
            for (int x = 0; x < shape.width; ++x)
                AppendLittleU32(pixels, picture.pixel(x, y));
        }
        return Bmp(info, {}, pixels);
    }
    QImage stored;
    if (shape.bits == 24) {
        stored = picture.convertToFormat(QImage::Format_RGB888);
    } else {
        QList<QRgb> table;
        for (int index = 0; index < shape.colours; ++index)
            table.push_back(qRgb(index * 97 % 256, index * 31 % 256, 255 - index));
        stored = QImage(picture.size(), shape.bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
        stored.setColorTable(table);
        for (int y = 0; y < shape.rows; ++y) {
            for (int x = 0; x < shape.width; ++x)
                stored.setPixel(x, y, static_cast<uint>((y * 3 + x) % shape.colours));
        }
    }
    const QByteArray bytes = Encode(stored);
    if (!shape.topDown)
        return bytes;
    const std::uint32_t pixelsAt = LittleU32(bytes.constData() + 10);
    const int rowBytes = (shape.width * shape.bits + 31) / 32 * 4;
    QByteArray flipped = bytes.left(pixelsAt);
    for (int row = shape.rows - 1; row >= 0; --row)
        flipped += bytes.mid(pixelsAt + row * rowBytes, rowBytes);
    return WithField32(flipped, 22, static_cast<std::uint32_t>(-shape.rows));
}

class TileFilesShownRowsTest : public ::testing::TestWithParam<ShownRowsCase> {};

TEST_P(TileFilesShownRowsTest, CellIsQtsStretchOfTheWholePicture)
{
    const QByteArray bytes = ShownRowsTile(GetParam());
    const QImage whole = QImage::fromData(bytes, "BMP");
    ASSERT_EQ(whole.size(), QSize(GetParam().width, GetParam().rows));
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (const QRgb background : {qRgb(0, 0, 0), qRgb(212, 208, 200)}) {
            const PictureLook look{QSize(qRound(32 * ratio), qRound(32 * ratio)), ratio, background};
            SCOPED_TRACE("scale " + std::to_string(ratio));
            ASSERT_EQ(DecodeTile("tile.bmp", bytes, look), StretchedPicture(whole, look));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TileFilesShownRowsTest, ::testing::ValuesIn(kShownRowsCases), test::CaseName());

// A run-length picture taller than the cell, with a gap at the end of every row: the cell shows
// it as Qt stretches the picture with its gaps transparent, at every scale.
TEST(TileFilesTest, ATallRunLengthPictureWithGapsShowsAsStretchedWhole)
{
    constexpr int kWidth = 5, kRows = 300;
    const std::array<QRgb, 7> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0),
                                         qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(90, 60, 30)};
    QByteArray table;
    for (const QRgb colour : colours)
        AppendLittleU32(table, colour & 0xFFFFFF);
    QByteArray stream;
    QImage expected(kWidth, kRows, QImage::Format_ARGB32);
    expected.fill(Qt::transparent);
    for (int streamRow = 0; streamRow < kRows; ++streamRow) {
        const int index = (streamRow * 3 + streamRow / 50) % 7;
        stream.append(static_cast<char>(kWidth - 1)).append(static_cast<char>(index)).append(2, '\0');
        for (int x = 0; x + 1 < kWidth; ++x)
            expected.setPixel(x, kRows - 1 - streamRow, colours[static_cast<std::size_t>(index)]);
    }
    stream[stream.size() - 1] = '\x01';
    QByteArray bytes = Bmp(InfoHeader(kWidth, kRows, 8, 7), table, stream);
    bytes = WithField32(WithField32(bytes, 30, 1), 34, static_cast<std::uint32_t>(stream.size()));
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const PictureLook look{QSize(qRound(32 * ratio), qRound(32 * ratio)), ratio, qRgb(212, 208, 200)};
        SCOPED_TRACE("scale " + std::to_string(ratio));
        EXPECT_EQ(DecodeTile("tile.bmp", bytes, look), StretchedPicture(expected, look));
    }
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
    for (int index = 2; index < 256; ++index)
        ASSERT_EQ(picture.pixel(index % 16, index / 16), qRgb(0, 0, 0)) << "index " << index;
    // As a cell shows it, at any scale, over any background.
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        const QSize device(qRound(32 * ratio), qRound(32 * ratio));
        const QByteArray bytes = ShortColourTableTile();
        const QImage shown = DecodeTile("tile.bmp", bytes, {device, ratio, qRgb(255, 255, 255)});
        EXPECT_EQ(shown, DecodeTile("tile.bmp", bytes, {device, ratio, qRgb(9, 9, 9)}));
        EXPECT_EQ(shown.pixel(device.width() - 1, device.height() - 1), qRgb(0, 0, 0));
    }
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
// white, then the stream, whose first row is the picture's bottom row, and then the bytes `after`,
// which the header's size of the stream leaves out.
QByteArray RunLengthTile(int bits, const std::vector<int>& stream, const std::vector<int>& after = {})
{
    QByteArray table;
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)})
        AppendLittleU32(table, colour & 0xFFFFFF);
    QByteArray pixels;
    for (const int byte : stream)
        pixels.push_back(static_cast<char>(byte));
    const auto streamBytes = static_cast<std::uint32_t>(pixels.size());
    for (const int byte : after)
        pixels.push_back(static_cast<char>(byte));
    QByteArray bytes = Bmp(InfoHeader(4, 2, static_cast<std::uint16_t>(bits), 4), table, pixels);
    bytes = WithField32(bytes, 30, bits == 8 ? 1 : 2);  // RLE8 or RLE4
    return WithField32(bytes, 34, streamBytes);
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
    std::vector<int> after = {};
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
    // Every pixel drawn, and the data ends where the end code would follow.
    {"Rle8WithoutItsEnd", 8, {4, 0, 0, 0, 4, 1}, {"GGGG", "RRRR"}},
    {"Rle4WithoutItsEnd", 4, {4, 0x00, 0, 0, 4, 0x11}, {"GGGG", "RRRR"}},
    // The same with bytes after the stream's end that would read as a run of two white pixels:
    // they are not the picture's, and draw nothing.
    {"Rle8WithoutItsEndBeforeOtherBytes", 8, {4, 0, 0, 0, 4, 1}, {"GGGG", "RRRR"}, {2, 3}},
    {"Rle4WithoutItsEndBeforeOtherBytes", 4, {4, 0x00, 0, 0, 4, 0x11}, {"GGGG", "RRRR"}, {2, 0x33}},
};

class TileFilesRunLengthTest : public ::testing::TestWithParam<RunLengthCase> {};

TEST_P(TileFilesRunLengthTest, ShowsWhatItsRunsDrawAndTheBackgroundElsewhere)
{
    const QByteArray bytes = RunLengthTile(GetParam().bits, GetParam().stream, GetParam().after);
    const QImage picture = LoadBytes(bytes);
    ASSERT_EQ(picture.size(), QSize(4, 2));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const char letter = GetParam().shows[static_cast<std::size_t>(y)][x];
            if (letter == '.')
                EXPECT_EQ(picture.pixel(x, y), kBehind) << "column " << x << ", row " << y;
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

// A stream that runs past the end of its data, or past a row's end or the picture's, is refused,
// and so is one whose data stops inside the picture without an end code: a file cut off.
struct BrokenRunLengthCase {
    const char* name;
    int bits;
    std::vector<int> stream;
    const char* reason;
};

void PrintTo(const BrokenRunLengthCase& tile, std::ostream* out) { *out << tile.name; }

constexpr const char* kOverrun = "its compressed pixel data runs past its end or past the picture";
constexpr const char* kStopsInside = "its compressed pixel data stops inside the picture, with no end code";

const BrokenRunLengthCase kBrokenRunLengthCases[] = {
    {"Rle8StopsInsideThePicture", 8, {4, 0, 0, 0, 3, 1}, kStopsInside},
    {"Rle8StopsAtARowsEnd", 8, {4, 0, 0, 0}, kStopsInside},
    {"Rle8RunPastTheRowsEnd", 8, {5, 0, 0, 1}, kOverrun},
    {"Rle8PixelsPastTheRowsEnd", 8, {0, 5, 0, 1, 2, 3, 0, 0, 0, 1}, kOverrun},
    {"Rle8JumpPastTheRowsEnd", 8, {0, 2, 5, 0, 0, 1}, kOverrun},
    {"Rle8JumpPastThePicture", 8, {0, 2, 0, 2, 0, 1}, kOverrun},
    {"Rle8JumpCutOff", 8, {1, 0, 0, 2}, kOverrun},
    {"Rle8PixelsCutOff", 8, {0, 4, 0, 1}, kOverrun},
    {"Rle8HalfACode", 8, {4, 0, 0, 0, 4, 1, 0}, kOverrun},
    {"Rle4StopsInsideThePicture", 4, {4, 0x00, 0, 0, 2, 0x11}, kStopsInside},
    {"Rle4RunPastTheRowsEnd", 4, {5, 0x00, 0, 1}, kOverrun},
    {"Rle4JumpPastThePicture", 4, {0, 2, 1, 2, 0, 1}, kOverrun},
    // No picture of 4 by 2 pixels needs more than 22 bytes: 2 a pixel and an end code a row.
    {"Rle8LongerThanAnyPictureNeeds", 8, {4, 0, 0, 0, 4, 1, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1},
     "its compressed pixel data is longer than any picture of its size needs"},
};

class TileFilesBrokenRunLengthTest : public ::testing::TestWithParam<BrokenRunLengthCase> {};

TEST_P(TileFilesBrokenRunLengthTest, IsRefusedForWhatIsWrong)
{
    const std::string refusal = RefusalOf(RunLengthTile(GetParam().bits, GetParam().stream));
    EXPECT_NE(refusal.find(GetParam().reason), std::string::npos) << refusal;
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
    ASSERT_EQ(ReadTile(Tile::Character).pixel(1, 0), kBehind);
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

// Rewrites the tile's file in place with the picture's bytes, which are as many as it had, and
// gives it back its modification time.
void RewriteInPlace(const QString& path, const QImage& picture)
{
    const QFileInfo before(path);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "BMP"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));  // rewritten in place, as an editor may
    ASSERT_EQ(file.write(bytes), before.size());
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(before.lastModified(), QFileDevice::FileModificationTime));
    file.close();
    ASSERT_EQ(QFileInfo(path).lastModified(), before.lastModified());
}

TEST_F(TileFilesMemoTest, ATileRewrittenWithTheSameSizeAndTimeShowsAtTheNextRepaint)
{
    const QString path = tiles.path(Tile::Character);
    RedrawBoard(game, window.cells());
    ASSERT_EQ(PictureOn(CharacterCell(game)), TileDrawing(Tile::Character));
    RewriteInPlace(path, Inverted(Tile::Character));
    RedrawBoard(game, window.cells());
    EXPECT_EQ(PictureOn(CharacterCell(game)), Inverted(Tile::Character));
}

// The same for a tile taller than its cell, of which only the rows the cell shows are decoded:
// 8 rows a drawing row, so that the cell shows the drawing.
TEST_F(TileFilesMemoTest, ATallTileRewrittenWithTheSameSizeAndTimeShowsAtTheNextRepaint)
{
    const QString path = tiles.path(Tile::Character);
    const auto tall = [](const QImage& drawing) { return drawing.scaled(32, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation); };
    QFile::remove(path);
    ASSERT_TRUE(tall(TileDrawing(Tile::Character)).save(path, "BMP"));
    RedrawBoard(game, window.cells());
    ASSERT_EQ(PictureOn(CharacterCell(game)), TileDrawing(Tile::Character));
    RewriteInPlace(path, tall(Inverted(Tile::Character)));
    RedrawBoard(game, window.cells());
    EXPECT_EQ(PictureOn(CharacterCell(game)), Inverted(Tile::Character));
}

// A tile whose bytes stay the same is decoded once: every later repaint, whatever ran between,
// shows the picture the first made, for a picture of the cell's size and for one taller than it.
TEST_F(TileFilesMemoTest, AnUnchangedTileIsDecodedOnce)
{
    for (const int rows : {32, 256}) {
        SCOPED_TRACE(rows);
        const QString path = tiles.path(Tile::Character);
        QFile::remove(path);
        ASSERT_TRUE(TileDrawing(Tile::Character).scaled(32, rows).save(path, "BMP"));
        RedrawBoard(game, window.cells());
        const qint64 first = window.cells()[GridIndex(CharacterCell(game))]->picture().cacheKey();
        for (int repaint = 0; repaint < 3; ++repaint) {
            QImage elsewhere(200, 200, QImage::Format_RGB32);  // other work between repaints
            elsewhere.fill(Qt::red);
            (void)elsewhere.save(QDir(TileFolder()).filePath("other.bmp"), "BMP");
            RedrawBoard(game, window.cells());
            EXPECT_EQ(window.cells()[GridIndex(CharacterCell(game))]->picture().cacheKey(), first) << "repaint " << repaint;
        }
    }
}

// A large file is read at every repaint: every cell that shows it shows its bytes as they are now.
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
