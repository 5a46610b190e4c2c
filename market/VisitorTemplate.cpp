/*
 * Builds one visitor object in code: the returned prefab is a function that adds the parts to an
 * empty object and connects them through plain pointers. Visitor is the hub: it gets the path
 * follower, the coin, the bubbles and the sparks, while the path follower gets the box and the
 * walker it steers by. The randomizer and the visitor list are not set here;
 * VisitorFactory::CreateVisitor adds them to each new visitor.
 */
#include "market/MarketTemplates.h"

#include "economy/GlobalConstants.h"
#include "market/CooperativeWalker.h"
#include "market/FollowPath.h"
#include "market/MarketLayout.h"
#include "market/Visitor.h"
#include "market/VisitorLayout.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/Assets.h"
#include "platform/render/SpriteRenderer.h"
#include "presentation/EmotionBubble.h"
#include "presentation/VisitorEmotionsController.h"

namespace {

namespace V = VisitorLayout;

// Scales the picture to the given width and keeps its proportions: one of 2 by 3 units at width
// 0.5 becomes 0.5 × 3 / 2 = 0.75 high. The sprite must load and have a width above zero, as its
// size is used as the divisor.
engine::SpriteRenderer& SpriteChild(engine::GameObject& root, const char* name, const char* art,
                                    engine::Vector3 at, float width) {
  engine::GameObject& o = root.CreateChild(name);
  o.SetLocalPosition(at);
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  sr.sprite = engine::Assets::LoadSprite(art);
  const engine::Vector2 size = sr.sprite->worldSize();
  sr.size = engine::Vector2{width, width * size.y / size.x};
  return sr;
}

}  // namespace

// The visitor: its walker with a box on the "Visitor" layer, the joker's coin, the talking and emotion
// bubbles and the celebration sparks. The character is added when the visitor begins.
engine::Prefab VisitorTemplate(GlobalState& market) {
  // The market is captured by reference, so it has to outlive the prefab and the visitors made
  // from it.
  return [&market](engine::GameObject& root) {
    root.layer = MarketLayout::VisitorLayer;
    auto& box = root.AddComponent<engine::BoxCollider2D>();
    box.size = {V::BoxWidth, V::BoxHeight};
    // Half the height up, so the box reaches from the feet (0) to 0.62 and not below them.
    box.offset = {0.0f, V::BoxHeight / 2};
    auto& walker = root.AddComponent<CooperativeWalker>();
    auto& path = root.AddComponent<FollowPath>();
    path.boxCollider = &box;
    path.cooperativeWalker = &walker;
    path.maxDistanceToCollider = V::LookAhead;
    path.animationSpeedFactor = 1.0f;
    auto& visitor = root.AddComponent<Visitor>();
    visitor.root = &market;
    visitor.followPath = &path;

    engine::SpriteRenderer& coin =
        SpriteChild(root, "JokerCoin", "hud/item_coin.svg", {0, V::CoinY, -0.01f}, V::CoinSize);
    // The coin, both bubbles and the sparks start hidden, so a fresh visitor shows none of them.
    coin.gameObject().SetActive(false);
    visitor.jokerCoin = &coin.gameObject();

    engine::SpriteRenderer& talking = SpriteChild(root, "TalkingBubble", "visitors/bubble_talking.svg",
                                                  {V::BubbleX, V::BubbleY, -0.01f}, V::BubbleWidth);
    talking.gameObject().SetActive(false);
    visitor.talkingBubble = &talking.gameObject();

    // Mirrors the talking bubble on the other side of the head, so both can show without
    // overlapping.
    engine::SpriteRenderer& emotion = SpriteChild(root, "EmotionsBubble", "visitors/bubble_neutral.svg",
                                                  {-V::BubbleX, V::BubbleY, -0.01f}, V::BubbleWidth);
    engine::GameObject& bubble = emotion.gameObject();
    auto& animator = bubble.AddComponent<engine::Animator>();
    animator.controller = EmotionBubble::Controller();
    auto& faces = bubble.AddComponent<EmotionBubble>();
    faces.neutralSprite = engine::Assets::LoadSprite("visitors/bubble_neutral.svg");
    faces.sadSprite = engine::Assets::LoadSprite("visitors/bubble_sad.svg");
    // One controller for each of the two states, told apart by the state name.
    for (const char* shownOnce : {"SadPop", "NeutralPop"})
      bubble.AddComponent<VisitorEmotionsController>().state = shownOnce;
    bubble.SetActive(false);
    visitor.emotionsBubble = &animator;

    engine::GameObject& sparks = root.CreateChild("PurchaseCelebration");
    sparks.SetLocalPosition({0, V::ParticlesY, -0.02f});
    auto& particles = sparks.AddComponent<engine::ParticleSystem>();
    particles.sprite = engine::Assets::LoadSprite("visitors/confetti.svg");
    particles.playOnAwake = false;
    // A burst of 0.15 seconds at 80 a second gives about 12 particles, which stays below the limit
    // of 16.
    particles.duration = 0.15f;
    particles.emissionRate = 80.0f;
    particles.maxParticles = 16;
    particles.startLifetime = 0.7f;
    particles.startSpeedMin = 1.2f;
    particles.startSpeedMax = 2.2f;
    particles.spread = 70.0f;
    particles.gravity = 4.0f;
    particles.startSize = 0.16f;
    particles.endSize = 0.08f;
    particles.startColor = engine::Color::FromRgb(0xF2C14E);
    particles.endColor = engine::Color::FromRgb(0xC8463D).WithAlpha(0.0f);
    sparks.SetActive(false);
    visitor.purchaseCelebrationParticle = &particles;
  };
}
