// The damaged tile files of tests/tile_damages.txt, the one table that the loader's, the
// renderer's and the real program's tests of damaged tiles all read: each damage's name, what is
// done to the file, and the reason the report must give.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <sys/types.h>
#endif

namespace plimo::test {

struct TileDamage {
    std::string name;
    std::string action;              // the first word of what is done: "cut", "fifo", ...
    std::vector<std::string> words;  // what follows it: "1000", ...
    std::string reason;

    // Whether the file is to be read as an unprivileged user, for whom permission bits count.
    bool readAsUnprivilegedUser() const { return action == "no-permission"; }
};

// Every row of the table, in its order. A malformed table fails the test run at its start.
const std::vector<TileDamage>& TileDamages();

// The row of that name.
const TileDamage& TileDamageNamed(const std::string& name);

// Does the damage to the tile file at `path`, which holds a tile as the game writes it.
void Damage(const TileDamage& damage, const QString& path);

// For GoogleTest's messages and case names.
void PrintTo(const TileDamage& damage, std::ostream* out);

// Root reads any file whatever its permission bits. While this lives, the calling thread reads
// files as an unprivileged user, as a player would (the file system identity is per thread), if
// the damage is to be read so and the system is Linux; otherwise it does nothing.
class ReadingAsTheDamageAsks {
public:
    explicit ReadingAsTheDamageAsks(const TileDamage& damage);
    ~ReadingAsTheDamageAsks();
    ReadingAsTheDamageAsks(const ReadingAsTheDamageAsks&) = delete;
    ReadingAsTheDamageAsks& operator=(const ReadingAsTheDamageAsks&) = delete;

private:
#ifdef __linux__
    std::optional<uid_t> previous_;
#endif
};

}  // namespace plimo::test
