// The cells' spoken names through Debian's voice: espeak-ng, the synthesizer speech-dispatcher
// speaks with, turns every sentence the game builds into phonemes ("espeak-ng -q -x"), and in
// each kind of sentence no two cells may sound the same. The letters the cells are named by in
// code (UUL, UULL) failed this: espeak-ng read both as "ool".
#include "RulesTestSupport.h"

#include "rules/Board.h"
#include "rules/GameState.h"
#include "rules/PressReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace plimo {
namespace {

// espeak-ng's phonemes for the text, read from a file so that no shell sees the words.
std::string Phonemes(const std::string& text)
{
    std::string folder = (std::filesystem::temp_directory_path() / "plimo-phonemes-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
        throw std::runtime_error("no temporary folder");
    const std::filesystem::path file = std::filesystem::path(folder) / "sentence.txt";
    std::ofstream(file) << text;
    const std::string command = std::string(PLIMO_ESPEAK_NG) + " -q -x -f '" + file.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        throw std::runtime_error("espeak-ng did not start");
    std::string phonemes;
    char buffer[512];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        phonemes.append(buffer, got);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << command;
    std::filesystem::remove_all(folder);
    while (!phonemes.empty() && std::isspace(static_cast<unsigned char>(phonemes.back())))
        phonemes.pop_back();
    return phonemes;
}

std::vector<Cell> AllCells()
{
    std::vector<Cell> cells;
    for (std::size_t index = 0; index < kCellCount; ++index)
        cells.push_back(CellAtGridIndex(index));
    return cells;
}

std::vector<Cell> PlateCells()
{
    std::vector<Cell> cells;
    for (const Plate& plate : kPlates)
        cells.push_back(plate.position);
    return cells;
}

PressSnapshot Snapshot(Cell character, Cell centre)
{
    return {character, centre, {kFalse, kFalse, kFalse, kFalse}, true};
}

// A kind of sentence: the cells it can name and the sentence the game builds for each.
struct SentenceForm {
    std::string_view name;
    std::function<std::vector<Cell>()> cells;
    std::function<std::string(Cell)> sentence;
};

void PrintTo(const SentenceForm& form, std::ostream* out) { *out << form.name; }

GameState& PlacedAt(Cell character, Cell centre)
{
    static GameState state;
    test::Place(state, character, centre);
    return state;
}

const SentenceForm kSentenceForms[] = {
    {"CellAlone", AllCells, [](Cell cell) { return SpokenCell(cell); }},
    {"PressOnto", AllCells, [](Cell cell) { return PressReport(Snapshot(cell, kBlockStart), Snapshot(cell, kBlockStart), "12"); }},
    {"BlockMovesTo", AllCells,
     [](Cell cell) {
         const Cell corner = CellNamed("UULL");  // its switch shifts the block up
         return PressReport(Snapshot(corner, Shifted(cell, {0, -1})), Snapshot(corner, cell), "12");
     }},
    {"PlateLatches", PlateCells,
     [](Cell cell) {
         PressSnapshot after = Snapshot(CellNamed("UULL"), cell);
         for (std::size_t i = 0; i < kPlates.size(); ++i)
             after.latches[i] = kPlates[i].position == cell ? kTrue : kFalse;
         return PressReport(Snapshot(CellNamed("UULL"), Shifted(cell, {0, -1})), after, "12");
     }},
    {"PositionOfTheCharacter", AllCells, [](Cell cell) { return PositionWords(PlacedAt(cell, kBlockStart)); }},
    {"PositionOfTheBlock", [] { return std::vector<Cell>(test::kBlockCentres.begin(), test::kBlockCentres.end()); },
     [](Cell cell) { return PositionWords(PlacedAt(CellNamed("UU"), cell)); }},
    {"PositionOfALatchedPlate", PlateCells,
     [](Cell cell) {
         GameState& state = PlacedAt(kCharacterStart, kBlockStart);
         for (const Plate& plate : kPlates)
             state.*plate.latch = plate.position == cell ? kTrue : kFalse;
         return PositionWords(state);
     }},
    {"CellInFlatReview", AllCells, [](Cell cell) { return CellWords(PlacedAt(kCharacterStart, kBlockStart), cell, ""); }},
    {"CellUnderTheCharacter", AllCells,
     [](Cell cell) { return CellWords(PlacedAt(kCharacterStart, kBlockStart), cell, "character"); }},
};

class SpokenCellsTest : public testing::TestWithParam<SentenceForm> {};

TEST_P(SpokenCellsTest, NoTwoCellsSoundAlike)
{
    const std::vector<Cell> cells = GetParam().cells();
    ASSERT_GE(cells.size(), 4u);
    std::vector<std::string> phonemes;
    for (Cell cell : cells) {
        const std::string sentence = GetParam().sentence(cell);
        phonemes.push_back(Phonemes(sentence));
        if (GetParam().name == "CellAlone")
            std::cout << CellName(cell) << "\t" << sentence << "\t" << phonemes.back() << "\n";
    }
    for (std::size_t a = 0; a < cells.size(); ++a) {
        for (std::size_t b = a + 1; b < cells.size(); ++b) {
            EXPECT_NE(phonemes[a], phonemes[b]) << CellName(cells[a]) << " and " << CellName(cells[b]) << " sound alike in \""
                                                << GetParam().sentence(cells[a]) << "\" and \""
                                                << GetParam().sentence(cells[b]) << "\": " << phonemes[a];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sentences, SpokenCellsTest, testing::ValuesIn(kSentenceForms), test::CaseName());

// The lesson at start is said as it is written, and names a cell the way every sentence does.
TEST(SpokenCellsTest, TheLessonSaysANameAsTheCellsAreSaid)
{
    const std::string example = SpokenCell(CellNamed("UUL"));
    EXPECT_NE(std::string(kCellNamesLesson).find(example), std::string::npos);
    EXPECT_NE(Phonemes(std::string(kCellNamesLesson)).find(Phonemes(example)), std::string::npos);
}

}  // namespace
}  // namespace plimo
