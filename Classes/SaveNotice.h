// One line about the save that the player must see, not only read in the log (a save kept
// aside, a save that cannot be written): logged, and floated over the running scene, or over
// the first scene once one runs.
#pragma once

#include <string>  // the line
#include <vector>  // lines still waiting

void PostSaveNotice(const std::string& text);
// Shows what was posted before any scene ran (also done on its own at the next frame).
void ShowPendingSaveNotices();
// Lines posted that no scene has shown yet.
std::vector<std::string> PendingSaveNotices();
// Forgets the lines still waiting (the reset between tests).
void DropPendingSaveNotices();
