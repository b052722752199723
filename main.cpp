// The game's entry: create the window and run its event loop.
#include "display/Form1.h"
#include "display/Program.h"
#include "process/StandardStreams.h"

int main(int argc, char* argv[])
{
    plimo::OpenClosedStandardStreams();
    plimo::Application application(argc, argv);
    plimo::Form1 window(plimo::Module1::Game());
    window.show();
    return application.exec();
}
