// The null device in place of each closed standard stream.
#include "process/StandardStreams.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace plimo {

void OpenClosedStandardStreams()
{
#ifndef _WIN32
    // The lowest free descriptor is the one that is closed, as those below it are open by then.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF && ::open("/dev/null", O_RDWR) < 0)
            return;
    }
#endif
}

}  // namespace plimo
