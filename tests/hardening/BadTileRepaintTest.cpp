// A tile that can't be loaded stops the repaint where it is needed, whatever is wrong with it:
// the cells painted before it show what was just read, the rest keep what they showed, and the
// error names the file. BButtonRed.bmp is needed after the switches and the floor, so its failure
// leaves a half-repainted board.
#include "TestSupport.h"

#include "display/Drawings.h"
#include "display/TileLoader.h"
#include "tiles/TileWriter.h"
#include "rules/Moves.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#ifdef __linux__
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plimo {
namespace {

constexpr Tile kFailingTile = Tile::BButtonRed;

// Every tile file holds its drawing with the colours inverted, so that a cell shows whether its
// picture was read from the folder or is still the window's own.
void WriteInvertedTiles()
{
    for (std::size_t t = 0; t < kTileCount; ++t) {
        const Tile tile = static_cast<Tile>(t);
        QImage inverted = DrawTile(tile);
        inverted.invertPixels();
        QFile::remove(TilePath(tile));
        ASSERT_TRUE(inverted.save(TilePath(tile), "BMP")) << TilePath(tile).toStdString();
    }
}

// "read NAME" for a cell showing a picture from the folder, "kept NAME" for one still showing
// the window's own drawing, "?" for anything else; top row first.
std::array<std::string, 25> ReadOrKept(const Form1& window)
{
    test::KnownPictures known = test::TileDrawings("kept ");
    for (auto [drawing, label] : test::TileDrawings("read ")) {
        drawing.invertPixels();
        known.emplace_back(std::move(drawing), std::move(label));
    }
    return test::BoardTiles(window, known);
}

// After the first press, LEFT: the switches and the floor were repainted, then the first plate
// indicator failed; the character and the block were never painted.
const test::TileGrid kStoppedAtTheFirstIndicator = {{
    {"read ButtonU", "kept BButtonRed", "read Blank", "kept BButtonRed", "read ButtonR"},
    {"kept BButtonRed", "read Blank", "read Blank", "read Blank", "kept BButtonRed"},
    {"read Blank", "read Blank", "read Blank", "read Blank", "read Blank"},
    {"kept BButtonRed", "read Blank", "read Blank", "read Blank", "kept BButtonRed"},
    {"read ButtonL", "kept BButtonRed", "read Blank", "kept BButtonRed", "read ButtonD"},
}};

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray WithU32(QByteArray bytes, int at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
    return bytes;
}

struct BadTileCase {
    const char* name;
    void (*damage)(const QString& path);
    const char* reason;
    bool readAsUnprivilegedUser = false;
};

void PrintTo(const BadTileCase& badTile, std::ostream* out) { *out << badTile.name; }

const BadTileCase kBadTileCases[] = {
    {"Missing", [](const QString& path) { EXPECT_TRUE(QFile::remove(path)); }, "No such file or directory"},
    {"Empty", [](const QString& path) { WriteBytes(path, {}); }, "the file is empty"},
    {"Garbage", [](const QString& path) { WriteBytes(path, QByteArray(3126, 'Z')); }, "not a BMP picture"},
    {"Truncated", [](const QString& path) { WriteBytes(path, TileFileBytes(kFailingTile).left(1000)); },
     "its pixel data is shorter than its header says"},
    {"HugeDimensions",
     [](const QString& path) { WriteBytes(path, WithU32(WithU32(TileFileBytes(kFailingTile), 18, 100000), 22, 100000)); },
     "too large for a tile"},
    {"Directory", [](const QString& path) { EXPECT_TRUE(QFile::remove(path) && QDir().mkdir(path)); },
     "not a regular file"},
#ifdef __linux__
    {"Fifo",
     [](const QString& path) { EXPECT_TRUE(QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0); },
     "not a regular file"},
    {"Unreadable", [](const QString& path) { EXPECT_TRUE(QFile::setPermissions(path, {})); }, "Permission denied", true},
    {"DanglingLink", [](const QString& path) { EXPECT_TRUE(QFile::remove(path) && QFile::link(path + ".gone", path)); },
     "No such file or directory"},
#endif
};

#ifdef __linux__
// Root reads any file whatever its permission bits. While this lives, the calling thread reads
// files as an unprivileged user, as a player would (the file system identity is per thread).
class ReadingAsUnprivilegedUser {
public:
    ReadingAsUnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;
        // The user must be able to reach the tile folder inside the test's private home. It keeps
        // root's groups, and a group's bits count before the others' bits.
        QFile::setPermissions(QDir::homePath(), QFile::permissions(QDir::homePath()) | QFile::ExeGroup | QFile::ExeOther);
        previous_ = ::setfsuid(kNobody);
        EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), kNobody);
    }
    ~ReadingAsUnprivilegedUser()
    {
        if (previous_)
            ::setfsuid(*previous_);
    }
    ReadingAsUnprivilegedUser(const ReadingAsUnprivilegedUser&) = delete;
    ReadingAsUnprivilegedUser& operator=(const ReadingAsUnprivilegedUser&) = delete;

private:
    static constexpr uid_t kNobody = 65534;
    std::optional<uid_t> previous_;
};
#endif

class BadTileRepaintTest : public ::testing::TestWithParam<BadTileCase> {
protected:
    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
};

TEST_P(BadTileRepaintTest, StopsAtTheFailingTileAndNamesIt)
{
    WriteInvertedTiles();
    GetParam().damage(tiles.path(kFailingTile));

    std::string error;
    {
#ifdef __linux__
        std::optional<ReadingAsUnprivilegedUser> unprivileged;
        if (GetParam().readAsUnprivilegedUser)
            unprivileged.emplace();
#endif
        try {
            test::AnswerBoxes([this] { MoveLeft(game, window); });
        } catch (const TileError& failure) {
            error = failure.what();
        }
    }

    ASSERT_FALSE(error.empty()) << "the repaint did not fail";
    EXPECT_NE(error.find('"' + tiles.path(kFailingTile).toStdString() + '"'), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    EXPECT_EQ(ReadOrKept(window), test::Flatten(kStoppedAtTheFirstIndicator));
    EXPECT_EQ(window.CounterText(), "1");
    EXPECT_EQ(game.CharacterX, 2);
}

INSTANTIATE_TEST_SUITE_P(Files, BadTileRepaintTest, ::testing::ValuesIn(kBadTileCases), test::CaseName());

}  // namespace
}  // namespace plimo
