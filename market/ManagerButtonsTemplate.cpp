/*
 * Builds the object tree of a manager button under a given root: glow, back, icon, empty slot,
 * shade, seconds and badge. Sizes and offsets derive from one button size, and small z offsets
 * layer the parts, with the glow behind the back and the badge in front. The ManagerButtons
 * component is added near the end, when the parts it points to exist. Its pier settings keep their
 * defaults, so a pier button needs them set afterwards.
 */
#include "market/ManagerButtons.h"
#include "market/MarketArt.h"
#include "market/MarketLayout.h"
#include "market/MarketTemplates.h"
#include "market/WorldText.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace L = MarketLayout;

engine::Prefab ManagerButtonsTemplate() {
  return [](engine::GameObject& root) {
    const float size = L::ManagerButtonSize;
    engine::GameObject& glow = root.CreateChild("ActiveGlow");
    glow.SetLocalPosition({0.0f, 0.0f, 0.02f});
    auto& aura = glow.AddComponent<engine::SpriteRenderer>();
    aura.sprite = MarketArt::Load("manager_aura");
    aura.size = engine::Vector2{size * 1.6f, size * 1.6f};
    // Hidden until SetActiveAnimation turns it on.
    glow.SetActive(false);

    auto& back = root.AddComponent<engine::SpriteRenderer>();
    back.sprite = MarketArt::Load("manager_button");
    back.size = engine::Vector2{size, size};

    engine::GameObject& iconObject = root.CreateChild("Icon");
    iconObject.SetLocalPosition({0.0f, 0.0f, -0.01f});
    // No sprite yet: SetIcon supplies the picture of the attached manager.
    auto& icon = iconObject.AddComponent<engine::SpriteRenderer>();
    icon.size = engine::Vector2{size * 0.78f, size * 0.78f};

    // Without a manager: an empty slot with a plus, which opens the dialog.
    engine::GameObject& emptyObject = root.CreateChild("Empty");
    emptyObject.SetLocalPosition({0.0f, 0.0f, -0.01f});
    auto& empty = emptyObject.AddComponent<engine::SpriteRenderer>();
    empty.sprite = MarketArt::Load("manager_empty");
    empty.size = engine::Vector2{size, size};

    // The shade's sprite is 1 unit square at 100 px per unit; its pivot is its bottom edge.
    engine::GameObject& shadeObject = root.CreateChild("Shade");
    // Starting 0.36 of the size below the centre, a full shade of 0.72 reaches 0.36 above it, so
    // it is centred on the button.
    shadeObject.SetLocalPosition({0.0f, -size * 0.36f, -0.02f});
    auto& shade = shadeObject.AddComponent<engine::SpriteRenderer>();
    shade.sprite = MarketArt::Load("manager_shade", {0.5f, 0.0f});
    shadeObject.SetActive(false);

    engine::GameObject& secondsObject = root.CreateChild("Seconds");
    secondsObject.SetLocalPosition({0.0f, -size * 0.5f - 0.2f, -0.03f});
    auto& seconds = secondsObject.AddComponent<WorldText>();
    seconds.height = 0.3f;
    seconds.maxWidth = 0.8f;  // "BOOST" stays left of the item sign on the awning

    auto& box = root.AddComponent<engine::BoxCollider2D>();
    box.size = {size, size};

    // The badge in front of the button's upper right edge, with its own box so its tap wins.
    const float badgeSize = size * 0.5f;
    engine::GameObject& badge = root.CreateChild("ManageBadge");
    badge.SetLocalPosition({size * 0.42f, size * 0.38f, -0.05f});
    auto& badgeSprite = badge.AddComponent<engine::SpriteRenderer>();
    badgeSprite.sprite = MarketArt::Load("manager_badge");
    badgeSprite.size = engine::Vector2{badgeSize, badgeSize};
    badge.AddComponent<engine::BoxCollider2D>().size = {badgeSize, badgeSize};
    // Starts hidden because SetOffered(false) on a new button returns early and would not hide it.
    badge.SetActive(false);

    auto& buttons = root.AddComponent<ManagerButtons>();
    badge.AddComponent<ManagerDialogBadge>().buttons = &buttons;
    buttons.icon = &icon;
    buttons.shade = &shadeObject;
    // Because the shade sprite is 1 unit square, this height serves directly as its scale.
    buttons.shadeHeight = size * 0.72f;
    buttons.seconds = &seconds;
    buttons.activeAnimation = &glow;
    buttons.emptyLook = &emptyObject;
    buttons.manageBadge = &badge;
  };
}
