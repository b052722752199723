// The report runs at the event loop's boundary and ends the process from there: unwinding an
// error through Qt's own frames, or resuming the handler that failed, is never safe.
#include "Program.h"

#include "pictures/QtText.h"

#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#ifndef Q_OS_WIN
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>
#endif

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

// The report's line on stderr, written only if it goes at once: stderr may be a pipe that is full
// or whose reader has gone, and neither may keep the box from showing or end the game by a
// signal. The descriptor's own flags are shared with whoever else writes there, so they stay as
// they are: a pipe with room for a write takes up to PIPE_BUF bytes whole without waiting.
void WriteReportLine(std::string line)
{
#ifdef Q_OS_WIN
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
#else
    if (line.size() > PIPE_BUF) {
        line.resize(PIPE_BUF - 1);
        line += '\n';
    }
    pollfd stream{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&stream, 1, 0) != 1 || (stream.revents & POLLOUT) == 0)
        return;
    // A write to a pipe without a reader raises SIGPIPE in the writing thread: held back here,
    // and taken back once the write has failed.
    sigset_t pipeSignal;
    sigset_t previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EPIPE) {
        const timespec noWait{};
        ::sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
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
    WriteReportLine("plimo: " + text.toStdString() + '\n');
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
