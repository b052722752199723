// The controls are built from one table, in the order the window describes them; the board's
// cells start out showing the start position, so no tile file is read before the first press.
// For screen readers the buttons carry spoken names beside their one-character captions, and the
// cells are named after what they show from the start.
#include "Form1.h"

#include "Drawings.h"
#include "Program.h"
#include "QtText.h"

#include "rules/Moves.h"
#include "rules/WinCheck.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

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
std::array<Tile, kCellCount> StartTiles()
{
    GameState start;
    ResetGameState(start);
    return ShownTiles(RepaintPlan(start));
}

QImage FrameDrawing(FramePiece piece)
{
    switch (piece) {
    case FramePiece::Corner: return FrameCornerPicture();
    case FramePiece::VerticalEdge: return FrameVerticalEdgePicture();
    case FramePiece::HorizontalEdge: return FrameHorizontalEdgePicture();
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
    // The label asks for the first face the font database lists, and for that one alone: asked
    // for a face it lacks, Qt searches fontconfig's fallbacks for it before it tries the next.
    // Where none is listed it asks for them all ("sans-serif" is fontconfig's name for its
    // default face, not a listed one).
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

// A push button that paints its pressed and released looks with the window's next frame instead
// of at once. QAbstractButton repaints itself on the spot at a press and again at the release,
// before the click runs, each a paint and flush of its own; here both are left to the frame that
// follows, which at a click also shows the board the click changed. A player holding the mouse
// button down still sees the button pressed, from the first frame after the press. Updates are
// back on when the button announces its release, so a message box that the click opens sees the
// button released, as it always did. Signals, focus and what screen readers hear are
// QPushButton's own.
class GameButton : public QPushButton {
public:
    GameButton(const QString& caption, QWidget* parent)
        : QPushButton(caption, parent)
    {
        connect(this, &QAbstractButton::released, this, [this] { setUpdatesEnabled(true); });
    }

protected:
    // Once the window is active, the style's looks for a click on this button are drawn off
    // screen while the player looks at the window: Qt's styles draw a button look the first time
    // a button needs it and keep it, so the first click on a fresh window would otherwise wait
    // for the hovered, pressed and released looks to be drawn.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            QTimer::singleShot(0, this, &GameButton::drawClickLooks);
        return QPushButton::event(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        setUpdatesEnabled(false);
        QPushButton::mousePressEvent(event);
        setUpdatesEnabled(true);  // schedules the paint
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        setUpdatesEnabled(false);
        QPushButton::mouseReleaseEvent(event);
        setUpdatesEnabled(true);  // where the release did not reach released()
    }

private:
    // Draws the looks a click gives this button and takes from the one it moves the focus from,
    // into a scratch picture that nobody sees: under the pointer, pressed, released with the
    // focus, left with the focus, and with neither.
    void drawClickLooks()
    {
        if (!isActiveWindow() || isDown())
            return;
        struct Look {
            bool underPointer, focused, down;
        };
        constexpr std::array<Look, 5> kClickLooks = {{
            {true, false, false}, {true, true, true}, {true, true, false}, {false, true, false}, {false, false, false},
        }};
        QStyleOptionButton option;
        initStyleOption(&option);
        const qreal ratio = devicePixelRatioF();
        QImage scratch((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        scratch.setDevicePixelRatio(ratio);
        QPainter painter(&scratch);
        for (const Look& look : kClickLooks) {
            option.state.setFlag(QStyle::State_MouseOver, look.underPointer);
            option.state.setFlag(QStyle::State_HasFocus, look.focused);
            option.state.setFlag(QStyle::State_Sunken, look.down);
            option.state.setFlag(QStyle::State_Raised, !look.down);
            style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        }
    }
};

// Screen readers take a top-level window for a frame; a plain QWidget would be read as a bare pane.
QAccessibleInterface* Form1Accessible(const QString& className, QObject* object)
{
    if (className == QLatin1String(Form1::staticMetaObject.className()) && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

}  // namespace

Form1::Form1(GameState& game, QWidget* parent)
    : QWidget(parent)
    , game_(game)
{
    QAccessible::installFactory(Form1Accessible);  // Qt ignores a factory it already has
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(ToQString(kWindowTitle));
    setWindowIcon(ProgramIcon());
    setFixedSize(kClientWidth / kTwipsPerPixel, kClientHeight / kTwipsPerPixel);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);  // one fixed size: nothing to maximise
    createControls();
    announcer_ = new Announcer(this);
    wireEvents();

    // The window's load: every control exists, and the window is not yet shown.
    ResetGameState(game_);
}

void Form1::createControls()
{
    std::vector<std::pair<int, QPushButton*>> tabOrder;
    // Each drawing is made once and shared by every control that shows it: seven cells show the
    // floor and eight a plate.
    std::array<QImage, kTileCount> tileDrawings;
    std::array<QImage, 4> frameDrawings;
    const std::array<Tile, kCellCount> startTiles = StartTiles();
    for (const Control& control : kControls) {
        const QString name = QString::fromLatin1(control.name);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Kind::Button: {
            auto* pushButton = new GameButton(QString::fromLatin1(control.caption), this);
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
            QImage& frame = frameDrawings[static_cast<std::size_t>(control.frame)];
            if (frame.isNull())
                frame = FrameDrawing(control.frame);
            picture->setPicture(frame);
            // Painted with the first frame and never again, the frame is left out of the controls
            // Qt paints nothing beneath: every opaque control costs region arithmetic at each paint
            // of the window, which only the cells, repainted at every press, repay.
            picture->setAttribute(Qt::WA_OpaquePaintEvent, false);
            widget = picture;
            break;
        }
        case Kind::Cell: {
            const Tile tile = startTiles[GridIndex(control.cell)];
            auto* picture = new PictureBox(this);
            picture->setObjectName(name);  // ShowOnCell names the cell by it
            // In the form a repaint gives a cell the game's own tile file (32-bit pixels), so that
            // the first repaint finds every cell it leaves as it was already showing its picture.
            QImage& drawing = tileDrawings[static_cast<std::size_t>(tile)];
            if (drawing.isNull())
                drawing = TilePicture(tile);
            ShowOnCell(*picture, drawing, tile);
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

void Form1::press(MoveCommand command)
{
    beforePress_ = SnapshotOf(game_);
    command(game_, *this);
}

// What the press did is said once the board shows it, before the win check: the press that wins
// is heard too, ahead of the win box.
void Form1::onTurnsWritten()
{
    RedrawBoard(game_, cells_);
    announcer_->announce(ToQString(PressReport(beforePress_, SnapshotOf(game_), CounterText())));
    CheckWin(game_, *this);
}

void Form1::ShowMessage(std::string_view text)
{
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
