#include "FBListener.h"

#include <algorithm>  // max

#include "DataStore.h"
#include "GameSharing.h"
#include "GameSingleton.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "platform/AnalyticsService.h"

namespace {

constexpr int kSocialPersonAchievement = 2;
constexpr int kNoticeDepth = 1000;
constexpr const char* kNoticeName = "share_reward_notice";

void LogShareEvent(const char* label) { host::analytics().logEvent("Social", "ShareFacebook", label, 1); }

bool Contains(const eng::Node* root, const eng::Node* wanted) {
  if (root == wanted) return true;
  for (const eng::Node* child : root->getChildren()) {
    if (Contains(child, wanted)) return true;
  }
  return false;
}

eng::Scene* RunningScene() {
  return eng::Director::hasInstance() ? eng::Director::getInstance()->getRunningScene() : nullptr;
}

// A share result can arrive after the battle scene is gone, with the registered UI layer
// destroyed with it. The pointer is only compared, never followed, until it is found in the
// running scene.
eng::Node* LiveUiLayer() {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  eng::Scene* scene = RunningScene();
  return ui && scene && Contains(scene, ui) ? ui : nullptr;
}

}  // namespace

FBListener* FBListener::GetInstance() {
  static FBListener listener;
  return &listener;
}

void FBListener::onSharedCancel() { LogShareEvent("FacebookShareCancel"); }

void FBListener::onSharedFailed(const std::string&) { LogShareEvent("FacebookShareFail"); }

void FBListener::onSharedSuccess(const std::string&) {
  LogShareEvent("FacebookShareSucces");
  eng::Node* ui = LiveUiLayer();
  if (ui) ui->removeChildByName("share_result");
  int nextReward = PayShareReward();
  GameSharing::UnlockAchievementOnce("a_SOCIAL_PERSON", kSocialPersonAchievement);
  // Without its screen the notice goes on whatever screen is showing, so the player still
  // learns about the gems.
  eng::Node* parent = ui ? ui : RunningScene();
  if (parent) ShowRewardNotice(parent, nextReward);
}

int FBListener::PayShareReward() {
  DataStore* store = DataStore::GetInstance();
  // A damaged save may hold a negative reward; a share never takes gems away.
  int reward = std::max(store->GetValueInt("sns_gem"), 0);
  store->AddValueInt("gem", reward);
  int nextReward = reward > 0 ? reward - 1 : 0;
  store->SetValueInt("sns_gem", nextReward);
  return nextReward;
}

void FBListener::ShowRewardNotice(eng::Node* parent, int nextReward) {
  DataStore* store = DataStore::GetInstance();
  std::string text = store->GetLocText("recv_gem") + " (" + std::to_string(nextReward) + " Gem )";
  eng::Label* notice = eng::Label::createWithTTF(text, store->fontName, 40);
  if (!notice) return;
  notice->setName(kNoticeName);
  notice->enableOutline(eng::Color4B::BLACK, 1);
  notice->setAlignment(eng::TextHAlignment::CENTER);
  eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  notice->setPosition(visible.width / 2, visible.height / 2);
  notice->setOpacity(0);
  parent->addChild(notice, kNoticeDepth);
  notice->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(3.f), eng::RemoveSelf::create()));
}
