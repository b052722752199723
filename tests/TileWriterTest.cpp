// The tile writer: the files it writes and keeps, and plimo-tiles on a bad day, run as the real
// program: a full disk, two runs at once, a filesystem without links, a report that can't be
// written, a home folder that is missing or whose name is not valid UTF-8, leftovers, and --quiet.
// The tile folder's name as the game reads it is checked here too. Tests that need a small disk
// or a user database of their own mount them in a mount namespace of the test's own, which takes
// root; without it they are skipped.
#include "TestSupport.h"

#include "pictures/Drawings.h"
#include "pictures/LittleEndian.h"
#include "rules/Moves.h"
#include "rules/RunTimeError.h"
#include "tiles/TileWriter.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cerrno>
#include <cstdlib>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the real plimo-tiles binary as a child process and judges it from outside, by its exit
// code, its captured output and the bytes it leaves in a scratch folder. A Launch says how to
// start it, TilesRun turns that into argv and envp, forks and execs, and finish() waits and hands
// back a Ran for the checks. The child's environment is built from environ with the Launch's
// changes applied. Expected tile contents come from the same library the game uses. Two tests call
// that library in this process instead: one for the folder's path, one for a repaint without a
// home folder.
extern char** environ;

namespace plimo {
namespace {

namespace fs = std::filesystem;

// A missing or unreadable file reads as an empty string, so comparing it with a tile's bytes fails
// the check instead of throwing.
std::string ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The expected contents come from the library's own TileFileBytes, so a match shows that a file is
// complete and unaltered, not that the picture in it is right.
std::string Bytes(Tile tile) { return TileFileBytes(tile).toStdString(); }

// What one run of plimo-tiles did, as a failed check shows it.
struct Ran {
    // Stays -1 when the program was never started or could not be waited for, a value no exit
    // status can have.
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::ostream& operator<<(std::ostream& stream, const Ran& ran)
{
    return stream << "plimo-tiles exited with " << ran.exitCode << "\n--- its stdout:\n"
                  << ran.out << "--- its stderr:\n"
                  << ran.err;
}

// A scratch folder, named by its bytes.
class Scratch {
public:
    Scratch()
    {
        // mkdtemp writes the chosen letters over the six X's, so it needs a string it may change.
        // The folder it makes is open to its owner alone, which matters to the test that runs as
        // another user.
        std::string name = (fs::temp_directory_path() / "plimo-tiles-test-XXXXXX").native();
        if (::mkdtemp(name.data()) == nullptr)
            ADD_FAILURE() << "can't make a scratch folder";
        path_ = name;
    }
    ~Scratch()
    {
        // With an error code a failed removal can't throw out of the destructor. Symbolic links
        // inside are removed themselves, not what they point to.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// How to start plimo-tiles: arguments and environment as bytes (Qt's process class would pass
// them through UTF-8 text), and optionally as another user.
struct Launch {
    std::vector<std::string> arguments = {};
    std::vector<std::pair<std::string, std::optional<std::string>>> environment = {};  // set, or unset
    std::string standardOutput = {};  // a file to write to instead of the captured output
    bool outputReaderGone = false;    // standard output a pipe whose reader has gone
    std::optional<uid_t> user = {};
    std::string workingFolder = "/";
    std::vector<int> closedStreams = {};  // standard streams closed at the start
    // On a filesystem without no-replace moves whose hard links fail with this error.
    std::optional<int> linkError = {};
    bool fsyncsToTheTest = false;  // every fsync waits for the test's answer (TilesRun::answerFsyncs)
};

// What some network and FUSE mounts do: renameat2 with RENAME_NOREPLACE fails with EINVAL, link
// and linkat with an error of the filesystem's choosing (EPERM, EXDEV, EACCES, ...), while plain
// moves and exclusive creation work. A seccomp filter makes the process's calls fail so
// (plimo-tiles makes only the system's native calls), and can hand each fsync to the test. Made
// before the fork; installed between fork and exec.
std::vector<sock_filter> CallFilter(const Launch& launch)
{
    std::vector<sock_filter> filter{BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr))};
    const auto answer = [&filter](long call, std::uint32_t action) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, action));
    };
    if (launch.linkError) {
        const auto error = static_cast<std::uint32_t>(*launch.linkError);
        answer(__NR_renameat2, SECCOMP_RET_ERRNO | EINVAL);
        answer(__NR_linkat, SECCOMP_RET_ERRNO | error);
#ifdef __NR_link
        answer(__NR_link, SECCOMP_RET_ERRNO | error);
#endif
    }
    if (launch.fsyncsToTheTest)
        answer(__NR_fsync, SECCOMP_RET_USER_NOTIF);
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    return filter;
}

// Exit code of a child that could not install the filter, apart from 126 for other failed
// preparations and 127 for a failed exec. Tests that check for it can tell a system without
// seccomp from a misbehaving program.
constexpr int kFilterFailed = 125;

constexpr fs::perms kAnyoneCanRun = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                                    | fs::perms::others_read | fs::perms::others_exec;

// A copy of plimo-tiles that any user can run: the build folder may be one that only its owner
// can enter (root building in /root or in a private folder).
class ProgramForAnyUser {
public:
    ProgramForAnyUser()
    {
        std::error_code error;
        fs::permissions(folder_.path(), kAnyoneCanRun, error);
        fs::copy_file(PLIMO_TILES_PATH, path(), error);
        EXPECT_FALSE(error) << "can't copy plimo-tiles: " << error.message();
        fs::permissions(path(), kAnyoneCanRun, error);
    }

    fs::path path() const { return folder_.path() / "plimo-tiles"; }

private:
    const Scratch folder_;
};

// A descriptor sent over a local socket, and received: a message of one byte that carries it.
struct DescriptorMessage {
    DescriptorMessage()
    {
        message.msg_iov = &data;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;

    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
};

bool SendDescriptor(int socket, int descriptor)
{
    DescriptorMessage sent;
    cmsghdr* header = CMSG_FIRSTHDR(&sent.message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &descriptor, sizeof(int));
    return ::sendmsg(socket, &sent.message, MSG_NOSIGNAL) == 1;
}

int ReceiveDescriptor(int socket)
{
    DescriptorMessage received;
    if (::recvmsg(socket, &received.message, MSG_CMSG_CLOEXEC) != 1)
        return -1;
    const cmsghdr* header = CMSG_FIRSTHDR(&received.message);
    if (header == nullptr || header->cmsg_type != SCM_RIGHTS)
        return -1;
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(header), sizeof(int));
    return descriptor;
}

// One run of plimo-tiles, started at once; finish() waits for it.
class TilesRun {
public:
    explicit TilesRun(const Launch& launch)
    {
        if (launch.user)
            copy_.emplace();
        std::vector<std::string> arguments{copy_ ? copy_->path().native() : std::string(PLIMO_TILES_PATH)};
        arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
        std::vector<std::string> environment;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string entry(*variable);
            const auto changed = std::find_if(launch.environment.begin(), launch.environment.end(), [&](const auto& change) {
                return entry.compare(0, change.first.size() + 1, change.first + "=") == 0;
            });
            if (changed == launch.environment.end())
                environment.push_back(entry);
        }
        for (const auto& [name, value] : launch.environment) {
            if (value)
                environment.push_back(name + "=" + *value);
        }
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::vector<sock_filter> filter = CallFilter(launch);
        const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
        const bool filtered = filter.size() > 1;

        int out = -1;
        if (launch.outputReaderGone) {
            int pipe[2];
            if (::pipe2(pipe, O_CLOEXEC) == 0) {
                ::close(pipe[0]);
                out = pipe[1];
            }
        } else if (launch.standardOutput.empty()) {
            out = out_ = ::memfd_create("out", MFD_CLOEXEC);
        } else {
            out = ::open(launch.standardOutput.c_str(), O_WRONLY | O_CLOEXEC);
        }
        err_ = ::memfd_create("err", MFD_CLOEXEC);
        int channel[2] = {-1, -1};  // the fsyncs' listener, from the child
        if (out < 0 || err_ < 0
            || (launch.fsyncsToTheTest && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, channel) != 0)) {
            ADD_FAILURE() << "can't make the output files: " << std::strerror(errno);
            return;
        }
        // Between fork and exec only calls that are safe in a copy of a threaded process. The
        // program starts with SIGPIPE at its default action, as a shell starts it.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(err_, STDERR_FILENO);
            for (const int stream : launch.closedStreams)
                ::close(stream);
            struct sigaction byDefault {};
            byDefault.sa_handler = SIG_DFL;
            sigset_t none;
            sigemptyset(&none);
            if (::sigaction(SIGPIPE, &byDefault, nullptr) != 0 || ::sigprocmask(SIG_SETMASK, &none, nullptr) != 0)
                ::_exit(126);
            if (launch.user && (::setgroups(0, nullptr) != 0 || ::setgid(*launch.user) != 0 || ::setuid(*launch.user) != 0))
                ::_exit(126);
            if (::chdir(launch.workingFolder.c_str()) != 0)
                ::_exit(126);
            if (filtered) {
                const unsigned int flags = launch.fsyncsToTheTest ? SECCOMP_FILTER_FLAG_NEW_LISTENER : 0;
                if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
                    ::_exit(kFilterFailed);
                const long listener = ::syscall(__NR_seccomp, SECCOMP_SET_MODE_FILTER, flags, &program);
                if (listener < 0 || (launch.fsyncsToTheTest && !SendDescriptor(channel[1], static_cast<int>(listener))))
                    ::_exit(kFilterFailed);
            }
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        if (out != out_)
            ::close(out);
        if (launch.fsyncsToTheTest) {
            ::close(channel[1]);
            listener_ = ReceiveDescriptor(channel[0]);
            ::close(channel[0]);
        }
    }
    ~TilesRun()
    {
        if (pid_ > 0 && !finished_)
            finish();
        for (const int fd : {out_, err_, listener_}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    TilesRun(const TilesRun&) = delete;
    TilesRun& operator=(const TilesRun&) = delete;

    // Answers each fsync of a run with fsyncsToTheTest until the run ends, with what `answer`
    // gives for the file being flushed (its path): an error number, or 0 to let the call run.
    void answerFsyncs(const std::function<int(const fs::path& file)>& answer)
    {
        while (listener_ >= 0) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, -1) < 0 && errno == EINTR)
                continue;
            if ((waiting.revents & POLLIN) == 0)
                return;  // the run has ended
            seccomp_notif call {};
            if (::ioctl(listener_, SECCOMP_IOCTL_NOTIF_RECV, &call) != 0) {
                if (errno == EINTR || errno == ENOENT)
                    continue;  // ENOENT: the caller has gone meanwhile
                ADD_FAILURE() << "can't take the next fsync: " << std::strerror(errno);
                return;
            }
            const std::string descriptor = "/proc/" + std::to_string(call.pid) + "/fd/" + std::to_string(call.data.args[0]);
            std::error_code unknown;
            const fs::path file = fs::read_symlink(descriptor, unknown);
            const int error = answer(file);
            seccomp_notif_resp response {};
            response.id = call.id;
            response.error = -error;
            response.flags = error == 0 ? SECCOMP_USER_NOTIF_FLAG_CONTINUE : 0;
            ::ioctl(listener_, SECCOMP_IOCTL_NOTIF_SEND, &response);
        }
    }

    // Meant to be called once: the first call reaps the child, and a later one would find no such
    // process and return the default Ran.
    Ran finish()
    {
        Ran ran;
        // Set before the wait, so that the destructor doesn't wait a second time even if this one
        // fails.
        finished_ = true;
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return ran;
        // A program ended by a signal gets 128 plus the signal's number, as in a shell: SIGKILL,
        // number 9, gives 137. A crash therefore never passes for exit code 0, 1 or 2.
        ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        ran.out = Captured(out_);
        ran.err = Captured(err_);
        return ran;
    }

private:
    // The child's streams share their file offset with this descriptor, and the writing has moved
    // it to the end. pread takes a position of its own and so reads from the start. It is called
    // after the child has ended, when the text is complete.
    static std::string Captured(int fd)
    {
        std::string text;
        if (fd < 0)
            return text;
        char buffer[4096];
        // For 5000 bytes of output the reads return 4096, then 904, then 0, which ends the loop.
        for (off_t at = 0;;) {
            const ssize_t got = ::pread(fd, buffer, sizeof buffer, at);
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return text;
    }

    std::optional<ProgramForAnyUser> copy_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    int listener_ = -1;
    bool finished_ = false;
};

// The temporary TilesRun lives until finish() has returned, then closes the capture files; the Ran
// holds its own copies of the text.
Ran RunTiles(const Launch& launch) { return TilesRun(launch).finish(); }

// Every name in the folder, hidden ones included.
std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    // With an error code the iterator of a missing folder is simply the end, so the result is an
    // empty set and not an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().native());
    return names;
}

// Each file in the folder is one of the 13 tiles, whole; returns how many there are.
std::size_t ExpectOnlyWholeTiles(const fs::path& folder)
{
    // A missing folder gives 0 and no failure of its own; callers compare the count with
    // kTileCount, or with what a later run adds.
    std::size_t whole = 0;
    for (const std::string& name : Names(folder)) {
        // The comparison is exact, so a name in other letter case, or a temporary file still lying
        // there, counts as stray and fails the test.
        const auto tile = std::find_if(kTiles.begin(), kTiles.end(),
                                       [&name](const TileFacts& facts) { return facts.fileName == name; });
        if (tile == kTiles.end()) {
            ADD_FAILURE() << "a stray file in the tile folder: " << name;
            continue;
        }
        const std::string bytes = ReadBytes(folder / name);
        if (bytes == Bytes(tile->tile))
            ++whole;
        else
            ADD_FAILURE() << name << " is not whole: " << bytes.size() << " bytes";
    }
    return whole;
}

// ---- The tiles' files ------------------------------------------------------------------------

std::uint32_t U32(const std::string& bytes, std::size_t at) { return LittleU32(bytes.data() + at); }

std::uint32_t U16(const std::string& bytes, std::size_t at) { return LittleU16(bytes.data() + at); }

// How many times the part occurs in the text.
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(TileWriterTest, WritesEveryTileIn24BitBottomUpBmpForm)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / "new/My Documents/ruviroded";
    std::ostringstream report;
    ASSERT_TRUE(WriteMissingTiles(folder, report, report)) << report.str();

    for (const TileFacts& facts : kTiles) {
        const fs::path path = folder / std::string(facts.fileName);
        SCOPED_TRACE(path.native());
        const std::string bytes = ReadBytes(path);
        ASSERT_EQ(bytes.size(), 3126u);
        EXPECT_EQ(bytes.substr(0, 2), "BM");
        EXPECT_EQ(U32(bytes, 2), 3126u);   // file size
        EXPECT_EQ(U32(bytes, 10), 54u);    // pixel data offset: no colour table
        EXPECT_EQ(U32(bytes, 14), 40u);    // information header
        EXPECT_EQ(U32(bytes, 18), 32u);    // width
        EXPECT_EQ(U32(bytes, 22), 32u);    // height, positive: rows bottom-up
        EXPECT_EQ(U16(bytes, 26), 1u);     // planes
        EXPECT_EQ(U16(bytes, 28), 24u);    // bits per pixel
        EXPECT_EQ(U32(bytes, 30), 0u);     // uncompressed
        EXPECT_EQ(U32(bytes, 38), 3780u);  // pixels per metre
        EXPECT_EQ(U32(bytes, 42), 3780u);
        EXPECT_EQ(QImage::fromData(QByteArray::fromStdString(bytes), "BMP"), TileDrawing(facts.tile));
        EXPECT_NE(report.str().find("wrote   " + path.native()), std::string::npos) << report.str();
    }

    // The switch's pointer runs to the top edge: the file's first row (the picture's bottom) has
    // none of its black, the last row has it.
    const std::string up = ReadBytes(folder / "ButtonU.bmp");
    const auto pixelAt = [&up](std::size_t fileRow, std::size_t column) { return up.substr(54 + fileRow * 96 + column * 3, 3); };
    EXPECT_EQ(pixelAt(0, 15), std::string(3, '\xff'));
    EXPECT_EQ(pixelAt(31, 15), std::string(3, '\0'));
}

TEST(TileWriterTest, KeepsEveryFileThatIsAlreadyThere)
{
    const Scratch scratch;
    const fs::path& folder = scratch.path();
    std::ofstream(folder / "Character.bmp") << "my own drawing";
    // A link to a file is a tile of its own.
    fs::create_symlink(folder / "Character.bmp", folder / "Blank.bmp");
    std::ostringstream report;
    ASSERT_TRUE(WriteMissingTiles(folder, report, report)) << report.str();
    EXPECT_EQ(ReadBytes(folder / "Character.bmp"), "my own drawing");
    EXPECT_NE(report.str().find("kept    " + (folder / "Character.bmp").native()), std::string::npos) << report.str();
    EXPECT_EQ(fs::read_symlink(folder / "Blank.bmp"), folder / "Character.bmp");
    EXPECT_NE(report.str().find("kept    " + (folder / "Blank.bmp").native()), std::string::npos) << report.str();
    EXPECT_EQ(ReadBytes(folder / "ButtonU.bmp"), Bytes(Tile::ButtonU));

    // A second run changes nothing and says so.
    std::ostringstream again;
    ASSERT_TRUE(WriteMissingTiles(folder, again, again));
    EXPECT_EQ(again.str().find("wrote"), std::string::npos) << again.str();
}

TEST(TileWriterTest, ProgramWritesIntoTheGamesTileFolderAndFailsClearly)
{
    const test::TileFolderFixture tiles;  // a home folder of its own, already holding the tiles
    const fs::path blank = QFile::encodeName(tiles.path(Tile::Blank)).toStdString();
    ASSERT_TRUE(fs::remove(blank));

    const Ran ran = RunTiles({});
    EXPECT_EQ(ran.exitCode, 0) << ran;
    EXPECT_NE(ran.out.find("wrote   " + blank.native()), std::string::npos) << ran;
    EXPECT_EQ(Occurrences(ran.out, "kept    "), 12u) << ran;
    EXPECT_EQ(ReadBytes(blank), Bytes(Tile::Blank));

    // A plain file where the folder should be.
    const Scratch scratch;
    std::ofstream(scratch.path() / "blocker") << "";
    const fs::path blocked = scratch.path() / "blocker" / "tiles";
    const Ran refused = RunTiles({.arguments = {blocked.native()}});
    EXPECT_EQ(refused.exitCode, 1) << refused;
    EXPECT_NE(refused.err.find(blocked.native()), std::string::npos) << refused;
}

// ---- The folder's name, kept as bytes -------------------------------------------------------

// A name that is not valid UTF-8 (Latin-1 "dé" and a lone continuation byte).
constexpr const char* kNotUtf8 = "d\xe9j\xa0";

// Sets or unsets HOME in this process for as long as the object lives, then restores the old
// state, including "not set at all". It is for code called directly; programs started through
// RunTiles get their HOME from the Launch.
class HomeVariable {
public:
    explicit HomeVariable(const std::optional<std::string>& value)
    {
        // Copied at once, because the setenv or unsetenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("HOME"))
            old_ = old;
        if (value)
            ::setenv("HOME", value->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    ~HomeVariable()
    {
        if (old_)
            ::setenv("HOME", old_->c_str(), 1);
        else
            ::unsetenv("HOME");
    }
    HomeVariable(const HomeVariable&) = delete;
    HomeVariable& operator=(const HomeVariable&) = delete;

private:
    std::optional<std::string> old_;
};

// Only the path is compared, so the home folder need not exist. The trailing slash belongs to the
// expected result.
TEST(TileWriterTest, KeepsTheHomeFoldersBytesAsTheyAre)
{
    const std::string home = std::string("/home/") + kNotUtf8;
    const HomeVariable variable(home);
    EXPECT_EQ(TileFolderPath().native(), home + "/My Documents/ruviroded/");
}

TEST(TileWriterTest, ProgramWritesIntoAHomeFolderWhoseNameIsNotUtf8)
{
    const Scratch scratch;
    const fs::path home = scratch.path() / kNotUtf8;
    ASSERT_TRUE(fs::create_directory(home));
    const Ran ran = RunTiles({.environment = {{"HOME", home.native()}}});
    ASSERT_EQ(ran.exitCode, 0) << ran;
    EXPECT_EQ(ExpectOnlyWholeTiles(home / "My Documents" / "ruviroded"), kTileCount);
    // Had the program converted the name to UTF-8 on the way, it would have made a second folder
    // beside this one, and the set would show both.
    EXPECT_EQ(Names(scratch.path()), std::set<std::string>{kNotUtf8}) << "a stray folder";
    EXPECT_NE(ran.out.find("wrote   " + (home / "My Documents/ruviroded/Blank.bmp").native()), std::string::npos) << ran;
}

TEST(TileWriterTest, ProgramWritesIntoAFolderArgumentThatIsNotUtf8)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / kNotUtf8;
    // The folder is not made beforehand, so the program has to create it under exactly these
    // bytes.
    const Ran ran = RunTiles({.arguments = {folder.native()}});
    ASSERT_EQ(ran.exitCode, 0) << ran;
    EXPECT_EQ(ExpectOnlyWholeTiles(folder), kTileCount);
    EXPECT_EQ(Names(scratch.path()), std::set<std::string>{kNotUtf8}) << "a stray folder";
}

// ---- The filesystem the tile folder is on ---------------------------------------------------

// An ordinary filesystem, and ones without no-replace moves whose hard links fail, each in the
// way of some FUSE or network filesystem: there each tile is written under its own name instead.
struct FilesystemCase {
    const char* name;
    std::optional<int> linkError;
};

// GoogleTest calls this to show the parameter in its messages; without it a failing case would be
// printed as raw bytes.
void PrintTo(const FilesystemCase& value, std::ostream* out) { *out << value.name; }

const FilesystemCase kFilesystemCases[] = {
    {"Ordinary", std::nullopt},
    {"WithoutLinks", EPERM},
    {"WithoutLinksAcrossDevices", EXDEV},
    {"WithoutLinksDenied", EACCES},
};

class TileWriterFilesystemTest : public ::testing::TestWithParam<FilesystemCase> {};

TEST_P(TileWriterFilesystemTest, ProgramWritesWhatIsMissingAndKeepsTheRest)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / "tiles";
    ASSERT_TRUE(fs::create_directory(folder));
    std::ofstream(folder / "Character.bmp") << "my own drawing";

    const Ran ran = RunTiles({.arguments = {folder.native()}, .linkError = GetParam().linkError});
    ASSERT_NE(ran.exitCode, kFilterFailed) << "can't install the seccomp filter";
    EXPECT_EQ(ran.exitCode, 0) << ran;
    EXPECT_EQ(ReadBytes(folder / "Character.bmp"), "my own drawing");
    EXPECT_NE(ran.out.find("kept    " + (folder / "Character.bmp").native()), std::string::npos) << ran;
    std::set<std::string> expected;
    for (const TileFacts& facts : kTiles) {
        expected.emplace(facts.fileName);
        if (facts.tile != Tile::Character) {
            EXPECT_EQ(ReadBytes(folder / std::string(facts.fileName)), Bytes(facts.tile)) << facts.fileName;
            EXPECT_NE(ran.out.find("wrote   " + (folder / std::string(facts.fileName)).native()), std::string::npos) << ran;
        }
    }
    EXPECT_EQ(Names(folder), expected) << ran;
}

TEST_P(TileWriterFilesystemTest, TwoRunsAtOnceBothEndWithEveryTileWhole)
{
    const Scratch scratch;
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path folder = scratch.path() / std::to_string(trial);
        TilesRun first({.arguments = {folder.native()}, .linkError = GetParam().linkError});
        TilesRun second({.arguments = {folder.native()}, .linkError = GetParam().linkError});
        const Ran one = first.finish();
        const Ran other = second.finish();
        EXPECT_EQ(one.exitCode, 0) << one;
        EXPECT_EQ(other.exitCode, 0) << other;
        EXPECT_EQ(ExpectOnlyWholeTiles(folder), kTileCount);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(On, TileWriterFilesystemTest, ::testing::ValuesIn(kFilesystemCases), test::CaseName());

// ---- A mount namespace of the test's own ----------------------------------------------------

class PrivateMountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: it mounts a small disk or a user database of its own";
        // Only this thread, which starts the programs, moves into the new namespace.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "can't make a mount namespace of its own: " << std::strerror(errno);
    }
    // GoogleTest runs this after a skipped SetUp too, when the list is empty. Unmounting goes
    // backwards, latest mount first, and MNT_DETACH takes a mount away even if something still
    // uses it. The scratch folder is removed only later, with the fixture.
    void TearDown() override
    {
        for (auto mount = mounted_.rbegin(); mount != mounted_.rend(); ++mount)
            ::umount2(mount->c_str(), MNT_DETACH);
    }

    const Scratch scratch;  // removed after the unmounting

    void mountDisk(const fs::path& at, const char* size)
    {
        const std::string options = std::string("size=") + size;
        ASSERT_EQ(::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()), 0) << std::strerror(errno);
        // Recorded only once the mount has succeeded, so TearDown doesn't unmount what was never
        // mounted.
        mounted_.push_back(at);
    }
    // Remounting changes the limit and keeps the files, which lets a second run continue on the
    // same disk. The mount is already on the list, so it isn't added again.
    void resizeDisk(const fs::path& at, const char* size)
    {
        const std::string options = std::string("size=") + size;
        ASSERT_EQ(::mount("tmpfs", at.c_str(), "tmpfs", MS_REMOUNT, options.c_str()), 0) << std::strerror(errno);
    }
    // The user database as it is, except that the user's home folder is `home`.
    void replaceUserDatabase(uid_t user, const fs::path& home)
    {
        std::istringstream lines(ReadBytes("/etc/passwd"));
        std::string passwd;
        for (std::string line; std::getline(lines, line);) {
            // Starts with one empty field, and each colon opens another, so empty fields keep
            // their place: "a::3" gives three, the second empty.
            std::vector<std::string> fields(1);
            for (const char c : line) {
                if (c == ':')
                    fields.emplace_back();
                else
                    fields.back() += c;
            }
            // In a passwd line, counted from 0, field 2 is the user's number and field 5 the home
            // folder. Shorter lines are passed on as they are, since they have no field 5 to
            // replace.
            if (fields.size() >= 6 && fields[2] == std::to_string(user)) {
                fields[5] = home.native();
                line.clear();
                for (std::size_t i = 0; i < fields.size(); ++i)
                    line += (i ? ":" : "") + fields[i];
            }
            passwd += line + '\n';
        }
        const fs::path replacement = scratch.path() / "passwd";
        std::ofstream(replacement) << passwd;
        // The bind mount covers /etc/passwd only for this thread's mount namespace and the
        // programs it starts; the system's own file is not changed.
        ASSERT_EQ(::mount(replacement.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        mounted_.emplace_back("/etc/passwd");
    }

private:
    std::vector<fs::path> mounted_;
};

class TileWriterFullDiskTest : public PrivateMountTest, public ::testing::WithParamInterface<FilesystemCase> {};

TEST_P(TileWriterFullDiskTest, LeavesNoFileBehindAndTheNextRunWritesTheRest)
{
    const fs::path disk = scratch.path() / "disk";
    ASSERT_TRUE(fs::create_directory(disk));
    mountDisk(disk, "16k");  // room for four tiles
    const fs::path folder = disk / "tiles";

    const Ran full = RunTiles({.arguments = {folder.native()}, .linkError = GetParam().linkError});
    ASSERT_NE(full.exitCode, kFilterFailed) << "can't install the seccomp filter";
    EXPECT_NE(full.exitCode, 0) << full;
    EXPECT_NE(full.err.find("No space left on device"), std::string::npos) << full;
    const std::size_t written = ExpectOnlyWholeTiles(folder);
    EXPECT_LT(written, kTileCount) << "the disk never filled";

    resizeDisk(disk, "1m");
    const Ran again = RunTiles({.arguments = {folder.native()}, .linkError = GetParam().linkError});
    EXPECT_EQ(again.exitCode, 0) << again;
    EXPECT_EQ(ExpectOnlyWholeTiles(folder), kTileCount) << again;
    EXPECT_EQ(Occurrences(again.out, "wrote   "), kTileCount - written) << again;
}

INSTANTIATE_TEST_SUITE_P(On, TileWriterFullDiskTest, ::testing::ValuesIn(kFilesystemCases), test::CaseName());

// Where HOME is unset or empty, the home folder in the user database.
struct MissingHomeCase {
    const char* name;
    std::optional<std::string> home;
};

void PrintTo(const MissingHomeCase& value, std::ostream* out) { *out << value.name; }

const MissingHomeCase kMissingHomeCases[] = {
    {"Unset", std::nullopt},
    {"Empty", ""},
};

class TileWriterMissingHomeTest : public PrivateMountTest, public ::testing::WithParamInterface<MissingHomeCase> {};

TEST_P(TileWriterMissingHomeTest, ProgramWritesIntoTheHomeFolderOfTheUserDatabase)
{
    const fs::path home = scratch.path() / "home";
    ASSERT_TRUE(fs::create_directory(home));
    replaceUserDatabase(::getuid(), home);
    // Checked before the run too, so that a folder found there afterwards can only be new. An
    // empty HOME joined to the rest of the path would lead exactly there.
    ASSERT_FALSE(fs::exists("/My Documents")) << "a tile folder in the root already";

    const Ran ran = RunTiles({.environment = {{"HOME", GetParam().home}}});
    EXPECT_EQ(ran.exitCode, 0) << ran;
    EXPECT_EQ(ExpectOnlyWholeTiles(home / "My Documents" / "ruviroded"), kTileCount) << ran;
    EXPECT_FALSE(fs::exists("/My Documents")) << "a tile folder in the root";
}

TEST_P(TileWriterMissingHomeTest, ProgramWithoutAnyHomeFolderRefusesAndWritesNothing)
{
    // A user the user database doesn't know.
    uid_t stranger = 54321;
    // Goes up from an arbitrary number until the database has no entry, so the test doesn't depend
    // on which users the machine has.
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    // mkdtemp closed the folder to everyone but root. Opened up, it lets the stranger enter it and
    // would let a stray file be written, so finding it empty shows that the program refused and
    // was not merely denied.
    fs::permissions(scratch.path(), fs::perms::all);  // writable for the stranger

    // The scratch folder is the working folder, so a tile folder made under a relative path would
    // show up in the check of its names.
    const Ran ran = RunTiles({.environment = {{"HOME", GetParam().home}}, .user = stranger,
                              .workingFolder = scratch.path().native()});
    EXPECT_EQ(ran.exitCode, 1) << ran;
    EXPECT_NE(ran.err.find("HOME is not set and the user database has no home folder for user "
                           + std::to_string(stranger)),
              std::string::npos)
        << ran;
    EXPECT_TRUE(Names(scratch.path()).empty());
    EXPECT_FALSE(fs::exists("/My Documents")) << "a tile folder in the root";
}

INSTANTIATE_TEST_SUITE_P(Home, TileWriterMissingHomeTest, ::testing::ValuesIn(kMissingHomeCases),
                         test::CaseName());

TEST(TileWriterTest, WithoutAnyHomeFolderTheFirstRepaintStopsSayingSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: it becomes a user that the user database doesn't know";
    uid_t stranger = 54321;
    while (::getpwuid(stranger) != nullptr)
        ++stranger;
    // Built before the death test, while the process is still root and has its HOME; only the move
    // itself runs as the stranger.
    GameState game;
    Form1 window(game);
    // The block runs in a child process, so neither the change of user nor the unset HOME reaches
    // other tests. Its exit codes tell the outcomes apart: 3 if it can't become the stranger, 4 if
    // the move stopped with the error, 0 if it went through. _Exit leaves without running
    // destructors or exit handlers.
    EXPECT_EXIT(
        {
            const HomeVariable unset(std::nullopt);
            if (::setgid(stranger) != 0 || ::setuid(stranger) != 0)
                std::_Exit(3);
            try {
                MoveLeft(game, window);
            } catch (const RunTimeError& error) {
                std::cerr << "stopped: " << error.what() << std::endl;
                std::_Exit(4);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(4),
        "stopped: no tile folder: HOME is not set and the user database has no home folder for user");
}

// ---- Whole tiles, whatever happens meanwhile ------------------------------------------------

// A report that can't be written: plimo-tiles writes every tile all the same, says so and fails,
// and never dies by SIGPIPE. With long names the report fills its buffer after three tiles.
struct UnwritableReportCase {
    const char* name;
    std::string standardOutput;
    bool readerGone;
    int longNames;  // folders of 250 bytes the tile folder lies in
};

void PrintTo(const UnwritableReportCase& value, std::ostream* out) { *out << value.name; }

const UnwritableReportCase kUnwritableReportCases[] = {
    {"FullDevice", "/dev/full", false, 0},
    {"PipeWithoutReader", "", true, 0},
    {"PipeWithoutReaderAndLongNames", "", true, 4},
};

class TileWriterUnwritableReportTest : public ::testing::TestWithParam<UnwritableReportCase> {};

TEST_P(TileWriterUnwritableReportTest, ProgramWritesEveryTileAndFails)
{
    const Scratch scratch;
    fs::path folder = scratch.path();
    for (int level = 0; level < GetParam().longNames; ++level)
        folder /= std::string(250, static_cast<char>('a' + level));
    folder /= "tiles";
    const Ran ran = RunTiles({.arguments = {folder.native()}, .standardOutput = GetParam().standardOutput,
                              .outputReaderGone = GetParam().readerGone});
    EXPECT_EQ(ran.exitCode, 1) << ran;
    EXPECT_NE(ran.err.find("can't write the report to standard output"), std::string::npos) << ran;
    EXPECT_EQ(ExpectOnlyWholeTiles(folder), kTileCount) << ran;
}

INSTANTIATE_TEST_SUITE_P(Report, TileWriterUnwritableReportTest, ::testing::ValuesIn(kUnwritableReportCases),
                         test::CaseName());

// Where tiles are written under their own names, a write that fails removes the file it made,
// and only that: a player may have saved a tile of their own under the name meanwhile.
TEST(TileWriterTest, AFailedWriteInPlaceLeavesTheTileAPlayerSavedMeanwhile)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / "tiles";
    std::ostringstream said;
    ASSERT_TRUE(WriteMissingTiles(folder, said, said)) << said.str();
    const fs::path blank = folder / "Blank.bmp";
    ASSERT_TRUE(fs::remove(blank));

    TilesRun run({.arguments = {folder.native()}, .linkError = EPERM, .fsyncsToTheTest = true});
    bool saved = false;
    run.answerFsyncs([&](const fs::path& file) {
        if (file.filename() != "Blank.bmp")
            return 0;
        // While plimo-tiles waits for the disk, the player saves a drawing as editors do, by a
        // move over the name; then the disk fails the write.
        std::ofstream(folder / "Blank.bmp.saving") << "my own drawing";
        fs::rename(folder / "Blank.bmp.saving", blank);
        saved = true;
        return EIO;
    });
    const Ran ran = run.finish();
    ASSERT_NE(ran.exitCode, kFilterFailed) << "can't install the seccomp filter";
    ASSERT_TRUE(saved) << "Blank.bmp was never flushed under its own name; " << ran;
    EXPECT_EQ(ran.exitCode, 1) << ran;
    EXPECT_NE(ran.err.find("Can't write " + blank.native() + ": Input/output error"), std::string::npos) << ran;
    EXPECT_EQ(ReadBytes(blank), "my own drawing") << ran;
}

// ---- Temporary files left by a run that was killed -----------------------------------------

enum class Leftover { File, HeldFile, LockedFile, LargeFile, OthersFile, Directory, Link, NamedPipe, Device };

// A file in the tile folder with a name like the writer's temporary names, and whether a run
// must remove it: only a file of its own naming and making (a regular file of the user's, no
// larger than a tile) that no running process holds a lock of. Nothing else is even opened.
struct LeftoverCase {
    const char* name;
    const char* fileName;
    Leftover kind;
    bool removed;
};

void PrintTo(const LeftoverCase& value, std::ostream* out) { *out << value.name; }

const LeftoverCase kLeftoverCases[] = {
    {"KilledWritersFile", ".Blank.bmp.plimo-tiles-3141592653", Leftover::File, true},
    {"NumberZero", ".ShiftingBlockR.bmp.plimo-tiles-0", Leftover::File, true},
    {"HeldByARunningWriter", ".Character.bmp.plimo-tiles-42", Leftover::HeldFile, false},
    {"HeldWithAPosixLock", ".Character.bmp.plimo-tiles-43", Leftover::LockedFile, false},
    {"LargerThanATile", ".Blank.bmp.plimo-tiles-44", Leftover::LargeFile, false},
    {"AnotherUsersFile", ".Blank.bmp.plimo-tiles-45", Leftover::OthersFile, false},
    {"NotHidden", "Blank.bmp.plimo-tiles-42", Leftover::File, false},
    {"NoNumber", ".Blank.bmp.plimo-tiles-", Leftover::File, false},
    {"NotANumber", ".Blank.bmp.plimo-tiles-42x", Leftover::File, false},
    {"NumberTooLong", ".Blank.bmp.plimo-tiles-12345678901", Leftover::File, false},
    {"NoTilesName", ".Blank.png.plimo-tiles-42", Leftover::File, false},
    {"OtherCase", ".blank.bmp.plimo-tiles-42", Leftover::File, false},
    {"OtherProgram", ".Blank.bmp.plimo-tile-42", Leftover::File, false},
    {"Directory", ".Blank.bmp.plimo-tiles-42", Leftover::Directory, false},
    {"LinkToAFile", ".Blank.bmp.plimo-tiles-42", Leftover::Link, false},
    {"NamedPipe", ".Blank.bmp.plimo-tiles-42", Leftover::NamedPipe, false},
    {"Device", ".Blank.bmp.plimo-tiles-3", Leftover::Device, false},
};

// The names in the folder that were opened since the watch began.
class OpenedNames {
public:
    explicit OpenedNames(const fs::path& folder)
        : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        EXPECT_GE(::inotify_add_watch(watch_, folder.c_str(), IN_OPEN), 0) << std::strerror(errno);
    }
    ~OpenedNames() { ::close(watch_); }
    OpenedNames(const OpenedNames&) = delete;
    OpenedNames& operator=(const OpenedNames&) = delete;

    std::set<std::string> names() const
    {
        std::set<std::string> opened;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = ::read(watch_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0)
                    opened.emplace(event->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opened;
    }

private:
    int watch_;
};

class TileWriterLeftoverTest : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(TileWriterLeftoverTest, ProgramRemovesOnlyWhatAKilledRunLeft)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / "tiles";
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path leftover = folder / GetParam().fileName;
    int held = -1;
    switch (GetParam().kind) {
    case Leftover::File: std::ofstream(leftover) << "half a tile"; break;
    case Leftover::HeldFile:
        // As a running writer holds its temporary file.
        std::ofstream(leftover) << "half a tile";
        held = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0) << std::strerror(errno);
        break;
    case Leftover::LockedFile: {
        // As a program that locks its files with POSIX locks holds one.
        std::ofstream(leftover) << "half a tile";
        held = ::open(leftover.c_str(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(::fcntl(held, F_SETLK, &lock), 0) << std::strerror(errno);
        break;
    }
    case Leftover::LargeFile: std::ofstream(leftover) << std::string(Bytes(Tile::Blank).size() + 1, 'x'); break;
    case Leftover::OthersFile:
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: it makes a file of another user's";
        std::ofstream(leftover) << "half a tile";
        ASSERT_EQ(::chown(leftover.c_str(), 54321, 54321), 0) << std::strerror(errno);
        break;
    case Leftover::Directory: ASSERT_TRUE(fs::create_directory(leftover)); break;
    case Leftover::Link:
        std::ofstream(scratch.path() / "mine") << "a file of mine";
        fs::create_symlink(scratch.path() / "mine", leftover);
        break;
    case Leftover::NamedPipe: ASSERT_EQ(::mkfifo(leftover.c_str(), 0666), 0) << std::strerror(errno); break;
    case Leftover::Device:
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: it makes a device node";
        ASSERT_EQ(::mknod(leftover.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0) << std::strerror(errno);  // the null device
        break;
    }

    const OpenedNames opened(folder);
    const Ran ran = RunTiles({.arguments = {folder.native()}});
    if (held >= 0)
        ::close(held);
    EXPECT_EQ(ran.exitCode, 0) << ran;
    std::set<std::string> expected;
    for (const TileFacts& facts : kTiles) {
        expected.emplace(facts.fileName);
        EXPECT_EQ(ReadBytes(folder / std::string(facts.fileName)), Bytes(facts.tile)) << facts.fileName;
    }
    if (!GetParam().removed)
        expected.emplace(GetParam().fileName);
    EXPECT_EQ(Names(folder), expected) << ran;
    const std::string said = "removed " + leftover.native() + " (left by a run that was stopped)\n";
    EXPECT_EQ(ran.out.find(said) != std::string::npos, GetParam().removed) << ran;
    if (GetParam().kind == Leftover::Link) {
        EXPECT_EQ(ReadBytes(scratch.path() / "mine"), "a file of mine");
    }
    // Only a leftover of the writer's making is opened, to see whether a process holds it.
    const bool mayBeOpened = GetParam().removed || GetParam().kind == Leftover::HeldFile || GetParam().kind == Leftover::LockedFile;
    if (!mayBeOpened) {
        EXPECT_EQ(opened.names().count(GetParam().fileName), 0u) << "opened";
    }
}

INSTANTIATE_TEST_SUITE_P(Name, TileWriterLeftoverTest, ::testing::ValuesIn(kLeftoverCases), test::CaseName());

// ---- A tile's name that holds no file ------------------------------------------------------

// Something other than a file under a tile's name: never replaced, and named as what it is.
struct NotATileCase {
    const char* name;
    std::function<void(const fs::path& at)> make;
    // Must match the program's wording exactly, since the test puts it into the middle of the
    // expected error line.
    std::string said;  // what it is, as plimo-tiles says it
};

void PrintTo(const NotATileCase& value, std::ostream* out) { *out << value.name; }

const NotATileCase kNotATileCases[] = {
    {"Directory", [](const fs::path& at) { fs::create_directory(at); }, "a directory"},
    {"DanglingLink", [](const fs::path& at) { fs::create_symlink("Gone.bmp", at); }, "a symbolic link to nothing"},
    {"NamedPipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0666); }, "a named pipe"},
    {"LinkToADirectory",
     [](const fs::path& at) {
         fs::create_directory(at.parent_path() / "drawings");
         // A relative target is resolved from the link's own folder, so this points to the
         // "drawings" made beside it.
         fs::create_symlink("drawings", at);
     },
     "a symbolic link to a directory"},
    {"LinkToItself", [](const fs::path& at) { fs::create_symlink(at.filename(), at); },
     "a symbolic link that can't be followed: Too many levels of symbolic links"},
    {"Socket",
     [](const fs::path& at) {
         // Binding is what creates the socket's entry in the folder, and the entry stays after the
         // descriptor is closed.
         const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The address starts zeroed and one byte is held back, so the path always ends in a null
         // character.
         std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
         ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         ::close(listener);
     },
     "a socket"},
};

class TileWriterNotATileTest : public ::testing::TestWithParam<NotATileCase> {};

TEST_P(TileWriterNotATileTest, ProgramLeavesItNamesItAndFails)
{
    const Scratch scratch;
    const fs::path folder = scratch.path() / "tiles";
    ASSERT_TRUE(fs::create_directory(folder));
    const fs::path blank = folder / "Blank.bmp";
    GetParam().make(blank);
    // symlink_status looks at the link itself; following it would report a dangling link as
    // missing. The makers don't report errors, so the assertion below is what notices that nothing
    // was made.
    const fs::file_type made = fs::symlink_status(blank).type();
    ASSERT_NE(made, fs::file_type::not_found);

    const Ran ran = RunTiles({.arguments = {folder.native()}});
    EXPECT_EQ(ran.exitCode, 1) << ran;
    EXPECT_NE(ran.err.find(blank.native() + " is " + GetParam().said + ", not a tile; it is left as it is\n"),
              std::string::npos)
        << ran;
    EXPECT_NE(ran.err.find("plimo-tiles: not every tile is there"), std::string::npos) << ran;
    // The obstacle belongs to the error output only; the report must not list it as written or
    // kept.
    EXPECT_EQ(ran.out.find(blank.native()), std::string::npos) << ran;
    EXPECT_EQ(fs::symlink_status(blank).type(), made);
    for (const TileFacts& facts : kTiles) {
        // One blocked name must not keep the other tiles from being written. Blank is left out
        // because it holds no tile, and opening the named pipe to read it would wait for a writer.
        if (facts.tile != Tile::Blank) {
            EXPECT_EQ(ReadBytes(folder / std::string(facts.fileName)), Bytes(facts.tile)) << facts.fileName;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Name, TileWriterNotATileTest, ::testing::ValuesIn(kNotATileCases), test::CaseName());

// Some launchers start a program with standard streams closed; a file the program opens would
// take such a stream's descriptor and receive what is written to it.
struct ClosedStreamsCase {
    const char* name;
    std::vector<int> closed;
};

void PrintTo(const ClosedStreamsCase& value, std::ostream* out) { *out << value.name; }

const ClosedStreamsCase kClosedStreamsCases[] = {
    {"Input", {STDIN_FILENO}},
    {"Output", {STDOUT_FILENO}},
    {"Error", {STDERR_FILENO}},
    {"All", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
};

class TileWriterClosedStreamsTest : public ::testing::TestWithParam<ClosedStreamsCase> {};

TEST_P(TileWriterClosedStreamsTest, ProgramWritesEveryTileWholeAndEndsWell)
{
    const Scratch scratch;
    const Ran ran = RunTiles({.arguments = {(scratch.path() / "tiles").native()}, .closedStreams = GetParam().closed});
    // A closed standard output is no error, unlike one that refuses the report, which gives exit
    // code 1. The captured text of a closed stream is empty.
    EXPECT_EQ(ran.exitCode, 0) << ran;
    // A tile file that had taken a closed stream's number would have the report mixed into its
    // bytes, and so would not count as whole.
    EXPECT_EQ(ExpectOnlyWholeTiles(scratch.path() / "tiles"), kTileCount) << ran;
    EXPECT_EQ(Names(scratch.path()), std::set<std::string>{"tiles"}) << ran;
}

INSTANTIATE_TEST_SUITE_P(Closed, TileWriterClosedStreamsTest, ::testing::ValuesIn(kClosedStreamsCases), test::CaseName());

TEST(TileWriterTest, QuietSaysNothingOnSuccessAndStillNamesProblems)
{
    const Scratch scratch;
    // The full device is the proof of silence: without --quiet the same run ends with exit code 1,
    // so 0 here means that no report was attempted.
    const Ran ran = RunTiles({.arguments = {"--quiet", (scratch.path() / "tiles").native()}, .standardOutput = "/dev/full"});
    EXPECT_EQ(ran.exitCode, 0) << ran;
    EXPECT_EQ(ran.err, "") << ran;
    EXPECT_EQ(ExpectOnlyWholeTiles(scratch.path() / "tiles"), kTileCount);

    // All tiles are there by now, so this run covers the silence about kept ones, this time with
    // the output captured.
    const Ran kept = RunTiles({.arguments = {"--quiet", (scratch.path() / "tiles").native()}});
    EXPECT_EQ(kept.exitCode, 0) << kept;
    EXPECT_EQ(kept.out + kept.err, "") << kept;

    // A path can't lead through a regular file, so the folder below it can't be made, even by
    // root.
    std::ofstream(scratch.path() / "blocker") << "a file where the folder should be";
    const Ran blocked = RunTiles({.arguments = {"--quiet", (scratch.path() / "blocker" / "tiles").native()}});
    EXPECT_EQ(blocked.exitCode, 1) << blocked;
    EXPECT_EQ(blocked.out, "") << blocked;
    EXPECT_NE(blocked.err.find((scratch.path() / "blocker" / "tiles").native()), std::string::npos) << blocked;

    const Ran help = RunTiles({.arguments = {"--help"}});
    EXPECT_EQ(help.exitCode, 0) << help;
    EXPECT_NE(help.out.find("usage: plimo-tiles [--quiet] [FOLDER]"), std::string::npos) << help;
    // Qt's own options are no options of the program's either.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--loud"}, {"-platform", "offscreen"}, {"-qmljsdebugger=port:3768"}}) {
        const Ran wrong = RunTiles({.arguments = arguments});
        // Wrong usage has a code of its own, 2, apart from the 1 of a run that started its work
        // and failed.
        EXPECT_EQ(wrong.exitCode, 2) << arguments.front() << ": " << wrong;
        EXPECT_NE(wrong.err.find("usage: plimo-tiles [--quiet] [FOLDER]"), std::string::npos) << wrong;
    }
}

}  // namespace
}  // namespace plimo
