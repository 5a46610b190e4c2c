#include <string>

#include "market/EmptyBuilding.h"
#include "market/MarketArt.h"
#include "market/MarketTemplates.h"
#include "market/MarketText.h"
#include "market/ScenePieces.h"
#include "market/WorldButton.h"
#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using ScenePieces::Node;
using ScenePieces::Sprite;
using ScenePieces::Text;

// A wooden board that takes taps, with a label and a value line.
WorldButton& Board(engine::GameObject& parent, const std::string& name, engine::Vector3 at, WorldText*& label,
                   WorldText*& value) {
  // `label` and `value` are references to the caller's pointers and are filled in here. The texts
  // may be 3.0 wide on a tap box of 3.4, which leaves 0.2 on each side.
  auto& sr = Sprite(parent, name, "construction_sign", {0.5f, 0.5f}, at);
  engine::GameObject& o = sr.gameObject();
  auto& box = o.AddComponent<engine::BoxCollider2D>();
  box.size = {3.4f, 1.2f};
  label = &Text(o, "Label", {0, 0.2f, -0.01f}, 0.34f);
  label->maxWidth = 3.0f;
  value = &Text(o, "Value", {0, -0.25f, -0.01f}, 0.34f);
  value->maxWidth = 3.0f;
  return o.AddComponent<WorldButton>();
}

}  // namespace

// Placed 1 unit below the slot's workshop position (so the plot sits where a workshop's look would).
engine::Prefab ConstructionSiteTemplate(GlobalState& market, DialogRequests& dialogs) {
  return [&market, &dialogs](engine::GameObject& root) {
    Sprite(root, "Plot", "construction_site", {0.5f, 0.0f}, {0, 1.0f, 0.3f});
    auto& icon = Sprite(root, "Icon", "item_magic_lamp", {0.5f, 0.5f}, {-1.3f, 4.05f, 0.1f});
    icon.size = engine::Vector2{0.7f, 0.7f};

    auto& site = root.AddComponent<EmptyBuilding>();
    site.root = &market;
    site.dialogs = &dialogs;
    site.iconSprite = &icon;
    site.buildCostsButton = &Board(root, "BuildButton", {0.2f, 2.6f, -0.2f}, site.buildCostsButtonLabel,
                                   site.buildCostsButtonValue);

    // The bridge over the crossing above this slot, and its panels while it is not built.
    engine::GameObject& block = Node(root, "SessionBlock", {0, 0, 0});
    site.sessionBlockWrapper = &block;
    auto& bridge = Sprite(block, "Bridge", "bridge", {0.5f, 0.5f}, {-0.3f, 6.95f, 0.2f});
    site.sessionBlockBridge = &bridge.gameObject();
    engine::GameObject& display = Node(block, "Display", {0, 0, 0});
    site.sessionBlockDisplayWrapper = &display;
    Sprite(display, "Unfinished", "bridge_unfinished", {0.5f, 0.5f}, {-0.3f, 6.95f, 0.21f});
    // Above the plot, on the street before the stream: clear of the sign and its hammers.
    engine::GameObject& unreachable = Node(display, "Unreachable", {0.0f, 5.15f, -0.3f});
    site.sessionBlockUnreachablePanel = &unreachable;
    auto& unreachableText = unreachable.AddComponent<WorldText>();
    unreachableText.height = 0.3f;
    unreachableText.maxWidth = 4.0f;
    site.sessionBlockUnreachableText = &unreachableText;
    site.sessionBlockStartButton =
        &Board(display, "BridgeButton", {0.2f, 2.6f, -0.2f}, site.sessionBlockStartButtonLabel,
               site.sessionBlockStartButtonValue);
    auto& bridgeIcon = Sprite(site.sessionBlockStartButton->gameObject(), "Icon", "icon_bridge", {0.5f, 0.5f},
                              {-1.35f, 0, -0.02f});
    bridgeIcon.size = engine::Vector2{0.6f, 0.6f};
    // The texts take the board's width right of the icon (which ends 1.05 left of the centre).
    for (WorldText* t : {site.sessionBlockStartButtonLabel, site.sessionBlockStartButtonValue}) {
      const engine::Vector3 at = t->gameObject().localPosition();
      t->gameObject().SetLocalPosition({0.3f, at.y, at.z});
      t->maxWidth = 2.5f;
    }
    // The board (1.25 high) keeps its bottom edge where the bridge button's has it and covers the sign's
    // post up to its lower end, so the title on the board's top line crosses nothing; the countdown is
    // the bottom line, right of the hourglass.
    auto& panel = Sprite(display, "Duration", "timer_panel", {0.5f, 0.5f}, {0.2f, 2.775f, -0.2f});
    site.sessionBlockDurationPanel = &panel.gameObject();
    site.sessionBlockDurationPanelValue = &Text(panel.gameObject(), "Value", {0.3f, -0.29f, -0.01f}, 0.34f);
    site.sessionBlockDurationPanelValue->maxWidth = 2.2f;
    auto& title = Text(panel.gameObject(), "Title", {0.0f, 0.27f, -0.01f}, 0.3f);
    title.maxWidth = 2.6f;
    site.sessionBlockDurationPanelTitle = &title;
    auto& hourglass =
        Sprite(panel.gameObject(), "Icon", "icon_hourglass", {0.5f, 0.5f}, {-1.1f, -0.29f, -0.02f});
    hourglass.size = engine::Vector2{0.5f, 0.5f};

    // The video that shortens the construction once.
    auto& ad = Sprite(display, "AdButton", "construction_sign", {0.5f, 0.5f}, {0.2f, 1.6f, -0.2f});
    ad.size = engine::Vector2{2.2f, 0.8f};
    ad.gameObject().AddComponent<engine::BoxCollider2D>().size = {2.2f, 0.8f};
    site.adButton = &ad.gameObject().AddComponent<WorldButton>();
    site.videoImage = &Sprite(ad.gameObject(), "Video", "icon_video", {0.5f, 0.5f}, {-0.6f, 0, -0.01f});
    site.videoImage->size = engine::Vector2{0.5f, 0.5f};
    site.adText = &Text(ad.gameObject(), "Bonus", {0.35f, 0, -0.01f}, 0.32f);
    site.adText->maxWidth = 1.3f;  // right of the video icon
    engine::GameObject& loading = Node(ad.gameObject(), "Loading", {0, 0, -0.01f});
    auto& loadingText = loading.AddComponent<WorldText>();
    loadingText.height = 0.26f;
    loadingText.SetText("...");
    site.adTextLoading = &loading;
  };
}
