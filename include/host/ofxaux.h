// ofxaux: the engine's utility library (palette, animation, bitmaps).
#pragma once

void PAL_InitPalette(int flags);
