// The keys that drive the training cycle, as the practice knows them.
#pragma once

namespace glancework {

enum class TrainingKey {
    NewPicture,
    Flash,
    Judge,
    Shorter,
    Longer,
    Score1,
    Score2,
    Score3,
    Score4,
    Progress,
    // Opens the session window: the window's own business, as Progress is.
    Session,
    // Ends a practice session; nothing outside one.
    EndSession,
    // Opens the recall pad while the describe card is up.
    Describe,
    // Shows the picture layers full screen, or back in the window.
    FullScreen,
    // Opens the window to choose a glance test run in: the window's own business, as Session is.
    GlanceTest,
};

} // namespace glancework
