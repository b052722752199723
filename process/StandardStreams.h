// What each of the game's programs does first: a launcher may start it with its standard input,
// output or error closed, and a file or connection opened later would then take that descriptor
// and receive what is written there.
#pragma once

namespace plimo {

// Gives each of the standard input, output and error that is closed the null device. Nothing to
// do on Windows.
void OpenClosedStandardStreams();

}  // namespace plimo
