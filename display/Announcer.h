// What the game says to a screen reader, beside what its controls show: an empty control of no
// size that draws nothing and never takes the focus, holding two kinds of object a screen reader
// knows.
//
// - Notices: each announcement is a notification object of its own, shown once under its words,
//   which a screen reader speaks as it is shown (and keeps in its list of notifications),
//   whatever has the focus. A screen reader reads a notification's name only when it comes to
//   the event: so no notice is ever renamed, and the last ones are kept a while.
// - The position: a status bar whose name is the whole position, which Orca reads on its own
//   command ("read the status bar"); it is never announced.
//
// When the words are said: a press's words wait until presses pause (kQuietMs), and, once a box
// has been shown, until the window is active again, so that they follow what the screen reader
// says of the window and the focused button. The words of presses that come faster are said
// together, in order, once they pause and the screen reader has likely caught up with the boxes
// they brought: Orca 43 drops the notifications that reach it while it is more than 50 events
// behind.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>

namespace plimo {

class Announcer : public QWidget {
    Q_OBJECT

public:
    // The window the game's boxes come from. The first words, said once it is active, are the
    // lesson and then the position at the start, which is asked for only then (and held by the
    // status bar until a press gives a newer one): working it out takes a few milliseconds that
    // the first frame need not wait for, and a game played without a screen reader never needs.
    Announcer(QWidget* window, const QString& lesson, std::function<QString()> startPosition);

    // Whether a screen reader listens: while none does, there is nothing to work out for it.
    static bool listening();

    // Says the words once presses pause and the window is active. Does nothing while no screen
    // reader listens.
    void announce(const QString& words);

    // A press begins; a box is about to be shown (the words of the press that brings it, the win
    // box's, are said first).
    void pressBegins();
    void boxComes();

    // The whole position, as the status bar holds it.
    void setPosition(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sayWhenReady();
    void say();
    // How many events the screen reader is likely still to read, from the boxes and presses it
    // was told of.
    double backlog() const;
    void addToBacklog(double events);

    QWidget* position_ = nullptr;
    QVector<QWidget*> notices_;  // oldest first
    QStringList waiting_;        // in the order of the presses
    std::function<QString()> startPosition_;  // until the first words are said
    bool pressSpoke_ = false;    // the press under way has words waiting
    bool windowAway_ = true;     // a box was shown, and the window is not active again yet
    QTimer quiet_;  // presses, then the screen reader, settle
    double backlog_ = 0.0;
    QElapsedTimer backlogSince_;
    QTimer waitLimit_;  // the words never wait on a window that is not made active again
};

}  // namespace plimo
