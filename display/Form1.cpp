// The controls are built from one table, in the order the window describes them; the board's
// cells start out showing the start position, so no tile file is read before the first press.
// For screen readers the buttons carry spoken names beside their one-character captions, and the
// cells are named after what they show from the start.
#include "Form1.h"

#include "AccessibleRole.h"

#include "pictures/Drawings.h"
#include "Program.h"
#include "pictures/QtText.h"

#include "rules/Moves.h"
#include "rules/WinCheck.h"

#include <QAccessible>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <array>
#include <vector>

namespace plimo {
namespace {

enum class Kind { Button, Label, Frame, Cell };
enum class FramePiece { None, Corner, VerticalEdge, HorizontalEdge };

struct Control {
    Kind kind;
    const char* name;
    int left, top, width, height;  // twips
    const char* caption = "";
    int tabIndex = -1;
    FramePiece frame = FramePiece::None;
    const char* spokenName = "";  // what a screen reader calls the control, where its caption won't do
    Cell cell = {};  // the cell a board cell shows, found by its name when the game is compiled
};

constexpr Control Button(const char* name, int l, int t, const char* caption, int tab, const char* spokenName)
{
    return {Kind::Button, name, l, t, 480, 480, caption, tab, FramePiece::None, spokenName};
}
constexpr Control Frame(const char* name, int l, int t, int w, int h, FramePiece piece)
{
    return {Kind::Frame, name, l, t, w, h, "", -1, piece};
}
constexpr Control CellControl(const char* name, int l, int t)
{
    return {Kind::Cell, name, l, t, 480, 480, "", -1, FramePiece::None, "", FindCell(name).value()};
}

constexpr std::array<Control, 39> kControls = {{
    Button("KILL", 3120, 840, "X", 4, "Quit"),
    Button("DOWN", 3120, 1320, "V", 3, "Move down"),
    Button("RIGHT", 3600, 840, ">", 2, "Move right"),
    Button("LEFT", 2640, 840, "<", 1, "Move left"),
    Button("UP", 3120, 360, "^", 0, "Move up"),
    Frame("Image8", 0, 2520, 120, 120, FramePiece::Corner),
    Frame("Image7", 0, 0, 120, 120, FramePiece::Corner),
    Frame("Image6", 2520, 0, 120, 120, FramePiece::Corner),
    Frame("Image5", 2520, 2520, 120, 120, FramePiece::Corner),
    Frame("Image1", 2520, 120, 120, 2400, FramePiece::VerticalEdge),
    Frame("Image4", 120, 0, 2400, 120, FramePiece::HorizontalEdge),
    Frame("Image3", 120, 2520, 2400, 120, FramePiece::HorizontalEdge),
    Frame("Image2", 0, 120, 120, 2400, FramePiece::VerticalEdge),
    {Kind::Label, "TURNS", 2760, 1920, 1215, 495, "TURNS", 5},
    CellControl("DDRR", 2040, 2040),
    CellControl("DDR", 1560, 2040),
    CellControl("DD", 1080, 2040),
    CellControl("DDL", 600, 2040),
    CellControl("DDLL", 120, 2040),
    CellControl("DRR", 2040, 1560),
    CellControl("DR", 1560, 1560),
    CellControl("D", 1080, 1560),
    CellControl("DL", 600, 1560),
    CellControl("DLL", 120, 1560),
    CellControl("RR", 2040, 1080),
    CellControl("R", 1560, 1080),
    CellControl("C", 1080, 1080),
    CellControl("L", 600, 1080),
    CellControl("LL", 120, 1080),
    CellControl("URR", 2040, 600),
    CellControl("UR", 1560, 600),
    CellControl("U", 1080, 600),
    CellControl("UL", 600, 600),
    CellControl("ULL", 120, 600),
    CellControl("UURR", 2040, 120),
    CellControl("UUR", 1560, 120),
    CellControl("UU", 1080, 120),
    CellControl("UUL", 600, 120),
    CellControl("UULL", 120, 120),
}};

constexpr int kClientWidth = 4080;
constexpr int kClientHeight = 2640;

// The start position as the cells show it until the first press: what a repaint of the reset
// game would paint, drawn from the built-in drawings.
std::array<Tile, kCellCount> StartTiles(const GameState& start) { return FinalTiles(RepaintPlan(start)); }

QImage FrameDrawing(FramePiece piece)
{
    switch (piece) {
    case FramePiece::Corner: return FrameCornerDrawing();
    case FramePiece::VerticalEdge: return FrameVerticalEdgeDrawing();
    case FramePiece::HorizontalEdge: return FrameHorizontalEdgeDrawing();
    case FramePiece::None: break;
    }
    return {};
}

QRect PixelBox(const Control& control)
{
    return {control.left / kTwipsPerPixel, control.top / kTwipsPerPixel, control.width / kTwipsPerPixel,
            control.height / kTwipsPerPixel};
}

// The counter's faces, best first: MS Sans Serif where the system has it, else a plain sans-serif
// face at the same size.
constexpr std::array<const char*, 3> kCounterFamilies = {"MS Sans Serif", "DejaVu Sans", "sans-serif"};

QFont CounterFont()
{
    // The first listed face alone: asked for a face it lacks, Qt searches fontconfig's fallbacks
    // before it tries the next ("sans-serif" is fontconfig's default face, never listed).
    QStringList families;
    for (const char* family : kCounterFamilies)
        families.append(QString::fromLatin1(family));
    const QStringList installed = QFontDatabase::families();
    const auto listed = std::find_if(families.cbegin(), families.cend(), [&installed](const QString& family) {
        return installed.contains(family, Qt::CaseInsensitive);
    });
    QFont font;
    font.setFamilies(listed != families.cend() ? QStringList{*listed} : families);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(13.5);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace

Form1::Form1(GameState& game, QWidget* parent)
    : QWidget(parent)
    , game_(game)
{
    QAccessible::installFactory(AccessibleWithRole<Form1, QAccessible::Window>);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kWindowTitle));
    setWindowIcon(ProgramIcon());
    setFixedSize(kClientWidth / kTwipsPerPixel, kClientHeight / kTwipsPerPixel);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);  // one fixed size: nothing to maximise
    GameState start;
    ResetGameState(start);
    createControls(start);
    announcer_ = new Announcer(this, ToQString(kCellNamesLesson), [] {
        GameState start;
        ResetGameState(start);
        return ToQString(PositionWords(start));
    });
    wireEvents();

    // The window's load: every control exists, and the window is not yet shown.
    ResetGameState(game_);
}

void Form1::createControls(const GameState& start)
{
    std::vector<std::pair<int, QPushButton*>> tabOrder;
    const std::array<Tile, kCellCount> startTiles = StartTiles(start);
    for (const Control& control : kControls) {
        const QString name = QString::fromLatin1(control.name);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Button: {
            auto* pushButton = new QPushButton(QString::fromLatin1(control.caption), this);
            pushButton->setAutoDefault(false);
            pushButton->setAccessibleName(QString::fromLatin1(control.spokenName));
            tabOrder.emplace_back(control.tabIndex, pushButton);
            widget = pushButton;
            break;
        }
        case Kind::Label:
            TURNS = new CounterLabel(this);
            TURNS->setFont(CounterFont());
            TURNS->setText(QString::fromLatin1(control.caption));
            widget = TURNS;
            break;
        case Kind::Frame: {
            auto* picture = new PictureBox(this);
            picture->setPicture(FrameDrawing(control.frame));
            widget = picture;
            break;
        }
        case Kind::Cell: {
            const Tile tile = startTiles[GridIndex(control.cell)];
            auto* picture = new PictureBox(this);
            picture->setObjectName(name);  // NameCell names the cell by it
            picture->setPicture(TileDrawing(tile));
            NameCell(*picture, tile, start);
            cells_[GridIndex(control.cell)] = picture;
            widget = picture;
            break;
        }
        }
        if (control.kind != Kind::Cell)  // a cell is named as it is made
            widget->setObjectName(name);
        widget->setGeometry(PixelBox(control));
    }

    std::sort(tabOrder.begin(), tabOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1].second, tabOrder[i].second);
    tabOrder.front().second->setFocus();
}

// The focus shows from the first frame, as it does after a Tab, so that a keyboard player sees
// which button Space presses. Qt draws it only on a window the keyboard has moved the focus in,
// and forgets that whenever the window is shown.
void Form1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void Form1::wireEvents()
{
    connect(button("UP"), &QPushButton::clicked, this, [this] { press(MoveUp); });
    connect(button("LEFT"), &QPushButton::clicked, this, [this] { press(MoveLeft); });
    connect(button("RIGHT"), &QPushButton::clicked, this, [this] { press(MoveRight); });
    connect(button("DOWN"), &QPushButton::clicked, this, [this] { press(MoveDown); });
    connect(button("KILL"), &QPushButton::clicked, this, [this] { EndProgram(); });
    connect(TURNS, &CounterLabel::textWritten, this, &Form1::onTurnsWritten);
}

QPushButton* Form1::button(const char* name) const
{
    return findChild<QPushButton*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

// A press's words are worked out only while a screen reader listens: the first judgement of
// whether a position can still be solved builds a table of them all.
void Form1::press(MoveCommand command)
{
    announcer_->pressBegins();
    if (Announcer::listening())
        beforePress_ = SnapshotOf(game_);
    command(game_, *this);
}

// What the press did is said once the board shows it, before the win check: the press that wins
// is heard too, ahead of the win box.
void Form1::onTurnsWritten()
{
    RedrawBoard(game_, cells_);
    if (Announcer::listening()) {
        announcer_->announce(ToQString(PressReport(beforePress_, SnapshotOf(game_), CounterText())));
        announcer_->setPosition(ToQString(PositionWords(game_)));
    }
    CheckWin(game_, *this);
}

void Form1::ShowMessage(std::string_view text)
{
    announcer_->boxComes();
    ShowMessageBox(QMessageBox::NoIcon, ToQString(text), this);
}

std::string Form1::CounterText() const
{
    return TURNS->text().toStdString();
}

void Form1::SetCounterText(std::string_view text)
{
    TURNS->write(ToQString(text));
}

void Form1::EndProgram()
{
    EndProgramNow(0);
}

}  // namespace plimo
