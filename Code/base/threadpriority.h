// How much of the processor a thread of the program may take when others want it.
#pragma once

namespace glancework {

// The calling thread yields the processor to every other thread of ordinary priority, the
// program's own included: for work done ahead that no one waits for yet. Where the system
// cannot lower one thread alone, nothing changes.
void lowerThisThreadsPriority();

} // namespace glancework
