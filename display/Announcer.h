// What the game says to a screen reader after each press: an empty control of no size that
// draws nothing and never takes the focus, which screen readers know as a notification. Each
// announcement shows it anew under the new words, and a screen reader speaks a notification
// as it is shown (and keeps it in its list of notifications), whatever has the focus.
#pragma once

#include <QString>
#include <QWidget>

namespace plimo {

class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Does nothing while no screen reader listens.
    void announce(const QString& words);
};

}  // namespace plimo
