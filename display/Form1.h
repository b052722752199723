// The game's one window: the framed board of 25 picture cells, the cross of arrow buttons around
// the quit button, and the TURNS label that holds the turn counter.
//
// The window only builds its controls and routes seven events: its load runs the game's reset,
// the arrow buttons run the move commands, KILL ends the program, and every write of the counter
// repaints the board and then runs the win check.
#pragma once

#include "Announcer.h"
#include "BoardRenderer.h"
#include "CounterLabel.h"

#include "rules/GameState.h"
#include "rules/Moves.h"
#include "rules/PressReport.h"
#include "rules/WindowServices.h"

#include <QPushButton>
#include <QShowEvent>
#include <QString>
#include <QWidget>

#include <string_view>

namespace plimo {

// Twips per pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

class Form1 : public QWidget, public WindowServices {
    Q_OBJECT

public:
    explicit Form1(GameState& game, QWidget* parent = nullptr);

    void ShowMessage(std::string_view text) override;
    std::string CounterText() const override;
    void SetCounterText(std::string_view text) override;
    [[noreturn]] void EndProgram() override;

    const BoardCells& cells() const { return cells_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls(const GameState& start);
    void wireEvents();
    QPushButton* button(const char* name) const;
    void press(MoveCommand command);
    void onTurnsWritten();

    GameState& game_;
    BoardCells cells_{};
    CounterLabel* TURNS = nullptr;
    Announcer* announcer_ = nullptr;  // says what each press did, to a screen reader
    PressSnapshot beforePress_{};
};

}  // namespace plimo
