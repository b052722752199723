// Reads the table of damaged tiles and does each damage to a file, as tile_cases.sh does to the
// real program's tile.
#include "TileDamages.h"

#include "pictures/LittleEndian.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#ifdef __unix__
#include <sys/stat.h>
#endif
#ifdef __linux__
#include <sys/fsuid.h>
#include <unistd.h>
#endif

namespace plimo::test {
namespace {

// Reads the damage table into rows and applies a row's damage to a tile file. ReadTable cuts each
// line into name, action with its words, and reason; TileDamages keeps the result for the whole
// run, and TileDamageNamed searches it. Damage picks its branch by the action word and takes the
// words as that action's arguments. ReadingAsTheDamageAsks wraps the later read, changing the
// thread's file system user for its lifetime where the damage calls for it.
std::string Trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

[[noreturn]] void BadTable(const std::string& why)
{
    // Aborting works outside a running test too, and since this never returns, TileDamageNamed can
    // end on it without a return value.
    std::fprintf(stderr, "%s: %s\n", PLIMO_TILE_DAMAGES, why.c_str());
    std::abort();
}

std::vector<TileDamage> ReadTable()
{
    std::ifstream file(PLIMO_TILE_DAMAGES);
    if (!file)
        BadTable("can't read the table");
    std::vector<TileDamage> rows;
    for (std::string line; std::getline(file, line);) {
        if (Trimmed(line).empty() || Trimmed(line).front() == '#')
            continue;
        const auto bar = line.find('|');
        // Without a first bar, bar + 1 wraps round to 0 and this search finds nothing either; both
        // results are checked before substr uses them.
        const auto secondBar = line.find('|', bar + 1);
        if (bar == std::string::npos || secondBar == std::string::npos)
            BadTable("a row without its three fields: " + line);
        TileDamage row;
        row.name = Trimmed(line.substr(0, bar));
        // The middle field splits at white space: "cut 1000" gives the action "cut" and the single
        // word "1000".
        std::istringstream what(line.substr(bar + 1, secondBar - bar - 1));
        what >> row.action;
        for (std::string word; what >> word;)
            row.words.push_back(word);
        row.reason = Trimmed(line.substr(secondBar + 1));
        if (row.name.empty() || row.action.empty() || row.reason.empty())
            BadTable("a row with an empty field: " + line);
        rows.push_back(row);
    }
    return rows;
}

void WriteBytes(const QString& path, const QByteArray& bytes)
{
    // Removing first means that the bytes go into a new file, not through whatever stood at the
    // path.
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

int Number(const std::string& word) { return std::stoi(word); }

}  // namespace

const std::vector<TileDamage>& TileDamages()
{
    // Read at the first call and then kept, so references to its rows stay valid until the program
    // ends.
    static const std::vector<TileDamage> rows = ReadTable();
    return rows;
}

const TileDamage& TileDamageNamed(const std::string& name)
{
    for (const TileDamage& damage : TileDamages()) {
        if (damage.name == name)
            return damage;
    }
    BadTable("no damage named " + name);
}

void Damage(const TileDamage& damage, const QString& path)
{
    const std::string& action = damage.action;
    const std::vector<std::string>& words = damage.words;
    if (action == "remove") {
        EXPECT_TRUE(QFile::remove(path));
    } else if (action == "empty") {
        WriteBytes(path, {});
    } else if (action == "fill" && words.size() == 2 && words[1].size() == 1) {
        WriteBytes(path, QByteArray(Number(words[0]), words[1][0]));
    } else if (action == "cut" && words.size() == 1) {
        WriteBytes(path, ReadBytes(path).left(Number(words[0])));
    } else if (action == "put-u32" && !words.empty() && words.size() % 2 == 0) {
        QByteArray bytes = ReadBytes(path);
        // The words are pairs of offset and value; the changes gather in memory and the file is
        // written once, after the last pair.
        for (std::size_t i = 0; i < words.size(); i += 2) {
            QByteArray value;
            AppendLittleU32(value, static_cast<std::uint32_t>(std::stoul(words[i + 1])));
            bytes.replace(Number(words[i]), value.size(), value);
        }
        WriteBytes(path, bytes);
    } else if (action == "directory") {
        EXPECT_TRUE(QFile::remove(path) && QDir().mkdir(path));
#ifdef __unix__
    } else if (action == "fifo") {
        EXPECT_TRUE(QFile::remove(path) && ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0);
    } else if (action == "no-permission") {
        EXPECT_TRUE(QFile::setPermissions(path, {}));
    } else if (action == "dangling-link") {
        // The link points at a name beside it that is not created here, so opening the tile finds
        // no target.
        EXPECT_TRUE(QFile::remove(path) && QFile::link(path + ".gone", path));
#endif
    } else {
        // A known action with the wrong number of words ends here too, such as "cut" without a
        // length.
        ADD_FAILURE() << "no way to do \"" << action << "\" of the damage " << damage.name;
    }
}

void PrintTo(const TileDamage& damage, std::ostream* out) { *out << damage.name; }

#ifdef __linux__
namespace {
constexpr uid_t kNobody = 65534;
}
#endif

ReadingAsTheDamageAsks::ReadingAsTheDamageAsks([[maybe_unused]] const TileDamage& damage)
{
#ifdef __linux__
    if (!damage.readAsUnprivilegedUser() || ::geteuid() != 0)
        return;
    // The user must be able to reach the tile folder inside the test's private home. It keeps
    // root's groups, and a group's bits count before the others' bits.
    QFile::setPermissions(QDir::homePath(), QFile::permissions(QDir::homePath()) | QFile::ExeGroup | QFile::ExeOther);
    // setfsuid returns the previous identity whether or not it succeeds, so this result can't show
    // a failure.
    previous_ = ::setfsuid(kNobody);
    // No user has the id -1, so this call changes nothing and returns the identity now in force,
    // which proves the switch.
    EXPECT_EQ(::setfsuid(static_cast<uid_t>(-1)), kNobody);
#endif
}

ReadingAsTheDamageAsks::~ReadingAsTheDamageAsks()
{
#ifdef __linux__
    // Empty when the constructor returned early, and then there is nothing to put back.
    if (previous_)
        ::setfsuid(*previous_);
#endif
}

}  // namespace plimo::test
