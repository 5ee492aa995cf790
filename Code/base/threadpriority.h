// How much of the processor a thread of the program may take when others want it.
#pragma once

namespace glancework {

// The calling thread yields the processor to every other thread of ordinary priority, the
// program's own included: for work done ahead that no one waits for yet. Where the system
// cannot lower one thread alone, nothing changes.
void lowerThisThreadsPriority();

// The calling thread runs only on time that no other thread of the system wants: for long work in
// the background, such as making a library. Where the system has no such class, it is lowered as
// far as it goes.
void idleThisThread();

} // namespace glancework
