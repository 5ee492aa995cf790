// What the practice asks of the window, one set of operations per feature, each answered by that
// feature's own controls.
#pragma once

#include "practice/glancetestelements.h"
#include "practice/libraryelements.h"
#include "practice/pictureboxelements.h"
#include "practice/progresselements.h"
#include "practice/recallelements.h"
#include "practice/sessionelements.h"

namespace glancework {

struct PracticeElements {
    PictureBoxElements& pictureBox;
    ProgressElements& progress;
    SessionElements& sessions;
    RecallElements& recall;
    LibraryElements& libraries;
    GlanceTestElements& glanceTest;
};

} // namespace glancework
