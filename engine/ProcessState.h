// The engine's process-wide state, put back as a new process has it, one part at a time.
#pragma once

namespace eng {

// What lives with a running engine: the pending autoreleases, the sound, the open fonts and
// their matches, the parsed skeletons, the nodes' order of arrival. The director's teardown
// calls it once its scenes are gone.
void resetRunState();

// resetRunState and the settings the host makes before a director and reads after it: the
// content root, the writable path and the log. Test fixtures call it between tests.
void resetProcessState();

}  // namespace eng
