/*
 * Turns a frame of the battle into a share panel and posts it to Facebook. Capture asks the engine
 * for a frame and gives the result to the scene, AfterCaptured keeps the picture's path in the
 * scene and builds the panel on the UI layer, and the panel's buttons lead back through the
 * scene's own callbacks. ShareFacebook reads the path kept earlier, so a successful capture has to
 * come first. The panel is not stored anywhere: Close finds it again by its name.
 */
#include "BattleShare.h"

#include "ButtonTap.h"
#include "DataStore.h"
#include "FBListener.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"
#include "engine/ScreenCapture.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "platform/FacebookService.h"
#include "platform/ServiceSettings.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr int kPanelDepth = 200000;
constexpr int kBackgroundTag = 99;
constexpr float kThumbnailScale = 0.28f;
const char* const kPublish = "publish_actions";

DataStore* Store() { return DataStore::GetInstance(); }

// The listener holds a plain reference to the scene, so the scene must outlive the button. The
// handler gets the raw touch type and has to tell a press from a release itself.
eng::ui::Button* PanelButton(GameScene& scene, const char* picture, void (GameScene::*handler)(eng::Ref*, TouchType)) {
  eng::ui::Button* button = eng::ui::Button::create(picture);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setOpacity(200);
  button->addTouchEventListener([&scene, handler](eng::Ref* sender, TouchType type) { (scene.*handler)(sender, type); });
  return button;
}

// The background with its text and close button; returns the background.
eng::Sprite* AddBackground(GameScene& scene, eng::Node* panel) {
  eng::Sprite* background = eng::Sprite::create("ui/ui_panel_03.png");
  background->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  background->setTag(kBackgroundTag);
  background->setName("char_panel");
  panel->addChild(background, 1000);
  const eng::Size size = background->getContentSize();

  // One "sns_gem" or more picks the text "share_desc"; zero picks "share_no_gem".
  const char* textKey = Store()->GetValueInt("sns_gem") >= 1 ? "share_desc" : "share_no_gem";
  if (eng::Label* text = eng::Label::createWithTTF(Store()->GetLocText(textKey), Store()->fontName, 30)) {
    text->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    text->setPosition(size.width / 2 - 50.f, size.height - 60.f);
    text->enableOutline(eng::Color4B(74, 52, 36, 255), 2);  // white alone vanishes on the light panel
    background->addChild(text, kPanelDepth);
  }
  eng::ui::Button* close = PanelButton(scene, "ui/ui_x.png", &GameScene::closeShareCallback);
  const eng::Size closeSize = close->getContentSize();
  close->setName("close");
  // The anchor is the button's centre, so half its size plus 20 leaves a gap of 20 to the right
  // and top edges: 60 wide on a 600 wide background gives x = 550 and a right edge at 580.
  close->setPosition(eng::Vec2(size.width - closeSize.width / 2 - 20.f, size.height - closeSize.height / 2 - 20.f));
  background->addChild(close, kPanelDepth);
  return background;
}

void AddShareButton(GameScene& scene, eng::Node* panel) {
  eng::ui::Button* share = PanelButton(scene, "ui/ui_panel_02.png", &GameScene::shareFacebookCallback);
  share->setName("share_facebook");
  share->setTitleFontName(Store()->fontName);
  share->setTitleFontSize(30);
  share->setTitleText(Store()->GetLocText("Share Facebook"));
  share->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  // The panel is a bare node at the middle of the screen, so positions count from there. A button
  // 200 wide gets x = -100 and spans -200 to 0, ending at the centre line.
  share->setPosition(eng::Vec2(-share->getContentSize().width / 2, -270.f));
  panel->addChild(share, 2000);
}

void AddThumbnail(eng::Node* panel, const std::string& path) {
  // Every capture overwrites the same file, so it is read anew each time.
  eng::Texture2D* picture = eng::Texture2D::createWithImageFile(path);
  // An unreadable file leaves an empty sprite, so the lines below still have a node to set up and
  // the panel opens without a picture.
  eng::Sprite* thumbnail = picture ? eng::Sprite::createWithTexture(picture) : eng::Sprite::create();
  thumbnail->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  thumbnail->setScale(kThumbnailScale);
  thumbnail->setName("thumbnail");
  panel->addChild(thumbnail, 1000000);
}

// Builds a link post in which only the title depends on the caller; the link and picture come from
// the service settings.
host::FacebookShareInfo LinkShare(const char* titleKey) {
  const host::ServiceSettings& settings = host::serviceSettings();
  host::FacebookShareInfo info;
  info.type = host::FacebookShareType::Link;
  info.link = settings.shareStoreLink;
  info.title = Store()->GetLocText(titleKey);
  info.text = "Play this game!";
  info.image = settings.shareImageLink;
  return info;
}

}  // namespace

void BattleShare::Capture(GameScene& scene) {
  // The scene may be left by the time the frame is written; it stays alive until then.
  eng::captureScreen(
      [scene = eng::RefPtr<GameScene>(&scene)](bool succeeded, const std::string& path) {
        // The reference keeps the scene's memory, not its place on screen: a scene that has been
        // left gets no panel.
        if (scene->isRunning()) scene->afterCaptured(succeeded, path);
      },
      kCaptureFile);
}

void BattleShare::AfterCaptured(GameScene& scene, bool succeeded, const std::string& path) {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  // A failed capture leaves the earlier path in place and opens nothing.
  if (!succeeded || !ui) return;
  scene.capturePath = path;
  eng::AudioEngine::getInstance()->playEffect("sound/camera.mp3");

  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  eng::Node* panel = eng::Node::create();
  panel->setName(kPanelName);
  panel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  panel->setPosition(visible.width / 2, visible.height / 2);
  ui->addChild(panel, kPanelDepth);
  AddBackground(scene, panel);
  AddShareButton(scene, panel);
  AddThumbnail(panel, path);
}

void BattleShare::ShareFacebook(GameScene& scene) {
  host::FacebookService& facebook = host::facebook();
  facebook.requestPublishPermissions({kPublish});
  if (!facebook.isLoggedIn()) {
    facebook.login();
    // The first request was made before the log-in, so it is repeated for the account now signed
    // in.
    facebook.requestPublishPermissions({kPublish});
  }
  if (facebook.isLoggedIn()) {
    // The listener is set before the first share, so that it is in place when results arrive.
    facebook.setListener(FBListener::GetInstance());
  } else {
    Close(scene);
  }
  facebook.share(LinkShare("app_name"));
  facebook.share(LinkShare("app_name_ios"));
  host::FacebookShareInfo photo;
  photo.type = host::FacebookShareType::Photo;
  photo.title = "Brimvale";
  // Unlike the link posts, the photo uses the local file that AfterCaptured remembered.
  photo.image = scene.capturePath;
  facebook.share(photo);
}

void BattleShare::Close(GameScene&) {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  if (ui) ui->removeChildByName(kPanelName);
}
