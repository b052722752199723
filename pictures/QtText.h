// The game's own texts are std::string_view constants (names, messages, file names); this is
// where they become Qt's strings.
#pragma once

#include <QString>

#include <string_view>

namespace plimo {

inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace plimo
