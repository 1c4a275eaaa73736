// DataStore: several writes saved as one.
#include "DataStore.h"
#include "SaveDatabase.h"

void DataStore::WriteTogether(const std::function<void()>& writes) {
  // Without a file the writes go nowhere anyway; they still run so callers need no second path.
  const bool together = database_ && database_->Begin();
  writes();
  if (together) database_->Commit();
}
