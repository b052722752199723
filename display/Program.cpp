// The report runs at the event loop's boundary and ends the process from there: unwinding an
// error through Qt's own frames, or resuming the handler that failed, is never safe.
#include "Program.h"

#include "pictures/QtText.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace plimo {
namespace {

// What Qt is given of the command line, for as long as the application lives: the program's name.
char gProgramName[] = "plimo";
char* gQtArguments[] = {gProgramName, nullptr};
int gQtArgumentCount = 1;

int& ProgramNameOnly(int argc, char** argv)
{
    if (argc > 0 && argv[0] != nullptr)
        gQtArguments[0] = argv[0];
    return gQtArgumentCount;
}

std::string CurrentErrorMessage()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

[[noreturn]] void ReportUncaught()
{
    ReportRunTimeError(std::current_exception() ? CurrentErrorMessage() : "the program was ended abnormally");
}

}  // namespace

// The game writes through C's streams alone: <iostream>'s set-up of its own streams and locale at
// every start would cost more than anything else the report needs.
void EndProgramNow(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

void ReportRunTimeError(std::string_view message)
{
    const QString text = QStringLiteral("Run-time error: ") + ToQString(message);
    const std::string line = "plimo: " + text.toStdString() + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    if (qApp != nullptr)
        ShowMessageBox(QMessageBox::Critical, text);
    EndProgramNow(EXIT_FAILURE);
}

void ShowMessageBox(QMessageBox::Icon icon, const QString& text, QWidget* parent)
{
    QMessageBox box(icon, ToQString(kApplicationTitle), text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

Application::Application(int argc, char** argv)
    : QApplication(ProgramNameOnly(argc, argv), gQtArguments)
{
    setApplicationName(ToQString(kApplicationTitle));
    setApplicationVersion(QStringLiteral(PLIMO_VERSION));
    setDesktopFileName(QStringLiteral(PLIMO_APP_ID));  // Wayland's app_id: the menu entry's name
    setLayoutDirection(Qt::LeftToRight);
    std::set_terminate(ReportUncaught);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ReportRunTimeError(CurrentErrorMessage());
    }
}

}  // namespace plimo
