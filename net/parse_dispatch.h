#pragma once
#include <span>

#include "net/server.h"

// Each parse_*.cpp keeps its record parsers to itself and hands server.cpp the rows of the
// dispatch table they serve; server.cpp puts every row in merge order.
namespace parse {

std::span<const Server::Dispatch> UserRows();
std::span<const Server::Dispatch> OwnRows();
std::span<const Server::Dispatch> ResultRows();
std::span<const Server::Dispatch> GuildRows();
std::span<const Server::Dispatch> WorldRows();
std::span<const Server::Dispatch> DungeonRows();

}  // namespace parse
