// Starting a program and waiting for it while the user interface goes on
// handling its events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tamblox {

// Starts `file` as a program with the given arguments (each one piece: no
// shell, no quoting) in `directory` as its working directory. The verb is
// "open", the only one there is: the file is run, never handed to another
// program. The show command is what the started program's window should do
// at first; our programs show themselves and it is not passed on.
//
// wait = false: 0 once the program has started.
// wait = true: waits in slices of at most 100 ms, handling all pending
// events of the user interface after each slice that ran out, and gives the
// program's exit code. A program ended by a signal gives 128 + the signal's
// number, as a shell reports it.
// -1 when the program cannot be started.
int ShellExecuteAndWait(const std::string& verb, const std::string& file, const std::vector<std::string>& parameters,
                        const std::string& directory, std::uint16_t showCommand, bool wait);

inline constexpr std::uint16_t SW_SHOW = 5;

// Milliseconds since the system started, wrapping at 2^32 (about 49.7 days).
std::uint32_t GetTickCount();

// All windows of the program minimised at once, and back.
void MinimiseApplication();
void RestoreApplication();

} // namespace tamblox
