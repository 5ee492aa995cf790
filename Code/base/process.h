// The running program and other processes, as the operating system tells them.
#pragma once

#include <string>

namespace glancework {

// This process's id.
long processId();

// Whether a process with this id runs now, one of another user's included.
bool processRunning(long id);

// The running program's executable file; empty when the system does not tell.
std::string programPath();

} // namespace glancework
