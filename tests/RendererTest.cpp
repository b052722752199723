// The board renderer: its plan of paints as a function of the game state alone, and on real
// widgets what the 25 cells show after presses, which tile files each repaint opens and in what
// order, and what a tile that fails to load leaves behind.
#include "TestSupport.h"

#include "display/BoardRenderer.h"
#include "pictures/TileLoader.h"
#include "rules/Moves.h"

#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <gtest/gtest.h>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <set>
#include <string>
#include <vector>

namespace plimo {
namespace {

using test::Flatten;
using test::TileGrid;

const TileGrid kAfterMoveLeft = {{
    {"ButtonU", "Character", "Blank", "BButtonRed", "ButtonR"},
    {"BButtonRed", "Blank", "ShiftingBlockU", "Blank", "BButtonRed"},
    {"Blank", "ShiftingBlockL", "ShiftingBlockA", "ShiftingBlockR", "Blank"},
    {"BButtonRed", "Blank", "ShiftingBlockD", "Blank", "BButtonRed"},
    {"ButtonL", "BButtonRed", "Blank", "BButtonRed", "ButtonD"},
}};

// What a cell shows with neither piece on it, written per cell rather than in paint order.
std::string BaseTile(const GameState& state, Cell cell)
{
    const std::string_view name = CellName(cell);
    if (name == "UULL") return "ButtonU";
    if (name == "UURR") return "ButtonR";
    if (name == "DDRR") return "ButtonD";
    if (name == "DDLL") return "ButtonL";
    for (const Plate& plate : kPlates) {
        for (Cell indicator : plate.indicators) {
            if (indicator == cell)
                return state.*plate.latch == kFalse ? "BButtonRed" : "BButtonGreen";
        }
    }
    return "Blank";
}

std::array<std::string, 25> ExpectedBoard(const GameState& state)
{
    std::array<std::string, 25> board;
    for (std::size_t index = 0; index < board.size(); ++index) {
        const Cell cell = CellAtGridIndex(index);
        board[index] = BaseTile(state, cell);
        if (cell == CharacterCell(state))
            board[index] = "Character";
        const int dx = cell.x - state.BlockX;
        const int dy = cell.y - state.BlockY;
        if (dx == 0 && dy == 0) board[index] = "ShiftingBlockA";
        if (dx == 0 && dy == 1) board[index] = "ShiftingBlockU";
        if (dx == 0 && dy == -1) board[index] = "ShiftingBlockD";
        if (dx == -1 && dy == 0) board[index] = "ShiftingBlockL";
        if (dx == 1 && dy == 0) board[index] = "ShiftingBlockR";
    }
    return board;
}

// The state's repaint plan as "cell tile" texts, in paint order.
std::vector<std::string> PlanText(const GameState& state)
{
    std::vector<std::string> paints;
    for (const auto& [cell, tile] : RepaintPlan(state))
        paints.push_back(std::string(CellName(cell)) + " " + std::string(TileName(tile)));
    return paints;
}

std::array<std::string, 25> Names(const std::array<Tile, kCellCount>& tiles)
{
    std::array<std::string, 25> names;
    for (std::size_t index = 0; index < tiles.size(); ++index)
        names[index] = TileName(tiles[index]);
    return names;
}

TEST(RendererRepaintPlanTest, FromTheStartPaintsTheBaseTilesThenTheCharacterThenTheBlock)
{
    GameState state;
    ResetGameState(state);
    const std::vector<std::string> expected = {
        "UULL ButtonU", "UURR ButtonR", "DDRR ButtonD", "DDLL ButtonL",
        "UU Blank", "UL Blank", "U Blank", "UR Blank", "LL Blank", "L Blank", "RR Blank", "R Blank", "C Blank",
        "DL Blank", "D Blank", "DR Blank", "DD Blank",
        "UUL BButtonRed", "ULL BButtonRed", "UUR BButtonRed", "URR BButtonRed",
        "DDL BButtonRed", "DLL BButtonRed", "DDR BButtonRed", "DRR BButtonRed",
        "UU Character",
        "C ShiftingBlockA", "D ShiftingBlockD", "R ShiftingBlockR", "L ShiftingBlockL", "U ShiftingBlockU",
    };
    EXPECT_EQ(PlanText(state), expected);
}

// Every legal position with every set of latches: the plan's last paint of each cell is what the
// cell must show, and the base tiles come first, one for every cell.
TEST(RendererRepaintPlanTest, LeavesTheBoardOfTheStateInEveryPosition)
{
    int positions = 0;
    test::ForEachLegalPosition([&positions](Cell character, Cell centre) {
        for (int latches = 0; latches < 1 << kPlates.size(); ++latches) {
            GameState state;
            test::Place(state, character, centre);
            for (std::size_t i = 0; i < kPlates.size(); ++i)
                state.*kPlates[i].latch = (latches >> i & 1) != 0 ? kTrue : kFalse;
            const std::vector<CellPaint> plan = RepaintPlan(state);
            ASSERT_EQ(plan.size(), kMostPaints);
            std::array<int, kCellCount> basePaints{};
            for (std::size_t i = 0; i < kCellCount; ++i)
                ++basePaints[GridIndex(plan[i].cell)];
            std::array<int, kCellCount> once{};
            once.fill(1);
            EXPECT_EQ(basePaints, once);
            ASSERT_EQ(Names(FinalTiles(plan)), ExpectedBoard(state))
                << "character on " << test::NameOf(character) << ", block on " << test::NameOf(centre) << ", latches " << latches;
            ++positions;
        }
    });
    EXPECT_GT(positions, 0);
}

// Outside the rules' bounds the plan paints what is on the board and nothing else.
TEST(RendererRepaintPlanTest, LeavesOutTheCharacterOffTheBoardAndTheBlockOutsideItsBounds)
{
    GameState state;
    ResetGameState(state);
    state.CharacterY = 6;
    EXPECT_EQ(RepaintPlan(state).size(), kMostPaints - 1);
    ResetGameState(state);
    state.BlockX = 1;
    const std::vector<std::string> plan = PlanText(state);
    ASSERT_EQ(plan.size(), kMostPaints - 5);
    EXPECT_EQ(plan.back(), "UU Character");
}

#ifdef __linux__
// Records the names of the files opened in a folder, in order, as the kernel reports them. The
// closes are watched too: the kernel merges an event with an identical one just before it, and
// an open followed by its close never is.
class OpenRecorder {
public:
    explicit OpenRecorder(const QString& folder)
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN | IN_CLOSE), 0);
    }
    ~OpenRecorder() { ::close(fd_); }
    OpenRecorder(const OpenRecorder&) = delete;
    OpenRecorder& operator=(const OpenRecorder&) = delete;

    std::vector<std::string> take()
    {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && (event->mask & IN_OPEN) != 0)
                    names.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};
#endif

class RendererTest : public ::testing::Test {
protected:
    // One press with every message box answered; returns the texts of the boxes.
    std::vector<QString> press(MoveCommand command)
    {
        std::vector<QString> texts;
        for (const test::AnsweredBox& box : test::AnswerBoxes([&] { command(game, window); }))
            texts.push_back(box.text);
        return texts;
    }

    // The presses of a route, one letter each.
    void play(std::string_view route)
    {
        for (MoveCommand command : test::Commands(route))
            press(command);
    }

    // test::kLeftFirstRoute, which latches all four plates, a press short of the win.
    void playAllButTheLastPressOfTheQuickRoute() { play(test::kLeftFirstRoute.substr(0, test::kLeftFirstRoute.size() - 1)); }

    test::TileFolderFixture tiles;
    GameState game;
    Form1 window{game};
};

TEST_F(RendererTest, FirstPressLeftShowsTheCharacterOneCellLeft)
{
    press(MoveLeft);
    EXPECT_EQ(test::BoardTiles(window), Flatten(kAfterMoveLeft));
}

// The window shown, with the cells that paint themselves at a press counted.
class RendererCellPaintsTest : public RendererTest {
protected:
    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        for (PictureBox* cell : window.cells())
            cell->installEventFilter(&counter);
    }

    // The names of the cells that painted themselves for the press, in name order.
    std::set<std::string> paintedBy(MoveCommand command)
    {
        counter.painted.clear();
        press(command);
        QCoreApplication::processEvents();
        return counter.painted;
    }

private:
    struct PaintCounter : QObject {
        std::set<std::string> painted;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted.insert(watched->objectName().toStdString());
            return false;
        }
    } counter;
};

// The first press paints no cell that the same press paints not later: the cells start out
// showing their pictures in the form a repaint gives them.
TEST_F(RendererCellPaintsTest, TheFirstPressPaintsTheCellsTheSamePressPaintsLater)
{
    const std::set<std::string> first = paintedBy(MoveLeft);
    paintedBy(MoveRight);  // back to the start position
    const std::set<std::string> later = paintedBy(MoveLeft);
    EXPECT_TRUE(later.count("UU") == 1 && later.count("UUL") == 1) << "the press moved the character";
    EXPECT_EQ(first, later);
}

// A repaint gives the block's cells the floor before their pieces; only what a cell shows at
// the end counts, so a press that moves the character alone paints its two cells alone.
TEST_F(RendererCellPaintsTest, APressPaintsOnlyTheCellsItChanged)
{
    EXPECT_EQ(paintedBy(MoveLeft), (std::set<std::string>{"UU", "UUL"}));
}

TEST_F(RendererTest, BoardAfterAnyPressesIsAFunctionOfTheStateAlone)
{
    QRandomGenerator random(20261218);
    for (int step = 0; step < 300; ++step) {
        press(test::kPresses[random.bounded(static_cast<int>(test::kPresses.size()))].command);
        ASSERT_EQ(test::BoardTiles(window), ExpectedBoard(game)) << "after press " << step + 1;
    }
}

TEST_F(RendererTest, LatchedPlatesTurnGreenOnceTheBlockMovesOn)
{
    // Through UULL (the block goes up) down to DDLL (it goes left): its centre on UL latches
    // PlateUL, and its up and left arms hide that plate's indicators.
    play("LLDDDD");
    ASSERT_EQ(game.PlateUL, kTrue);
    std::array<std::string, 25> board = test::BoardTiles(window);
    EXPECT_EQ(board[GridIndex(CellNamed("UUL"))], "ShiftingBlockU");
    EXPECT_EQ(board[GridIndex(CellNamed("ULL"))], "ShiftingBlockL");

    // On to DDRR, which moves the block down, off the plate.
    play("RRRR");
    board = test::BoardTiles(window);
    EXPECT_EQ(board[GridIndex(CellNamed("UUL"))], "BButtonGreen");
    EXPECT_EQ(board[GridIndex(CellNamed("ULL"))], "BButtonGreen");
    EXPECT_EQ(board[GridIndex(CellNamed("UUR"))], "BButtonRed");
    EXPECT_EQ(board, ExpectedBoard(game));
}

#ifdef __linux__
TEST_F(RendererTest, EachRepaintOpensItsThirtyOneTilesInPaintOrder)
{
    OpenRecorder opens(TileFolder());
    press(MoveUp);  // refused at the start: the board repaints all the same
    const std::vector<std::string> expected = {
        "ButtonU.bmp", "ButtonR.bmp", "ButtonD.bmp", "ButtonL.bmp",
        "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp",
        "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp", "Blank.bmp",
        "BButtonRed.bmp", "BButtonRed.bmp", "BButtonRed.bmp", "BButtonRed.bmp",
        "BButtonRed.bmp", "BButtonRed.bmp", "BButtonRed.bmp", "BButtonRed.bmp",
        "Character.bmp",
        "ShiftingBlockA.bmp", "ShiftingBlockD.bmp", "ShiftingBlockR.bmp", "ShiftingBlockL.bmp", "ShiftingBlockU.bmp",
    };
    EXPECT_EQ(opens.take(), expected);

    // Nothing is cached: the next repaint opens every file again, as its plan has them.
    press(MoveLeft);
    const std::vector<std::string> again = opens.take();
    EXPECT_EQ(again.size(), 31u);
    std::vector<std::string> planned;
    for (const CellPaint& paint : RepaintPlan(game))
        planned.emplace_back(TileFileName(paint.tile));
    EXPECT_EQ(again, planned);
}

TEST_F(RendererTest, RedIsNotReadOnceEveryPlateHasLatchedNorGreenBeforeAnyHas)
{
    OpenRecorder opens(TileFolder());
    press(MoveLeft);
    std::vector<std::string> names = opens.take();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BButtonGreen.bmp"), 0);

    playAllButTheLastPressOfTheQuickRoute();
    for (const Plate& plate : kPlates)
        ASSERT_EQ(game.*plate.latch, kTrue) << test::NameOf(plate.position);
    opens.take();
    press(MoveUp);  // off the route: no win, but a repaint with every plate latched
    names = opens.take();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BButtonRed.bmp"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "BButtonGreen.bmp"), 8);
}
#endif

TEST_F(RendererTest, TileChangedOnDiskShowsFromTheNextRepaintAtAnySize)
{
    for (const int size : {16, 64}) {
        SCOPED_TRACE(size);
        QImage black(size, size, QImage::Format_RGB888);
        black.fill(Qt::black);
        QFile::remove(tiles.path(Tile::Character));
        ASSERT_TRUE(black.save(tiles.path(Tile::Character), "BMP"));
        press(MoveRight);
        PictureBox* cell = window.cells()[GridIndex(CharacterCell(game))];
        const QImage shown = cell->grab().toImage();
        ASSERT_EQ(shown.size(), QSize(32, 32));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(shown.pixelColor(x, y), QColor(Qt::black)) << x << "," << y;
        }
    }
}

TEST_F(RendererTest, WithoutTheCharacterTileEveryCellShowsItsBaseTile)
{
    tiles.remove(Tile::Character);
    try {
        press(MoveLeft);
        ADD_FAILURE() << "the repaint did not fail";
    } catch (const TileError& error) {
        EXPECT_NE(std::string(error.what()).find(tiles.path(Tile::Character).toStdString()), std::string::npos) << error.what();
    }
    std::array<std::string, 25> expected;
    for (std::size_t index = 0; index < expected.size(); ++index)
        expected[index] = BaseTile(game, CellAtGridIndex(index));
    EXPECT_EQ(test::BoardTiles(window), expected);
    EXPECT_EQ(window.CounterText(), "1");
    EXPECT_EQ(game.CharacterX, 2);
}

TEST_F(RendererTest, WithoutTheUpArmTheRestOfTheBlockIsPainted)
{
    tiles.remove(Tile::ShiftingBlockU);
    EXPECT_THROW(press(MoveLeft), TileError);
    std::array<std::string, 25> expected = Flatten(kAfterMoveLeft);
    expected[GridIndex(CellNamed("U"))] = "Blank";
    EXPECT_EQ(test::BoardTiles(window), expected);
}

TEST_F(RendererTest, WithoutTheFloorTileOnlyTheSwitchesAreRepainted)
{
    press(MoveLeft);
    tiles.remove(Tile::Blank);
    EXPECT_THROW(press(MoveRight), TileError);
    // The character's old cell UUL would become its indicator again; the repaint stopped at UU.
    std::array<std::string, 25> board = test::BoardTiles(window);
    EXPECT_EQ(board, Flatten(kAfterMoveLeft));
}

TEST_F(RendererTest, AFailedRepaintSkipsTheWinCheck)
{
    playAllButTheLastPressOfTheQuickRoute();
    tiles.remove(Tile::Blank);
    std::vector<test::AnsweredBox> shown;
    EXPECT_THROW(shown = test::AnswerBoxes([this] { MoveRight(game, window); }), TileError);
    // Had the win check run, it would have shown a box and ended this process.
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(window.CounterText(), "29");
}

}  // namespace
}  // namespace plimo
