#include "ui/NoticeScene.h"

#include <string>

#include "economy/GlobalConstants.h"
#include "economy/PseudoCash.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "state/GlobalState.h"
#include "ui/PanelKit.h"
#include "ui/TrackedButton.h"
#include "ui/UiLayout.h"
#include "ui/UiScene.h"
#include "ui/VariantChangedModal.h"

namespace L = UiLayout;
using engine::Vector2;
using PanelKit::Label;

namespace {

constexpr Vector2 Top{0.5f, 1.0f};
constexpr Vector2 Bottom{0.5f, 0.0f};

// Layout (canvas units of the 1080 x 1920 reference).
constexpr float NoticeWidth = 960.0f;
constexpr float VariantHeight = 1100.0f;
constexpr float NoticeButtonWidth = 360.0f;
constexpr float NoticeButtonHeight = 120.0f;

engine::GameObject& DialogObject(engine::GameObject& modals, const std::string& name) {
  engine::GameObject& object = modals.CreateChild(name);
  object.AddComponent<engine::RectTransform>().Stretch();
  return object;
}

VariantChangedModal& BuildVariantChangedModal(engine::GameObject& modals) {
  engine::GameObject& object = DialogObject(modals, "VariantChangedModal");
  auto& modal = object.AddComponent<VariantChangedModal>();
  const PanelKit::Frame frame =
      PanelKit::BuildFrame(object, modal, {NoticeWidth, VariantHeight}, "panel_frame_small.svg");
  engine::GameObject& board = *frame.board;
  modal.staticLabels.push_back({frame.title, "general.variantChanged.title", "Notification!"});
  // The gift: the coin and its amount, side by side.
  engine::Image& icon = engine::Ui::CreateImage(
      board, "GiftIcon", engine::Assets::LoadSprite("hud/item_coin.svg"), Top, {-110, -110}, {150, 150});
  icon.preserveAspect = true;
  engine::RichText& gift = Label(board, "GiftAmount", 72.0f, Top, {110, -122}, {300, 130},
                                 engine::Color::FromRgb(0x007114), engine::AlignLeft, true);
  gift.wordWrap = false;
  gift.SetText("+" + PseudoCash(static_cast<std::int64_t>(GlobalConstants::GiftAmountAfterVariantChanged))
                         .ToPseudoCashString());
  engine::RichText& content = Label(board, "Content", L::FontBody, Top, {0, -290}, {L::InnerWidth, 640},
                                    PanelKit::TextDark, engine::AlignTop);
  modal.staticLabels.push_back({&content, "general.variantChanged.content",
                                "<b>We are very sorry but we had to wipe your previous game progress.</b>"});
  const PanelKit::LabelledButton ok = modal.okButton =
      PanelKit::CreateButton(board, "OkButton", "button_green.svg", Bottom, {NoticeButtonWidth / 2 + 30, 80},
                             {NoticeButtonWidth, NoticeButtonHeight}, L::FontButton);
  modal.staticLabels.push_back({ok.label, "general.variantChanged.ok", "Got it!"});
  ok.button->onClick.AddListener([&modal] { modal.Close(); });
  const PanelKit::LabelledButton feedback = modal.feedbackButton = PanelKit::CreateButton(
      board, "FeedbackButton", "button_wide.svg", Bottom, {-NoticeButtonWidth / 2 - 30, 80},
      {NoticeButtonWidth, NoticeButtonHeight}, L::FontButton);
  modal.staticLabels.push_back({feedback.label, "general.variantChanged.giveFeedback", "Give Feedback"});
  feedback.button->onClick.AddListener([&modal] { modal.GiveFeedback(); });
  object.SetActive(false);
  return modal;
}

}  // namespace

NoticeSceneObjects NoticeScene::Build(const UiSceneObjects& ui, GlobalState& root) {
  NoticeSceneObjects o;
  engine::GameObject& modals = *ui.modals;
  o.variantChangedModal = &BuildVariantChangedModal(modals);
  root.variantChangedModal = &o.variantChangedModal->gameObject();
  return o;
}
