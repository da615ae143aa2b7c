// The hooks and sinks through which a lower room reaches behaviour a higher room owns: set at
// module start, once what they reach is made, and cleared at module stop before it goes.
#pragma once

void RegisterRoomHooks();
void ClearRoomHooks();
