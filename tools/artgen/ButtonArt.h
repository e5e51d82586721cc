#pragma once
// The labelled buttons: their sizes, colours and Chinese labels, and how one is drawn, so that a
// twin in another language is the same button with other words.

#include "Draw.h"

#include <span>

namespace artgen {

struct ButtonSpec {
    const char* normal;
    const char* pressed;
    const char* label;
    int width, height;
    double fontSize; // shrunk when the label would not fit the face
    Rgb base;
};

// Every labelled button of the game, with its Chinese label.
std::span<const ButtonSpec> labelledButtons();

// The button face with its label; pressed: darker, sunk and without the raised edge.
StraightImage labelButton(const ButtonSpec& spec, bool pressed);

} // namespace artgen
