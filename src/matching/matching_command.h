// The host command "matching".
#pragma once

// Registers "matching", whose handler answers 0.
void RegisterMatchingCommand();
