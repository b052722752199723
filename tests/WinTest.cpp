// A game won in the real window: the rating box over the repainted board, then the end of the
// program with exit code 0, however the box is dismissed.
#include "TestSupport.h"

#include "display/Program.h"
#include "rules/WinCheck.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <string_view>

namespace plimo {
namespace {

// test::kLeftFirstRoute, which latches the four plates in the order RulesTestSupport.h gives: 29 presses.
const std::string kQuickRoute(test::kLeftFirstRoute);

struct WinCase {
    const char* name;
    std::string presses;
    test::Answer answer;
    std::string_view rating;
};

const WinCase kWinCases[] = {
    {"QuickRouteAnsweredWithOk", kQuickRoute, test::Answer::Ok, kQuickWinMessage},
    {"QuickRouteAnsweredWithEscape", kQuickRoute, test::Answer::Escape, kQuickWinMessage},
    {"QuickRouteAnsweredByClosing", kQuickRoute, test::Answer::Close, kQuickWinMessage},
    // One refused press first: 30 presses.
    {"OnePressLonger", "U" + kQuickRoute, test::Answer::Ok, kSlowWinMessage},
};

// A game won by clicking the window's buttons, its boxes answered each way a player can.
class WinTest : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinTest, RatesTheGameThenEndsTheProgram)
{
    const WinCase& win = GetParam();
    EXPECT_EXIT(
        {
            const test::TileFolderFixture tiles;
            GameState game;
            Form1 window(game);
            window.show();
            const auto click = [&window](char press) {
                QTest::mouseClick(window.findChild<QPushButton*>(test::PressOf(press).button), Qt::LeftButton);
            };
            test::AnswerBoxes(
                [&] {
                    for (char press : win.presses)
                        click(press);
                },
                win.answer,
                [&window, &game](const test::AnsweredBox& box) {
                    // The rating comes over the finished board: the block back on C, every plate green.
                    const std::array<std::string, 25> board = test::BoardTiles(window);
                    bool green = true;
                    for (const Plate& plate : kPlates) {
                        for (Cell indicator : plate.indicators)
                            green = green && board[GridIndex(indicator)] == "BButtonGreen";
                    }
                    std::cerr << "box [" << box.title.toStdString() << "] " << box.text.toStdString() << " at "
                              << window.CounterText() << (IsSolved(game) && green ? " solved" : " unsolved") << std::endl;
                });
            std::exit(3);  // never reached: the win ends the program
        },
        ::testing::ExitedWithCode(0),
        "box \\[" + std::string(kApplicationTitle) + "\\] " + std::string(win.rating) + ".* at "
            + std::to_string(win.presses.size()) + " solved");
}

INSTANTIATE_TEST_SUITE_P(Games, WinTest, ::testing::ValuesIn(kWinCases), test::CaseName());

}  // namespace
}  // namespace plimo
