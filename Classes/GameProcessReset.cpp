/*
 * Returns process-wide state to its start; the engine goes first, so scenes are freed while the
 * singleton and store still exist.
 */
#include "GameProcessReset.h"

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "KeyBindings.h"
#include "SaveNotice.h"
#include "engine/Director.h"
#include "engine/ProcessState.h"

void ResetGameProcess() {
  eng::Director::destroyInstance();
  GameSingleton::GetInstance()->Reset();
  DataStore::Release();
  GameScene::SetBattleObserver(nullptr);
  KeyBindings::ResetHints();
  DropPendingSaveNotices();
  eng::resetProcessState();
}
