// The one table of commands the page may call, one line each (command_table.cpp).
#pragma once

#include <span>
#include <string_view>

#include "bridge/command.h"

namespace pendro {

// Every command, in table order.
std::span<const CommandSpec> command_table();
// The command named exactly `name` (byte for byte, case-sensitive), or nullptr.
const CommandSpec* find_command(std::string_view name);

}  // namespace pendro
