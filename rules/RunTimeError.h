// The one kind of error the game raises. Nothing in the game catches it: it travels to the event
// loop, where the window reports it and ends the program.
#pragma once

#include <stdexcept>

namespace plimo {

class RunTimeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace plimo
