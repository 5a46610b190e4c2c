/*
 * Builds a whole workshop in code: the returned prefab adds the pictures, texts, tap areas, paths
 * and seller to an empty object, then connects them. The parts come first and Building near the
 * end, because it receives pointers to nearly all of them; links back to it, from the seller, the
 * level button and the coin, can be set only after that. The pointers refer to objects in the same
 * workshop, so they are valid as long as it stands. Coordinates are local to the object they are
 * placed on, with the workshop's pivot at its foot.
 */
#include <string>

#include "market/Building.h"
#include "market/CapacityDisplay.h"
#include "market/FollowPath.h"
#include "market/MarketArt.h"
#include "market/MarketLayout.h"
#include "market/MarketTemplates.h"
#include "market/MoneyCoin.h"
#include "market/ProgressBar.h"
#include "market/ScenePieces.h"
#include "market/Seller.h"
#include "market/SellerCharacters.h"
#include "market/TriggeredFlash.h"
#include "market/VisitorPaths.h"
#include "market/WorldButton.h"
#include "market/WorldText.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using ScenePieces::Bar;
using ScenePieces::Node;
using ScenePieces::PathOf;
using ScenePieces::Sprite;
using ScenePieces::Text;

namespace L = MarketLayout;

}  // namespace

// Both references are captured, not copied, so the market and the dialogs have to outlive the
// prefab and each workshop built from it.
engine::Prefab WorkshopTemplate(GlobalState& market, DialogRequests& dialogs) {
  return [&market, &dialogs](engine::GameObject& root) {
    // Nearer parts have smaller z: boardwalk, look, shelf and items, seller, fence, texts.
    std::vector<engine::GameObject*> boardwalks, fences;
    // Four variants lie on the same spot, and their place in the list is the variant number. The
    // fences below are built the same way, so keep both loops in ascending order.
    for (int v = 0; v < 4; ++v) {
      auto& b = Sprite(root, "Boardwalk" + std::to_string(v), "boardwalk_" + std::to_string(v), {0.5f, 1.0f},
                       {0, 0.05f, 0.4f});
      boardwalks.push_back(&b.gameObject());
    }
    // Sits just behind the main look (0.31 against 0.3) and starts hidden, so a second picture can
    // be shown without moving the first.
    auto& lookAlt = Sprite(root, "LookAlt", "workshop_magic_lamp_0", {0.5f, 0.0f}, {0, 0, 0.31f});
    lookAlt.gameObject().SetActive(false);
    auto& look = Sprite(root, "Look", "workshop_magic_lamp_0", {0.5f, 0.0f}, {0, 0, 0.3f});
    auto& icon = Sprite(root, "Icon", "item_magic_lamp", {0.5f, 0.5f}, {-1.55f, 3.35f, 0.2f});
    icon.size = engine::Vector2{0.55f, 0.55f};

    auto& shelf = Sprite(root, "Shelf", "shelf_0", {0.5f, 0.0f}, {L::ShelfX, L::ShelfY, 0.2f});
    // Fills the shelf from left to right and from the bottom row up, three to a row. Item 7 has
    // column 7 % 3 = 1 and row 7 / 3 = 2, so it stands at x -0.3 + 0.3 = 0 and y 0.34 + 0.88 =
    // 1.22. The items are children of the shelf, so these are distances from its foot.
    for (int i = 0; i < 12; ++i) {
      const int column = i % 3, row = i / 3;
      auto& item = Sprite(
          shelf.gameObject(), "Item" + std::to_string(i), "item_magic_lamp", {0.5f, 0.0f},
          {-0.3f + 0.3f * static_cast<float>(column), 0.34f + 0.44f * static_cast<float>(row), -0.01f});
      item.size = engine::Vector2{L::ShelfItemSize, L::ShelfItemSize};
    }
    // The tag and its number share a wrapper, which Building receives besides the text, so both
    // can be moved or hidden together.
    engine::GameObject& tagWrapper = Node(root, "SupplyCount", {L::ShelfX, L::SupplyTagY, -0.3f});
    Sprite(tagWrapper, "Tag", "supply_tag", {0.5f, 0.5f}, {0, 0, 0.01f});
    WorldText& supply = Text(tagWrapper, "Text", {0, 0, 0}, 0.36f);

    engine::GameObject& levelButton =
        Node(root, "LevelButton", {L::LevelButtonX - 2.9f, L::LevelButtonY - 1.1f, -0.3f});
    Sprite(levelButton, "Badge", "level_badge", {0.5f, 0.5f}, {0, 0, 0.01f});
    WorldText& levelText = Text(levelButton, "Text", {0, 0, 0}, 0.34f);
    auto& marker =
        Sprite(levelButton, "UpgradeMarker", "upgrade_arrow", {0.5f, 0.5f}, {0.45f, 0.35f, -0.01f});
    marker.size = engine::Vector2{0.45f, 0.45f};
    marker.gameObject().SetActive(false);
    // The button's own tap area, smaller than the workshop's box further down. Its action is set
    // only after the Building exists.
    levelButton.AddComponent<engine::BoxCollider2D>().size = {0.9f, 0.9f};
    auto& levelTap = levelButton.AddComponent<WorldButton>();

    std::vector<engine::SpriteRenderer*> stars;
    // The middle star (i = 1) is centred at x -1.55, under the item icon; the others stand one
    // spacing to its left and right.
    for (int i = 0; i < 3; ++i) {
      auto& star = Sprite(root, "Star" + std::to_string(i), "star", {0.5f, 0.5f},
                          {-1.55f + (static_cast<float>(i) - 1.0f) * L::StarSpacing, L::StarsY, 0.1f});
      star.size = engine::Vector2{0.3f, 0.3f};
      stars.push_back(&star);
    }
    for (int v = 0; v < 4; ++v) {
      auto& f = Sprite(root, "Fence" + std::to_string(v), "fence_" + std::to_string(v), {0.5f, 0.0f},
                       {0.9f, -0.45f, -0.2f});
      fences.push_back(&f.gameObject());
    }
    auto& gold = Sprite(root, "GoldPile", "gold_pile", {0.5f, 0.0f}, {-0.6f, 0.35f, 0.05f});
    // Behind a river crossing: the finished bridge over it.
    auto& sessionBlock = Sprite(root, "SessionBlock", "bridge", {0.5f, 0.5f}, {-0.3f, 5.95f, 0.35f});
    sessionBlock.gameObject().SetActive(false);
    engine::GameObject& garden = Node(root, "GardenAnchor", {3.4f, -0.4f, -0.15f});
    engine::GameObject& managerButtons =
        Node(root, "ManagerButtons", {L::ManagerButtonX, L::ManagerButtonY, -0.6f});
    // A template is a function on an object, so calling it on a node builds that part in place
    // inside the workshop.
    ManagerButtonsTemplate()(managerButtons);
    // The coin, in front of everything else on the workshop so its box takes the tap.
    engine::GameObject& coinObject = Node(root, "MoneyCoin", {L::CoinX, L::CoinY, -0.7f});
    MoneyCoinTemplate()(coinObject);

    // Paths (world positions follow the workshop).
    engine::GameObject& sellerPath = PathOf(
        root, "SellerPath", {{L::SellerCounterX, L::SellerFloorY, 0}, {L::SellerShelfX, L::SellerFloorY, 0}});
    engine::GameObject& supplierPath =
        PathOf(root, "SupplierPath", {{L::SupplierStopX, L::SupplierStopY, 0}});

    // The seller, standing at the counter.
    engine::GameObject& sellerObject = Node(root, "Seller", {L::SellerCounterX, L::SellerFloorY, 0.0f});
    // The seller moves with the same path follower as the visitors, but without a box or a
    // cooperative walker set here.
    auto& walker = sellerObject.AddComponent<FollowPath>();
    auto& seller = sellerObject.AddComponent<Seller>();
    seller.sellerPath = &sellerPath;
    seller.followPath = &walker;
    // Right of the level badge (and its upgrade arrow) at the counter, so the badge and the hands count
    // stay readable; at the shelf it stays clear of the supply tag.
    seller.stateProgressBar = &Bar(sellerObject, "ProgressBar", {L::SellerBarX, L::SellerBarY, -0.3f});
    // Lies exactly on the plain bar, so a change of position has to be made to both.
    seller.enhancedStateProgressBar =
        &Bar(sellerObject, "EnhancedProgressBar", {L::SellerBarX, L::SellerBarY, -0.3f});
    auto& bubble =
        Sprite(sellerObject, "ExpressionBubble", "expression_bubble", {0.2f, 0.0f}, {0.1f, 1.35f, -0.35f});
    bubble.gameObject().SetActive(false);
    // The animator and the flash sit on the anchor, while the flash's target is the child below
    // it. The target can thus be moved or hidden without touching the object that carries the
    // components.
    engine::GameObject& earn = Node(sellerObject, "EarnMoneyAnchor", {0, 0, 0});
    seller.earnMoneyAnimator = &earn.AddComponent<engine::Animator>();
    engine::GameObject& bling = Node(earn, "EarnMoney", {0, 2.1f, -0.4f});
    auto& burst = Sprite(bling, "Bling", "bling", {0.5f, 0.5f}, {0, 0, 0.02f});
    burst.size = engine::Vector2{0.9f, 0.9f};
    seller.earnMoneyAnimationValue = &Text(bling, "Value", {0, 0.05f, 0}, 0.36f);
    seller.earnMoneyAnimationBoostedValue = &Text(bling, "Boosted", {0, -0.4f, 0}, 0.3f);
    auto& blingFlash = earn.AddComponent<TriggeredFlash>();
    blingFlash.animator = seller.earnMoneyAnimator;
    blingFlash.trigger = "Bling";
    blingFlash.target = &bling;
    // A shown coin takes the sale's amount in; without one (classic variant) the amount rises.
    if (auto* coin = coinObject.GetComponent<MoneyCoin>()) blingFlash.destination = coin->visual;
    seller.earnMoneyAnimationBoostedValue->color = engine::Color::FromRgb(0xF2C94C);
    // Behind the seller (z 0.05) and hidden at first. The manager's icon is attached to it, so the
    // two move together.
    auto& aura = Sprite(sellerObject, "ActiveEffect", "manager_aura", {0.5f, 0.5f}, {0, 0.7f, 0.05f});
    aura.gameObject().SetActive(false);
    seller.activeEffectWrapper = &aura.gameObject();
    // The active manager's icon in the glow (set by the managers).
    auto& managerIcon =
        Sprite(aura.gameObject(), "ManagerIcon", "manager_button", {0.5f, 0.5f}, {0.75f, 0.9f, -0.02f});
    managerIcon.size = engine::Vector2{0.5f, 0.5f};
    seller.activeManagerEffectSprite = &managerIcon.gameObject();
    auto& package = Sprite(root, "PackagePush", "package", {0.5f, 0.5f}, {L::ShelfX - 0.6f, 1.2f, -0.25f});
    package.size = engine::Vector2{0.5f, 0.5f};
    // The anchor stands at the workshop's pivot, so the package has the same local position under
    // it as it had under the root.
    engine::GameObject& packageAnchor = Node(root, "PackageAnchor", {0, 0, 0});
    package.gameObject().SetParent(&packageAnchor, true);
    seller.anchorAnimator = &packageAnchor.AddComponent<engine::Animator>();
    auto& push = packageAnchor.AddComponent<TriggeredFlash>();
    push.animator = seller.anchorAnimator;
    push.trigger = "PushPackage";
    push.target = &package.gameObject();
    push.duration = 0.5f;
    // The distance from the package's start to the counter. With a shelf at x 2 and a counter at
    // -1 the start is 1.4 and the travel -2.4, which ends at -1; the height drops from 1.2 to 0.9.
    push.travel = {L::SellerCounterX - (L::ShelfX - 0.6f), -0.3f, 0.0f};
    engine::GameObject& capacityObject =
        Node(root, "CapacityDisplay", {L::SellerCounterX - 0.92f, 2.2f, -0.3f});
    auto& capacity = capacityObject.AddComponent<CapacityDisplay>();
    capacity.label = &capacityObject.AddComponent<WorldText>();
    capacity.label->height = 0.3f;
    // Over the queue: a visitor at the counter, or in the lane beside it, sorts with the workshop's
    // own row (and its bubble one further), so at a busy counter heads would cover the count.
    capacity.label->sortingOffset = 2;

    // Taps anywhere on the workshop.
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    // With the offset the box spans x -2.2 to 2.2 and y 0 to 4 from the pivot. The visitors' queue
    // and exit lanes, at x -2.68 and -3.13, lie outside it.
    box.size = {4.4f, 4.0f};
    box.offset = {0.0f, 2.0f};

    // From here on the parts above are handed over; a part added to the workshop later needs its
    // pointer set in this block too.
    auto& b = root.AddComponent<Building>();
    b.root = &market;
    b.dialogs = &dialogs;
    b.supplyCount = &supply;
    b.supplyCountWrapper = &tagWrapper;
    b.shelves = &shelf;
    b.packagePush = &package;
    b.goldPileAnchor = &gold.gameObject();
    b.seller = &seller;
    // Seller and Building point to each other, so neither is complete until both lines have run.
    seller.building = &b;
    b.SupplierPath = &supplierPath;
    // Needs the Building, since it writes the path pointers straight into it; the path nodes
    // become children of the workshop and move with it.
    VisitorPaths::Build(root, b);  // queue and exit paths of the visitors
    b.workshopSprite = &look;
    b.workshopSpriteAlt = &lookAlt;
    b.iconSprite = &icon;
    b.sellerLevelButton = &levelButton;
    // Captures the Building by reference; button and Building belong to the same workshop.
    levelTap.onPressed = [&b] { b.OnSellerInfo(); };
    b.sellerLevelButtonText = &levelText;
    b.GardenAnchor = &garden;
    b.sessionBlock = &sessionBlock.gameObject();
    b.boardwalks = boardwalks;
    b.fences = fences;
    b.stars = stars;
    b.sellerUpgradeIndicatorSimple = &marker.gameObject();
    b.managerButtons = &managerButtons;
    b.capacityDisplay = &capacity;
    b.moneyCoin = coinObject.GetComponent<MoneyCoin>();
    // The coin was built before the Building, so its link back is set here. The test covers a coin
    // object without the component, in which case the Building's own pointer is null as well.
    if (auto* coin = coinObject.GetComponent<MoneyCoin>()) coin->building = &b;
    b.animator = &root.AddComponent<engine::Animator>();
    // All three entries hold the same list of shelf pictures, so the choice of entry does not
    // change the look.
    b.shelfSprites = {MarketArt::Shelves(), MarketArt::Shelves(), MarketArt::Shelves()};
    b.availableSellers = SellerCharacterTemplates();
  };
}
