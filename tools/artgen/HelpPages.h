#pragma once
// The words of the four help pages, so each language draws the same pages with its own texts.

#include "Pictures.h"

#include <array>

namespace artgen {

struct HelpTexts {
    struct Page {
        const char* title;
        const char* body; // two lines at most
    };
    std::array<Page, 4> pages;
    const char* lookFirst; // under the figure of page 1
    const char* repaint;   // under the figure of page 3
    const char* reference; // the result screen's two captions and its verdict, on page 4
    const char* answer;
    const char* verdict;
    const char* doneButton; // the picture of the done button in this language
};

// help1.png to help4.png with these texts.
Pictures drawHelpPages(const Pictures& pictures, const HelpTexts& texts);

} // namespace artgen
