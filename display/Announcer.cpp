// Qt 6.4 has no call that makes a screen reader speak. A change of a name reaches Orca only for
// the focused object, and then as the object instead of its text, which it cannot speak; a
// notification that is shown is spoken with its name. Orca speaks of a window made active and its
// focused button from the events Qt sends as it activates the window: words shown from the event
// loop's next turn come after them.
#include "Announcer.h"

#include "AccessibleRole.h"

#include <QAccessible>
#include <QEvent>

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

// How long a press's words wait for the window after a box; a window manager gives it back in
// a few milliseconds.
constexpr int kWaitLimitMs = 3000;

void MakeSilent(QWidget& widget)
{
    widget.setFocusPolicy(Qt::NoFocus);
    widget.setGeometry(0, 0, 0, 0);
}

}  // namespace

Announcer::Announcer(QWidget* window, const QString& firstWords)
    : QWidget(window)
    , waiting_(firstWords)
    , boxShown_(true)  // the window is not active yet
{
    QAccessible::installFactory(AccessibleWithRole<Notice, QAccessible::Notification>);
    QAccessible::installFactory(AccessibleWithRole<PositionBar, QAccessible::StatusBar>);
    MakeSilent(*this);
    position_ = new PositionBar(this);
    MakeSilent(*position_);
    window->installEventFilter(this);
    waitLimit_.setSingleShot(true);
    waitLimit_.setInterval(kWaitLimitMs);
    connect(&waitLimit_, &QTimer::timeout, this, &Announcer::sayWaiting);
}

void Announcer::announce(const QString& words)
{
    if (!QAccessible::isActive())
        return;
    if (!boxShown_) {
        show(words);
        return;
    }
    waiting_ = words;
    waitLimit_.start();
}

void Announcer::pressBegins()
{
    sayWaiting();
    boxShown_ = false;
}

void Announcer::boxComes()
{
    sayWaiting();
    boxShown_ = true;
}

void Announcer::setPosition(const QString& words) { position_->setAccessibleName(words); }

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !waiting_.isEmpty())
        QTimer::singleShot(0, this, &Announcer::sayWaiting);
    return QWidget::eventFilter(watched, event);
}

void Announcer::sayWaiting()
{
    waitLimit_.stop();
    boxShown_ = false;
    if (waiting_.isEmpty())
        return;
    const QString words = waiting_;
    waiting_.clear();
    if (QAccessible::isActive())
        show(words);
}

void Announcer::show(const QString& words)
{
    auto* notice = new Notice(this);
    MakeSilent(*notice);
    notice->setAccessibleName(words);
    notice->show();
    notices_.append(notice);
    if (notices_.size() > kNoticesKept)
        delete notices_.takeFirst();
}

}  // namespace plimo

#include "Announcer.moc"
