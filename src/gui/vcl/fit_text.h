#pragma once
// Controls sized to their captions with the font they use: a form gives each control
// a place and a size, and a caption that needs more room than the size gives widens
// the control instead of being cut off.
#include <QWidget>

namespace vcl {

// The width `w`'s caption (or, for a list, its longest item) needs with its font.
int textWidth(const QWidget* w);

// Widens `w` to textWidth(w) when it is narrower; never narrows it. Returns its right
// edge (x + width), where the next control may start.
int growToText(QWidget* w);

// Makes a word-wrapped label tall enough for its text at its width; never shorter.
void growToWrappedText(QWidget* label);

}  // namespace vcl
