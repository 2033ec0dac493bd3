#version 110
// Compiles, but a program needs a main() in its vertex stage: linking fails.
attribute vec4 position;
vec4 passPosition()
{
    return position;
}
//~
