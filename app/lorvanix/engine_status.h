// The online engine's statuses as the console names them: words first, the number after them
// for support ("the file is not an OFX file (340)").
#pragma once

#include <cstdint>
#include <string>

std::string EngineStatusWords(int32_t status);
