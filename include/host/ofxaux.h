// ofxaux: the engine's utility library (palette, animation, bitmaps).
#pragma once

#pragma GCC visibility push(default)

void PAL_InitPalette(int flags);

#pragma GCC visibility pop
