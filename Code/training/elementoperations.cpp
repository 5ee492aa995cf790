/*
 * Gives each window element its name as text and works out the default box, in device pixels, that
 * pictures are decoded for.
 */
#include "training/elementoperations.h"

#include <array>
#include <cmath>

#include "training/viewstate.h"

namespace glancework {

const char* elementName(Element element)
{
    // Indexed by the enum's value, so the order must follow Element exactly. A name left out would
    // still compile, shifting those after it and leaving a null pointer at the end.
    static constexpr std::array<const char*, kElementCount> names = {
        "InstructionsGroupBox", "InstructionsMemo",   "HideInstructionsButton", "PictureGroupBox",
        "MainImage",            "NowDescribeImage",   "BlankImage",             "YouWontSeeItLabel",
        "Timespan",             "SelectTimeLabel",    "NewPicButton",           "FlashPicButton",
        "JudgeResultsButton",   "MainTitleLabel",     "ShowInstructionsButton", "Label1",
        "ExitButton",           "LogoText",           "LogoPic",                "FileListBox1",
        "Label2",
    };
    return names[static_cast<std::size_t>(element)];
}

DecodeBox ElementOperations::pictureBox() const
{
    const double scale = screenScale();
    return {static_cast<int>(std::lround(kLayerWidth * scale)), static_cast<int>(std::lround(kLayerHeight * scale))};
}

} // namespace glancework
