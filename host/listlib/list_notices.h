// The notice the lists send once a change of an element is written.
#pragma once

#include <cstdint>

#include "host/listlib.h"

namespace ListNotices {
void Tell(int32_t kind, int32_t listKind, bool newElement, CAbstractEdListElement& element);
}
