// Shared helpers of the display tests: a tile folder of their own, message boxes answered as a
// player would, and the board read back as tile names; with everything the tests of the rules
// share (routes, presses, plates, case names).
#pragma once

#include "RulesTestSupport.h"

#include "display/Form1.h"
#include "pictures/Tiles.h"

#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace plimo::test {

// Points the home folder at a fresh temporary folder whose tile folder holds the 13 tiles, for as
// long as the object lives.
class TileFolderFixture {
public:
    TileFolderFixture();
    ~TileFolderFixture();
    TileFolderFixture(const TileFolderFixture&) = delete;
    TileFolderFixture& operator=(const TileFolderFixture&) = delete;

    QString path(Tile tile) const { return TilePath(tile); }
    void remove(Tile tile) const;

private:
    QTemporaryDir home_;
    QByteArray oldHome_;
};

// What a modal box showed when it was answered.
struct AnsweredBox {
    QString title;
    QString text;
    int buttonCount = 0;
    bool hasIcon = false;
};

// The ways a player can dismiss a message box.
enum class Answer { Ok, Escape, Close };

// Runs the action, dismissing every modal box it opens in the given way, and returns what the
// boxes showed. Each box is also handed to onShown as it is answered, which is the only way to
// see a box after which the program ends.
std::vector<AnsweredBox> AnswerBoxes(const std::function<void()>& action, Answer answer = Answer::Ok,
                                  const std::function<void(const AnsweredBox&)>& onShown = {});

// Pictures a cell may show, each with the label that names it.
using KnownPictures = std::vector<std::pair<QImage, std::string>>;

// How many of the picture's pixels have the colour.
int CountPixels(const QImage& image, QRgb colour);

// The game's 13 drawings, each labelled with its tile's name ("BButtonRed") after the prefix.
KnownPictures TileDrawings(const std::string& prefix = "");

// The label of the known picture each cell shows, compared pixel for pixel ("?" when none
// matches), top row first.
std::array<std::string, 25> BoardTiles(const Form1& window, const KnownPictures& known = TileDrawings());

// A 5 by 5 grid of tile names, top row first, without ".bmp".
using TileGrid = std::array<std::array<std::string, 5>, 5>;

// The grid's names in reading order, each after the prefix ("kept Blank").
std::array<std::string, 25> Flatten(const TileGrid& grid, const std::string& prefix = "");

// The start position as the window shows it before the first press.
extern const TileGrid kStartBoard;

}  // namespace plimo::test
