// What the game says to a screen reader, beside what its controls show: an empty control of no
// size that draws nothing and never takes the focus, holding two kinds of object a screen reader
// knows.
//
// - Notices: each announcement is a notification object of its own, shown once under its words,
//   which a screen reader speaks as it is shown (and keeps in its list of notifications),
//   whatever has the focus. A screen reader reads a notification's name only when it comes to
//   the event, maybe after later presses: so no notice is ever renamed, and the last ones are
//   kept a while.
// - The position: a status bar whose name is the whole position, which Orca reads on its own
//   command (Orca+KP_Enter twice, "read the status bar"); it is never announced.
//
// A press's words come after its box: once a box has been shown during the press, they wait
// until the window is active again (so that they follow what the screen reader says of the
// window and the focused button), or until the next press or box, whichever is first.
#pragma once

#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace plimo {

class Announcer : public QWidget {
    Q_OBJECT

public:
    // The window the game's boxes come from; the first words are said once it is active.
    Announcer(QWidget* window, const QString& firstWords);

    // Says the words now, or once the window is active again when a box was shown since the press
    // began. Does nothing while no screen reader listens.
    void announce(const QString& words);

    // A press begins, or a box is about to be shown: words still waiting are said first.
    void pressBegins();
    void boxComes();

    // The whole position, as the status bar holds it.
    void setPosition(const QString& words);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sayWaiting();
    void show(const QString& words);

    QWidget* position_ = nullptr;
    QList<QWidget*> notices_;  // oldest first
    QString waiting_;
    bool boxShown_ = false;
    QTimer waitLimit_;  // the words never wait on a window that is not made active again
};

}  // namespace plimo
