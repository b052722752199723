// Each tile is written under a temporary name in its own folder, flushed to the disk, and only
// then given its name, by a move that refuses to replace a file that is there (a dangling link
// included). The name therefore always holds a whole file or nothing, and two writers at the same
// time can't spoil each other's files: the second one finds the name taken and keeps the file.
// A write that fails removes its temporary file; a writer holds a lock on its temporary file, so
// that a later run can tell the leftovers of a writer that was killed and remove them. On a
// filesystem that offers neither no-replace moves nor hard links, a tile is written under its own
// name, created only if it is free, and removed again if the write fails (unless a file saved
// meanwhile has taken the name).
#include "TileWriter.h"

#include "pictures/Drawings.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

#ifdef Q_OS_WIN
#include <QDir>
#include <QString>

#include <windows.h>
#else
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plimo {
namespace {

enum class Outcome { Wrote, Kept, NotATile, Failed };

struct WriteResult {
    Outcome outcome;
    std::string reason;  // why it failed, or what the name holds instead of a tile
};

constexpr std::string_view kTemporaryMark = ".plimo-tiles-";

// A name no other file in the folder has, hidden, and recognisable as left by this program:
// ".NAME.plimo-tiles-NUMBER".
std::string TemporaryName(std::string_view name)
{
    std::string temporary(1, '.');
    temporary.append(name).append(kTemporaryMark).append(std::to_string(QRandomGenerator::global()->generate()));
    return temporary;
}

#ifdef Q_OS_WIN

std::string ErrorText(DWORD error) { return std::system_category().message(static_cast<int>(error)); }

class OpenFolder {
public:
    explicit OpenFolder(std::filesystem::path path)
        : path_(std::move(path))
    {
    }

    std::optional<std::string> openProblem() const { return std::nullopt; }

    // A writer holds its temporary file open, unshared, only until it moves it: no lock tells a
    // killed writer's file from one about to be moved, so none is removed.
    std::vector<std::string> removeLeftovers(std::size_t /*mostBytes*/) const { return {}; }

    WriteResult writeNew(std::string_view name, const QByteArray& bytes) const
    {
        const std::filesystem::path target = path_ / std::string(name);  // the names are ASCII
        if (const DWORD attributes = ::GetFileAttributesW(target.c_str()); attributes != INVALID_FILE_ATTRIBUTES) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                return {Outcome::NotATile, "a directory"};
            return {Outcome::Kept, {}};
        }
        if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            return {Outcome::Failed, ErrorText(error)};

        std::filesystem::path temporary;
        HANDLE file = INVALID_HANDLE_VALUE;
        for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
            const std::string temporaryName = TemporaryName(name);
            temporary = path_ / temporaryName;
            file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
                return {Outcome::Failed, ErrorText(::GetLastError())};
        }
        if (file == INVALID_HANDLE_VALUE)
            return {Outcome::Failed, "no free temporary name"};
        DWORD written = 0;
        const bool complete = ::WriteFile(file, bytes.constData(), static_cast<DWORD>(bytes.size()), &written, nullptr)
                              && written == static_cast<DWORD>(bytes.size()) && ::FlushFileBuffers(file);
        const DWORD writeError = ::GetLastError();
        const bool closed = ::CloseHandle(file);
        if (!complete || !closed) {
            const DWORD error = !complete ? writeError : ::GetLastError();
            ::DeleteFileW(temporary.c_str());
            return {Outcome::Failed, ErrorText(error)};
        }
        // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
        if (::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return {Outcome::Wrote, {}};
        const DWORD error = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            return {Outcome::Kept, {}};
        return {Outcome::Failed, ErrorText(error)};
    }

    // MOVEFILE_WRITE_THROUGH has already flushed each move.
    std::optional<std::string> flush() const { return std::nullopt; }

private:
    std::filesystem::path path_;
};

#else

std::string ErrorText(int error) { return std::generic_category().message(error); }

// Whether a name is one TemporaryName gives, for one of the tiles.
bool IsTemporaryName(std::string_view name)
{
    for (const TileFacts& facts : kTiles) {
        std::string prefix(1, '.');
        prefix.append(facts.fileName).append(kTemporaryMark);
        if (!name.starts_with(prefix))
            continue;
        const std::string_view number = name.substr(prefix.size());
        return !number.empty() && number.size() <= 10
               && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

// What a name that holds no file holds instead, in plain words.
std::string KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "something other than a file";
}

// Writes every byte to the file, flushes it to the disk and closes it: 0, or the first error.
int WriteAndClose(int file, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    int error = 0;
    while (left > 0 && error == 0) {
        const ssize_t done = ::write(file, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            error = done < 0 ? errno : EIO;
            break;
        }
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    if (error == 0 && ::fsync(file) != 0)
        error = errno;
    if (::close(file) != 0 && error == 0)
        error = errno;
    return error;
}

// The folder is opened once and every file is named relative to it, so that all 13 land in the
// same folder even if its path changes meanwhile.
class OpenFolder {
public:
    explicit OpenFolder(const std::filesystem::path& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
        , openError_(errno)
    {
    }
    ~OpenFolder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    std::optional<std::string> openProblem() const
    {
        return fd_ < 0 ? std::optional(ErrorText(openError_)) : std::nullopt;
    }

    // Removes the temporary files that no running writer holds: those of a writer that was
    // killed, none larger than mostBytes. Returns their names.
    std::vector<std::string> removeLeftovers(std::size_t mostBytes) const
    {
        std::vector<std::string> leftovers;
        const int listed = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* folder = listed >= 0 ? ::fdopendir(listed) : nullptr;
        if (folder == nullptr) {
            if (listed >= 0)
                ::close(listed);
            return leftovers;
        }
        while (const dirent* entry = ::readdir(folder)) {
            if (IsTemporaryName(entry->d_name))
                leftovers.emplace_back(entry->d_name);
        }
        ::closedir(folder);
        std::erase_if(leftovers, [this, mostBytes](const std::string& name) { return !removeUnheld(name, mostBytes); });
        return leftovers;
    }

    WriteResult writeNew(std::string_view fileName, const QByteArray& bytes)
    {
        const std::string name(fileName);
        if (const std::optional<WriteResult> there = whatIsThere(name))
            return *there;
        if (inPlace_)
            return writeInPlace(name, bytes);

        std::string temporary;
        int file = -1;
        for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
            temporary = TemporaryName(name);
            file = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (file < 0 && errno != EEXIST)
                return {Outcome::Failed, ErrorText(errno)};
            if (file >= 0 && !holdAsOwn(file)) {
                ::close(file);
                file = -1;
            }
        }
        if (file < 0)
            return {Outcome::Failed, "no free temporary name"};
        // The lock goes with the file's last descriptor: the file is closed only once it has its
        // name or is removed.
        const auto discard = [&](int error) {
            ::unlinkat(fd_, temporary.c_str(), 0);
            ::close(file);
            return WriteResult{Outcome::Failed, ErrorText(error)};
        };
        const int held = ::dup(file);
        if (held < 0)
            return discard(errno);
        if (const int error = WriteAndClose(held, bytes); error != 0)
            return discard(error);

#ifdef RENAME_NOREPLACE
        if (::renameat2(fd_, temporary.c_str(), fd_, name.c_str(), RENAME_NOREPLACE) == 0) {
            ::close(file);
            return {Outcome::Wrote, {}};
        }
        if (errno == EEXIST) {
            discard(EEXIST);
            return {Outcome::Kept, {}};  // another writer was quicker
        }
#endif
        // Without no-replace moves (in the system or the filesystem): a hard link is refused
        // when the name is taken.
        if (::linkat(fd_, temporary.c_str(), fd_, name.c_str(), 0) == 0) {
            ::unlinkat(fd_, temporary.c_str(), 0);
            ::close(file);
            return {Outcome::Wrote, {}};
        }
        const int error = errno;
        discard(error);
        if (error == EEXIST)
            return {Outcome::Kept, {}};  // another writer was quicker
        // The filesystem gives a whole file its free name neither way, whatever it answers
        // (FUSE and network mounts say EINVAL, EPERM, EOPNOTSUPP, EXDEV, EACCES, ...): this tile
        // and the rest are written under their own names. Where that fails too (a full disk),
        // the write says why.
        inPlace_ = true;
        return writeNew(fileName, bytes);
    }

    // The new names themselves reach the disk with the folder's own flush.
    std::optional<std::string> flush() const
    {
        if (::fsync(fd_) != 0 && errno != EINVAL)
            return ErrorText(errno);
        return std::nullopt;
    }

private:
    // What the name holds when it is taken: a file (or a link to one), which is kept, or
    // something that is not a tile. Nothing is opened, so that a named pipe can't block.
    std::optional<WriteResult> whatIsThere(const std::string& name) const
    {
        struct stat status {};
        if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                return std::nullopt;
            return WriteResult{Outcome::Failed, ErrorText(errno)};
        }
        if (S_ISREG(status.st_mode))
            return WriteResult{Outcome::Kept, {}};
        if (!S_ISLNK(status.st_mode))
            return WriteResult{Outcome::NotATile, KindOf(status.st_mode)};
        if (::fstatat(fd_, name.c_str(), &status, 0) != 0) {
            if (errno == ENOENT)
                return WriteResult{Outcome::NotATile, "a symbolic link to nothing"};
            return WriteResult{Outcome::NotATile, "a symbolic link that can't be followed: " + ErrorText(errno)};
        }
        if (S_ISREG(status.st_mode))
            return WriteResult{Outcome::Kept, {}};
        return WriteResult{Outcome::NotATile, "a symbolic link to " + KindOf(status.st_mode)};
    }

    // Takes the lock on a new temporary file. False if a cleanup removed the file before the
    // lock was taken (it removes only what it holds the lock of). A filesystem without locks
    // gives a cleanup none either, and the file is written without.
    bool holdAsOwn(int file) const
    {
        while (::flock(file, LOCK_EX) != 0) {
            if (errno != EINTR)
                return true;
        }
        struct stat status {};
        return ::fstat(file, &status) != 0 || status.st_nlink > 0;
    }

    // Removes the temporary file if it is one of a writer's making (a regular file of the user's,
    // no larger than a tile's file) and no running process holds a lock of it, a flock (as a
    // writer holds its own) or a POSIX lock; true if it did. The name is looked at before it is
    // opened, so that nothing else is opened (opening a device or a named pipe can have
    // effects), and what is opened must be what was looked at.
    bool removeUnheld(const std::string& name, std::size_t mostBytes) const
    {
        struct stat named {};
        if (::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode)
            || named.st_uid != ::geteuid() || static_cast<std::uintmax_t>(named.st_size) > mostBytes)
            return false;
        const int file = ::openat(fd_, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0)
            return false;
        struct stat held {};
        struct flock posixLock {};
        posixLock.l_type = F_WRLCK;  // stands against any lock of another process's
        posixLock.l_whence = SEEK_SET;
        const bool removed = ::fstat(file, &held) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino
                             && ::flock(file, LOCK_EX | LOCK_NB) == 0 && ::fcntl(file, F_GETLK, &posixLock) == 0
                             && posixLock.l_type == F_UNLCK
                             && ::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                             && named.st_dev == held.st_dev && named.st_ino == held.st_ino
                             && ::unlinkat(fd_, name.c_str(), 0) == 0;
        ::close(file);
        return removed;
    }

    // The tile under its own name, created only if the name is free. If the write fails the file
    // is removed, but only while the name still holds it: a player may have saved a tile of
    // their own over the name meanwhile.
    WriteResult writeInPlace(const std::string& name, const QByteArray& bytes) const
    {
        const int file = ::openat(fd_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (file < 0 && errno == EEXIST)
            return {Outcome::Kept, {}};  // another writer was quicker
        if (file < 0)
            return {Outcome::Failed, ErrorText(errno)};
        struct stat made {};
        const bool known = ::fstat(file, &made) == 0;
        if (const int error = WriteAndClose(file, bytes); error != 0) {
            struct stat named {};
            if (known && ::fstatat(fd_, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0
                && named.st_dev == made.st_dev && named.st_ino == made.st_ino)
                ::unlinkat(fd_, name.c_str(), 0);
            return {Outcome::Failed, ErrorText(error)};
        }
        return {Outcome::Wrote, {}};
    }

    int fd_;
    int openError_;
    bool inPlace_ = false;  // the filesystem has neither no-replace moves nor hard links
};

#endif

}  // namespace

QByteArray TileFileBytes(Tile tile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!TileDrawing(tile).save(&buffer, "BMP"))
        throw std::logic_error("TileFileBytes: Qt's BMP writer failed");
    return bytes;
}

std::string PathText(const std::filesystem::path& path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(QString::fromStdWString(path.native())).toStdString();
#else
    return path.native();
#endif
}

bool WriteMissingTiles(const std::filesystem::path& folder, std::ostream& report, std::ostream& problems)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        problems << "Can't create the tile folder " << PathText(folder) << ": " << error.message() << '\n';
        return false;
    }
    OpenFolder files(folder);
    if (const std::optional<std::string> problem = files.openProblem()) {
        problems << "Can't open the tile folder " << PathText(folder) << ": " << *problem << '\n';
        return false;
    }
    std::array<QByteArray, kTileCount> tileBytes;
    std::size_t mostBytes = 0;
    for (std::size_t i = 0; i < kTileCount; ++i) {
        tileBytes[i] = TileFileBytes(static_cast<Tile>(i));
        mostBytes = std::max(mostBytes, static_cast<std::size_t>(tileBytes[i].size()));
    }
    for (const std::string& leftover : files.removeLeftovers(mostBytes))
        report << "removed " << PathText(folder / leftover) << " (left by a run that was stopped)\n";
    bool allThere = true;
    for (std::size_t i = 0; i < kTileCount; ++i) {
        const Tile tile = static_cast<Tile>(i);
        const std::string_view name = TileFileName(tile);
        const std::string shownPath = PathText(folder / std::string(name));
        const WriteResult result = files.writeNew(name, tileBytes[i]);
        switch (result.outcome) {
        case Outcome::Wrote: report << "wrote   " << shownPath << '\n'; break;
        case Outcome::Kept: report << "kept    " << shownPath << " (already there)\n"; break;
        case Outcome::NotATile:
            problems << shownPath << " is " << result.reason << ", not a tile; it is left as it is\n";
            allThere = false;
            break;
        case Outcome::Failed:
            problems << "Can't write " << shownPath << ": " << result.reason << '\n';
            allThere = false;
            break;
        }
    }
    if (const std::optional<std::string> problem = files.flush()) {
        problems << "Can't flush the tile folder " << PathText(folder) << ": " << *problem << '\n';
        return false;
    }
    return allThere;
}

}  // namespace plimo
