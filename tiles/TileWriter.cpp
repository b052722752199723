// Each tile is written under a temporary name in its own folder, flushed to the disk, and only
// then given its name, by a move that refuses to replace a file that is there (a dangling link
// included). The name therefore always holds a whole file or nothing, and two writers at the same
// time can't spoil each other's files: the second one finds the name taken and keeps the file.
// A write that fails removes its temporary file.
#include "TileWriter.h"

#include "pictures/Drawings.h"

#include <QBuffer>
#include <QRandomGenerator>

#include <optional>
#include <stdexcept>
#include <system_error>

#ifdef Q_OS_WIN
#include <QDir>
#include <QString>

#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace plimo {
namespace {

enum class Outcome { Wrote, Kept, Failed };

struct WriteResult {
    Outcome outcome;
    std::string reason;  // why it failed
};

// A name no other file in the folder has, hidden, and recognisable as left by this program.
std::string TemporaryName(std::string_view name)
{
    std::string temporary(1, '.');
    temporary.append(name).append(".plimo-tiles-").append(std::to_string(QRandomGenerator::global()->generate()));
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

    WriteResult writeNew(std::string_view name, const QByteArray& bytes) const
    {
        const std::filesystem::path target = path_ / std::string(name);  // the names are ASCII
        if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES)
            return {Outcome::Kept, {}};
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

    WriteResult writeNew(std::string_view fileName, const QByteArray& bytes) const
    {
        const std::string name(fileName);
        struct stat status {};
        if (::fstatat(fd_, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
            return {Outcome::Kept, {}};
        if (errno != ENOENT)
            return {Outcome::Failed, ErrorText(errno)};

        std::string temporary;
        int file = -1;
        for (int attempt = 0; file < 0 && attempt < 100; ++attempt) {
            temporary = TemporaryName(name);
            file = ::openat(fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (file < 0 && errno != EEXIST)
                return {Outcome::Failed, ErrorText(errno)};
        }
        if (file < 0)
            return {Outcome::Failed, "no free temporary name"};
        const auto discard = [&](int error) {
            ::unlinkat(fd_, temporary.c_str(), 0);
            return WriteResult{Outcome::Failed, ErrorText(error)};
        };
        if (const int error = writeAll(file, bytes); error != 0) {
            ::close(file);
            return discard(error);
        }
        if (::fsync(file) != 0) {
            const int error = errno;
            ::close(file);
            return discard(error);
        }
        if (::close(file) != 0)
            return discard(errno);

        int error = EINVAL;
#ifdef RENAME_NOREPLACE
        if (::renameat2(fd_, temporary.c_str(), fd_, name.c_str(), RENAME_NOREPLACE) == 0)
            return {Outcome::Wrote, {}};
        error = errno;
#endif
        if (error == EINVAL || error == ENOSYS) {
            // Without no-replace moves (in the system or the filesystem): a hard link is refused
            // when the name is taken.
            if (::linkat(fd_, temporary.c_str(), fd_, name.c_str(), 0) == 0) {
                ::unlinkat(fd_, temporary.c_str(), 0);
                return {Outcome::Wrote, {}};
            }
            error = errno;
        }
        ::unlinkat(fd_, temporary.c_str(), 0);
        if (error == EEXIST)
            return {Outcome::Kept, {}};  // another writer was quicker
        return {Outcome::Failed, ErrorText(error)};
    }

    // The new names themselves reach the disk with the folder's own flush.
    std::optional<std::string> flush() const
    {
        if (::fsync(fd_) != 0 && errno != EINVAL)
            return ErrorText(errno);
        return std::nullopt;
    }

private:
    // 0 once every byte is written, else the error.
    static int writeAll(int file, const QByteArray& bytes)
    {
        const char* data = bytes.constData();
        std::size_t left = static_cast<std::size_t>(bytes.size());
        while (left > 0) {
            const ssize_t done = ::write(file, data, left);
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0)
                return errno;
            if (done == 0)
                return EIO;
            data += done;
            left -= static_cast<std::size_t>(done);
        }
        return 0;
    }

    int fd_;
    int openError_;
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

std::string ShownPath(const std::filesystem::path& path)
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
        problems << "Can't create the tile folder " << ShownPath(folder) << ": " << error.message() << '\n';
        return false;
    }
    const OpenFolder files(folder);
    if (const std::optional<std::string> problem = files.openProblem()) {
        problems << "Can't open the tile folder " << ShownPath(folder) << ": " << *problem << '\n';
        return false;
    }
    bool allThere = true;
    for (std::size_t i = 0; i < kTileCount; ++i) {
        const Tile tile = static_cast<Tile>(i);
        const std::string_view name = TileFileName(tile);
        const std::string shownPath = ShownPath(folder / std::string(name));
        const WriteResult result = files.writeNew(name, TileFileBytes(tile));
        switch (result.outcome) {
        case Outcome::Wrote: report << "wrote   " << shownPath << '\n'; break;
        case Outcome::Kept: report << "kept    " << shownPath << " (already there)\n"; break;
        case Outcome::Failed:
            problems << "Can't write " << shownPath << ": " << result.reason << '\n';
            allThere = false;
            break;
        }
    }
    if (const std::optional<std::string> problem = files.flush()) {
        problems << "Can't flush the tile folder " << ShownPath(folder) << ": " << *problem << '\n';
        return false;
    }
    return allThere;
}

}  // namespace plimo
