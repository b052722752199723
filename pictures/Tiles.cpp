// Where the tiles live. The folder is fixed: nothing the player sets moves it. Its name is kept as
// the bytes the system gave, because Qt's own home folder and file-name codec are UTF-8 text and
// would turn a name that is not valid UTF-8 into a different folder.
#include "pictures/Tiles.h"

#include "pictures/QtText.h"

#include "rules/RunTimeError.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>
#endif

namespace plimo {
namespace {

#ifndef Q_OS_WIN
// The home folder's name without its closing separators ("" for the root).
std::string HomeFolder()
{
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable != nullptr && *variable != '\0') {
        home = variable;
    } else {
        const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        int error = 0;
        while ((error = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
            buffer.resize(buffer.size() * 2);
        if (error != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
            throw RunTimeError("no tile folder: HOME is not set and the user database has no home folder for user "
                               + std::to_string(::getuid()));
        }
        home = found->pw_dir;
    }
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    return home;
}
#endif

}  // namespace

std::filesystem::path TileFolderPath()
{
#ifdef Q_OS_WIN
    return L"c:\\My Documents\\ruviroded\\";
#else
    return HomeFolder() + "/My Documents/ruviroded/";
#endif
}

QString TileFolder()
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(TileFolderPath().native());
#else
    return QFile::decodeName(QByteArray::fromStdString(TileFolderPath().native()));
#endif
}

QString TilePath(Tile tile)
{
    const std::string_view name = TileFileName(tile);
    return TileFolder() + ToQString(name);
}

}  // namespace plimo
