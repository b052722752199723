// Qt 6.4 has no call that makes a screen reader speak. A change of a name reaches Orca only for
// the focused object, and then as the object instead of its text, which it cannot speak; a
// notification that is shown is spoken with its name. Orca speaks of a window made active and its
// focused button from the events Qt sends as it activates the window: words shown a pause later
// come after them. Orca drops the notifications that reach it while it is more than 50 events
// behind and a focus event comes in: words said once the presses and the focus have settled
// come after the last focus event of a burst.
#include "Announcer.h"

#include "AccessibleRole.h"

#include <QAccessible>
#include <QEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace plimo {

// A notification of one announcement.
class Notice : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

// The status bar that holds the position.
class PositionBar : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;
};

namespace {

// Enough for a screen reader that is many presses behind.
constexpr qsizetype kNoticesKept = 64;

// Presses closer than this are a burst; a keyboard's repeat is 30 to 40 ms.
constexpr int kQuietMs = 150;

// What Orca is told of, in events, and how fast it gets through them, measured under Orca 43
// on this kind of machine (a refusal's box: 20 events; a burst of boxes: 30 to 50 a second on an
// idle machine, 11 to 13 a second on a busy one, where every question Orca asks the game waits
// its turn): the words wait while Orca is likely to be behind by more than kBacklogLimit, well
// under the 50 at which it drops the notifications it has not read yet. The speed assumed is a
// busy machine's: words said late are heard, words said too early are lost.
constexpr double kEventsPerBox = 24.0;
constexpr double kEventsPerPress = 4.0;
constexpr double kOrcaEventsPerSecond = 15.0;
constexpr double kBacklogLimit = 20.0;

// How long words wait for the window after a box; a window manager gives it back in a few
// milliseconds.
constexpr int kWaitLimitMs = 3000;

void MakeSilent(QWidget& widget)
{
    widget.setFocusPolicy(Qt::NoFocus);
    widget.setGeometry(0, 0, 0, 0);
}

}  // namespace

Announcer::Announcer(QWidget* window, const QString& lesson, std::function<QString()> startPosition)
    : QWidget(window)
    , waiting_{lesson}
    , startPosition_(std::move(startPosition))
{
    QAccessible::installFactory(AccessibleWithRole<Notice, QAccessible::Notification>);
    QAccessible::installFactory(AccessibleWithRole<PositionBar, QAccessible::StatusBar>);
    MakeSilent(*this);
    position_ = new PositionBar(this);
    MakeSilent(*position_);
    window->installEventFilter(this);
    quiet_.setSingleShot(true);
    connect(&quiet_, &QTimer::timeout, this, &Announcer::sayWhenReady);
    waitLimit_.setSingleShot(true);
    waitLimit_.setInterval(kWaitLimitMs);
    connect(&waitLimit_, &QTimer::timeout, this, [this] {
        windowAway_ = false;
        sayWhenReady();
    });
    waitLimit_.start();  // for the first words
    backlogSince_.start();
}

bool Announcer::listening() { return QAccessible::isActive(); }

void Announcer::announce(const QString& words)
{
    if (!listening())
        return;
    waiting_.append(words);
    pressSpoke_ = true;
    quiet_.start(kQuietMs);
}

void Announcer::pressBegins()
{
    pressSpoke_ = false;
    addToBacklog(kEventsPerPress);
    if (!waiting_.isEmpty())
        quiet_.start(kQuietMs);
}

void Announcer::boxComes()
{
    if (pressSpoke_)
        say();
    addToBacklog(kEventsPerBox);
    windowAway_ = true;
    waitLimit_.start();
}

double Announcer::backlog() const
{
    return std::max(0.0, backlog_ - static_cast<double>(backlogSince_.elapsed()) / 1000.0 * kOrcaEventsPerSecond);
}

void Announcer::addToBacklog(double events)
{
    backlog_ = backlog() + events;
    backlogSince_.start();
}

void Announcer::setPosition(const QString& words) { position_->setAccessibleName(words); }

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        // The window manager may pass the focus about a few times; the words follow the last.
        windowAway_ = false;
        waitLimit_.stop();
        if (!waiting_.isEmpty())
            quiet_.start(kQuietMs);
    }
    return QWidget::eventFilter(watched, event);
}

void Announcer::sayWhenReady()
{
    if (quiet_.isActive() || windowAway_)
        return;
    const double behind = backlog() - kBacklogLimit;
    if (behind > 0.0)
        quiet_.start(static_cast<int>(std::ceil(behind / kOrcaEventsPerSecond * 1000.0)));
    else
        say();
}

void Announcer::say()
{
    quiet_.stop();
    if (waiting_.isEmpty())
        return;
    QStringList words = std::exchange(waiting_, QStringList{});
    pressSpoke_ = false;
    const std::function<QString()> startPosition = std::exchange(startPosition_, {});
    if (!listening())
        return;
    if (startPosition) {
        const QString position = startPosition();
        words.front() += QLatin1Char(' ') + position;
        if (position_->accessibleName().isEmpty())
            setPosition(position);
    }
    auto* notice = new Notice(this);
    MakeSilent(*notice);
    notice->setAccessibleName(words.join(QLatin1Char(' ')));
    notice->show();
    notices_.append(notice);
    if (notices_.size() > kNoticesKept)
        delete notices_.takeFirst();
}

}  // namespace plimo

#include "Announcer.moc"
