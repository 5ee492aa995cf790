// The keys that drive the training cycle, as the practice knows them.
#pragma once

namespace glancework {

enum class TrainingKey { NewPicture, Flash, Judge, Shorter, Longer, Score1, Score2, Score3, Score4, Progress, Describe };

} // namespace glancework
