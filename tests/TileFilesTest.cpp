// Tile files: the form plimo-tiles writes them in, its refusal to overwrite, and which files the
// tile loader accepts and refuses.
#include "TestSupport.h"

#include "display/Drawings.h"
#include "display/TileLoader.h"
#include "tiles/TileWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

#ifdef __unix__
#include <sys/stat.h>
#endif

namespace plimo {
namespace {

std::uint32_t U32(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

std::uint32_t U16(const QByteArray& bytes, int at)
{
    return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + 1])) << 8;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

QByteArray Encode(const QImage& image, const char* format = "BMP")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

TEST(TileWriterTest, WritesEveryTileIn24BitBottomUpBmpForm)
{
    const QTemporaryDir scratch;
    const QString folder = scratch.filePath("new/My Documents/ruviroded");
    std::ostringstream report;
    ASSERT_TRUE(WriteMissingTiles(folder.toStdU16String(), report, report)) << report.str();

    for (std::size_t t = 0; t < kTileCount; ++t) {
        const QString name = QString::fromLatin1(kTiles[t].fileName.data(), kTiles[t].fileName.size());
        SCOPED_TRACE(name.toStdString());
        const QByteArray bytes = ReadAll(QDir(folder).filePath(name));
        ASSERT_EQ(bytes.size(), 3126);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(U32(bytes, 2), 3126u);   // file size
        EXPECT_EQ(U32(bytes, 10), 54u);    // pixel data offset: no colour table
        EXPECT_EQ(U32(bytes, 14), 40u);    // information header
        EXPECT_EQ(U32(bytes, 18), 32u);    // width
        EXPECT_EQ(U32(bytes, 22), 32u);    // height, positive: rows bottom-up
        EXPECT_EQ(U16(bytes, 26), 1u);     // planes
        EXPECT_EQ(U16(bytes, 28), 24u);    // bits per pixel
        EXPECT_EQ(U32(bytes, 30), 0u);     // uncompressed
        EXPECT_EQ(U32(bytes, 38), 3780u);  // pixels per metre
        EXPECT_EQ(U32(bytes, 42), 3780u);
        EXPECT_EQ(LoadTile(QDir(folder).filePath(name)).convertToFormat(QImage::Format_RGB888),
                  DrawTile(static_cast<Tile>(t)));
        EXPECT_NE(report.str().find("wrote   " + QDir::toNativeSeparators(QDir(folder).filePath(name)).toStdString()),
                  std::string::npos);
    }

    // The switch's pointer runs to the top edge: the file's first row (the picture's bottom) has
    // none of its black, the last row has it.
    const QByteArray up = ReadAll(QDir(folder).filePath("ButtonU.bmp"));
    const auto pixelAt = [&up](int fileRow, int column) { return up.mid(54 + fileRow * 96 + column * 3, 3); };
    EXPECT_EQ(pixelAt(0, 15), QByteArray(3, '\xff'));
    EXPECT_EQ(pixelAt(31, 15), QByteArray(3, '\0'));
}

TEST(TileWriterTest, KeepsEveryFileThatIsAlreadyThere)
{
    const QTemporaryDir folder;
    {
        QFile own(folder.filePath("Character.bmp"));
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("my own drawing");
    }
#ifdef __unix__
    ASSERT_TRUE(QFile::link(folder.filePath("nowhere.bmp"), folder.filePath("Blank.bmp")));
#endif
    std::ostringstream report;
    ASSERT_TRUE(WriteMissingTiles(folder.path().toStdU16String(), report, report)) << report.str();
    EXPECT_EQ(ReadAll(folder.filePath("Character.bmp")), "my own drawing");
    EXPECT_NE(report.str().find("kept    " + QDir::toNativeSeparators(folder.filePath("Character.bmp")).toStdString()),
              std::string::npos);
#ifdef __unix__
    EXPECT_EQ(QFileInfo(folder.filePath("Blank.bmp")).symLinkTarget(), folder.filePath("nowhere.bmp"));
    EXPECT_FALSE(QFile::exists(folder.filePath("nowhere.bmp")));
#endif
    EXPECT_EQ(ReadAll(folder.filePath("ButtonU.bmp")), TileFileBytes(Tile::ButtonU));

    // A second run changes nothing and says so.
    std::ostringstream again;
    ASSERT_TRUE(WriteMissingTiles(folder.path().toStdU16String(), again, again));
    EXPECT_EQ(again.str().find("wrote"), std::string::npos) << again.str();
}

TEST(TileWriterTest, ProgramWritesIntoTheGamesTileFolderAndFailsClearly)
{
    const test::TileFolderFixture tiles;  // a home folder of its own, already holding the tiles
    QFile::remove(tiles.path(Tile::Blank));

    QProcess run;
    run.start(QStringLiteral(PLIMO_TILES_PATH), {});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QString said = QString::fromLocal8Bit(run.readAllStandardOutput());
    EXPECT_TRUE(said.contains("wrote   " + tiles.path(Tile::Blank))) << said.toStdString();
    EXPECT_EQ(said.count("kept    "), 12);
    EXPECT_EQ(ReadAll(tiles.path(Tile::Blank)), TileFileBytes(Tile::Blank));

    // A plain file where the folder should be.
    const QTemporaryDir scratch;
    QFile blocker(scratch.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    run.start(QStringLiteral(PLIMO_TILES_PATH), {scratch.filePath("blocker/tiles")});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_NE(run.exitCode(), 0);
    const QString complaint = QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
    EXPECT_TRUE(complaint.contains(scratch.filePath("blocker/tiles"))) << complaint.toStdString();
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
};

class TileBytesTest : public ::testing::TestWithParam<TileBytesCase> {};

TEST_P(TileBytesTest, LoaderAcceptsWholePicturesOnly)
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

INSTANTIATE_TEST_SUITE_P(Files, TileBytesTest, ::testing::ValuesIn(kTileBytesCases), test::CaseName());

TEST(TileLoaderTest, RefusesWhatIsNoRegularFileAtOnce)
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
    expectRefused(folder.filePath("missing.bmp"), "No such file");
    ASSERT_TRUE(QDir(folder.path()).mkdir("folder.bmp"));
    expectRefused(folder.filePath("folder.bmp"), "not a regular file");
#ifdef __unix__
    ASSERT_TRUE(QFile::link(folder.filePath("gone.bmp"), folder.filePath("dangling.bmp")));
    expectRefused(folder.filePath("dangling.bmp"), "No such file");
    // Reading a pipe would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe.bmp")).constData(), 0600), 0);
    expectRefused(folder.filePath("pipe.bmp"), "not a regular file");
#endif
}

}  // namespace
}  // namespace plimo
