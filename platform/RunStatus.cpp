/*
 * Keeps one flag for the whole process: the first report sets it and nothing clears it.
 */
#include "platform/RunStatus.h"

namespace host {
namespace {

bool& failed() {
  static bool flag = false;
  return flag;
}

}  // namespace

void reportRunFailure() { failed() = true; }

bool runFailed() { return failed(); }

}  // namespace host
