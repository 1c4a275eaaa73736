#include "GameProcessReset.h"

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "engine/Director.h"
#include "engine/ProcessState.h"

void ResetGameProcess() {
  eng::Director::destroyInstance();
  GameSingleton::GetInstance()->Reset();
  DataStore::Release();
  GameScene::SetOutcomeObserver(nullptr);
  eng::resetProcessState();
}
