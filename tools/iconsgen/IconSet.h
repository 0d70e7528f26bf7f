#pragma once
// The drawings of every embedded image of the program, by resource name.

#include <QPainter>

#include <functional>
#include <vector>

struct IconDrawing
{
    const char* name;
    const char* extension;               // ".ico" (16 and 32 px in one file) or ".png" (16 px, "@2x" 32 px)
    bool keyColours;                     // exact key colours: drawn without antialiasing
    bool disabledVariant;                // a greyed "<name>_dis" is made from it
    std::function<void(QPainter&)> draw; // on a 16-unit square
};

std::vector<IconDrawing> AllIconDrawings();
