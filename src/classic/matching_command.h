// The host command "matching".
#pragma once

void RegisterMatchingCommand();
