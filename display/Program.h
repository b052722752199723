// How the program ends: at once when the player is done, or with the run-time error report when
// an error escapes one of its event handlers. Nothing else in the game catches errors.
#pragma once

#include <QApplication>

#include <string_view>

namespace plimo {

// Ends the process at once with the exit code; no further handler of any window runs.
[[noreturn]] void EndProgramNow(int exitCode);

// The run-time error report: the message on stderr and in a modal box with the application
// title, then the end of the program with a failure exit code. It never returns to the code that
// failed.
[[noreturn]] void ReportRunTimeError(std::string_view message);

// The game's application object. Every event handler runs inside notify(), which is where an
// escaping error is caught and reported.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace plimo
