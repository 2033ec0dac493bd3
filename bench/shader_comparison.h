// Times the shipped fragment shader against the text that does the sea's work for every pixel.
#pragma once

// Draws both texts alternately in one context at 1280x720 and 640x360 and prints the median
// milliseconds per frame of each and their ratio. False when no context can be opened.
bool printShaderComparison(int frames);
