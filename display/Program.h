// How the program ends: at once when the player is done, or with the run-time error report when
// an error escapes one of its event handlers. Nothing else in the game catches errors.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include <string_view>

namespace plimo {

// Shown in the title bar of every message box; the window has its own title. As the application
// name it is also the class of the windows on X11 (WM_CLASS), which the menu entry names.
inline constexpr std::string_view kApplicationTitle = "brenvik";
inline constexpr std::string_view kWindowTitle = "Plimo Maze Test";

// A modal box with the application title and one OK button, its text shown exactly as it is:
// never read as rich text, whatever a file or folder name in it holds.
void ShowMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent = nullptr);

// Ends the process at once with the exit code; no further handler of any window runs.
[[noreturn]] void EndProgramNow(int exitCode);

// The run-time error report: the message on stderr and in a modal box with the application
// title, then the end of the program with a failure exit code. It never returns to the code that
// failed.
[[noreturn]] void ReportRunTimeError(std::string_view message);

// The game's application object. Every event handler runs inside notify(), which is where an
// escaping error is caught and reported. The game takes no command line: Qt is given the
// program's name alone, so that none of its own options (-qwindowtitle, -geometry, -style,
// -platform, ...) reaches the window, while its environment variables still count. The window
// reads left to right whatever the language says.
class Application : public QApplication {
    Q_OBJECT

public:
    Application(int argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace plimo
