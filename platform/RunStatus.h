// A run that did not do what it was asked (a headless battle that could not be played through,
// say) ends with a non-zero exit status, whoever noticed it.
#pragma once

namespace host {

void reportRunFailure();
bool runFailed();

}  // namespace host
