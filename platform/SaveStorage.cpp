/*
 * Keeps the host's hooks in function-local statics and runs them on request; a call whose hook is
 * empty does nothing.
 */
#include "platform/SaveStorage.h"

#include <utility>  // moving the hook in

namespace host {
namespace {

std::function<void()>& hook() {
  static std::function<void()> saved;
  return saved;
}

struct Transfer {
  std::function<void()> exportHook;
  std::function<void()> importHook;
};

Transfer& transfer() {
  static Transfer hooks;
  return hooks;
}

}  // namespace

void saveCommitted() {
  if (hook()) hook()();
}

void setSaveCommittedHook(std::function<void()> next) { hook() = std::move(next); }

// True only with both hooks set, though exportSave() and importSave() each check just their own.
bool saveTransferAvailable() { return transfer().exportHook && transfer().importHook; }

void exportSave() {
  if (transfer().exportHook) transfer().exportHook();
}

void importSave() {
  if (transfer().importHook) transfer().importHook();
}

void setSaveTransfer(std::function<void()> exportHook, std::function<void()> importHook) {
  transfer() = Transfer{std::move(exportHook), std::move(importHook)};
}

}  // namespace host
