// The display tests' helpers: the tile folder is written by the game's own tile writer, boxes
// are answered from a timer that runs inside their event loops, and cells are read back by
// comparing their pictures with the game's drawings.
#include "TestSupport.h"

#include "pictures/Drawings.h"
#include "tiles/TileWriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sstream>

namespace plimo::test {

// Sets up a private home folder full of tiles, answers modal boxes without a person, and turns a
// window's cells back into tile names. A fixture has to exist before other code looks for the tile
// folder, and it puts the old HOME back when it goes. Reading the board runs from BoardTiles,
// which takes each cell's picture, to LabelOf, which looks it up among pictures such as those of
// TileDrawings. Flatten puts an expected grid in the same order of 25 entries, so the two arrays
// compare directly.
TileFolderFixture::TileFolderFixture()
    : oldHome_(qgetenv("HOME"))
{
    // HOME has to change before the next step, which asks TileFolderPath for the folder to fill;
    // in the other order the tiles would be written under the real home.
    qputenv("HOME", home_.path().toLocal8Bit());
    std::ostringstream report;
    if (!WriteMissingTiles(TileFolderPath(), report, report))
        ADD_FAILURE() << report.str();
}

TileFolderFixture::~TileFolderFixture()
{
    qputenv("HOME", oldHome_);
}

void TileFolderFixture::remove(Tile tile) const
{
    EXPECT_TRUE(QFile::remove(path(tile))) << path(tile).toStdString();
}

std::vector<AnsweredBox> AnswerBoxes(const std::function<void()>& action, Answer answer,
                                  const std::function<void(const AnsweredBox&)>& onShown)
{
    std::vector<AnsweredBox> shown;
    QTimer answerer;
    answerer.setInterval(0);
    QObject::connect(&answerer, &QTimer::timeout, [&shown, answer, &onShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The timer also ticks when the action runs an event loop with no box up, or before the
        // box is on screen. Such ticks are passed over and a later one tries again.
        if (box == nullptr || !box->isVisible())
            return;
        shown.push_back({box->windowTitle(), box->text(), static_cast<int>(box->buttons().size()),
                         box->icon() != QMessageBox::NoIcon || !box->iconPixmap().isNull()});
        // This comes before the click, because a click may end the program, and then AnswerBoxes
        // doesn't return its list.
        if (onShown)
            onShown(shown.back());
        switch (answer) {
        case Answer::Ok:
            if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                ADD_FAILURE() << "the box has no OK button";
            break;
        case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case Answer::Close: box->close(); break;
        }
    });
    answerer.start();
    action();
    answerer.stop();
    return shown;
}

int CountPixels(const QImage& image, QRgb colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour ? 1 : 0;
    }
    return count;
}

KnownPictures TileDrawings(const std::string& prefix)
{
    KnownPictures drawings;
    for (const TileFacts& facts : kTiles)
        drawings.emplace_back(TileDrawing(facts.tile).convertToFormat(QImage::Format_RGB888), prefix + std::string(TileName(facts.tile)));
    return drawings;
}

namespace {

std::string LabelOf(const QImage& shown, const KnownPictures& known)
{
    for (const auto& [picture, label] : known) {
        // QImage's == compares formats too, so both sides are brought to RGB888. The first match
        // wins.
        if (picture.convertToFormat(QImage::Format_RGB888) == shown)
            return label;
    }
    return "?";
}

}  // namespace

std::array<std::string, 25> BoardTiles(const Form1& window, const KnownPictures& known)
{
    std::array<std::string, 25> tiles;
    for (std::size_t index = 0; index < tiles.size(); ++index)
        tiles[index] = LabelOf(window.cells()[index]->picture().convertToFormat(QImage::Format_RGB888), known);
    return tiles;
}

std::array<std::string, 25> Flatten(const TileGrid& grid, const std::string& prefix)
{
    std::array<std::string, 25> flat;
    // Row 2, column 3 lands at index 2 * 5 + 3 = 13.
    for (std::size_t row = 0; row < 5; ++row) {
        for (std::size_t column = 0; column < 5; ++column)
            flat[row * 5 + column] = prefix + grid[row][column];
    }
    return flat;
}

const TileGrid kStartBoard = {{
    {"ButtonU", "BButtonRed", "Character", "BButtonRed", "ButtonR"},
    {"BButtonRed", "Blank", "ShiftingBlockU", "Blank", "BButtonRed"},
    {"Blank", "ShiftingBlockL", "ShiftingBlockA", "ShiftingBlockR", "Blank"},
    {"BButtonRed", "Blank", "ShiftingBlockD", "Blank", "BButtonRed"},
    {"ButtonL", "BButtonRed", "Blank", "BButtonRed", "ButtonD"},
}};

}  // namespace plimo::test
