/*
 * Builds the coin as two branches under an object that stays active: a visual with sprite, amount
 * and tap box, and a burst of particles. The MoneyCoin component is added last and receives
 * pointers to both.
 */
#include "market/MarketArt.h"
#include "market/MarketLayout.h"
#include "market/MarketTemplates.h"
#include "market/MoneyCoin.h"
#include "market/WorldText.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"

namespace L = MarketLayout;

// The coin hangs over its workshop: placed by the workshop template at MarketLayout::CoinX/CoinY,
// in front of the workshop's parts so its box wins the tap.
engine::Prefab MoneyCoinTemplate() {
  return [](engine::GameObject& root) {
    engine::GameObject& visual = root.CreateChild("Visual");
    auto& coin = visual.AddComponent<engine::SpriteRenderer>();
    coin.sprite = MarketArt::Load("money_coin");
    coin.size = engine::Vector2{L::CoinSize, L::CoinSize};
    engine::GameObject& label = visual.CreateChild("Value");
    label.SetLocalPosition({L::CoinValueX, -L::CoinSize * 0.5f - 0.22f, -0.01f});
    auto& value = label.AddComponent<WorldText>();
    value.height = 0.34f;
    value.maxWidth = L::CoinValueMaxWidth;
    auto& box = visual.AddComponent<engine::BoxCollider2D>();
    // The box is 0.8 * 1.3 = 1.04 wide and 1.44 high. Lowered by 0.2 it spans y from -0.92 to
    // 0.52, so it also takes in the label's centre at -0.62.
    box.size = {L::CoinSize * 1.3f, L::CoinSize * 1.3f + 0.4f};
    box.offset = {0.0f, -0.2f};

    // Kept outside the visual, because a collection hides the visual just before it plays the
    // burst.
    engine::GameObject& burst = root.CreateChild("Celebration");
    burst.SetLocalPosition({0.0f, 0.0f, -0.02f});
    auto& particles = burst.AddComponent<engine::ParticleSystem>();
    particles.sprite = MarketArt::Load("coin_particle");
    particles.playOnAwake = false;
    particles.looping = false;
    particles.duration = 0.15f;
    // Gives about 120 * 0.15 = 18 particles in one burst, below the cap of 40.
    particles.emissionRate = 120.0f;
    particles.maxParticles = 40;
    particles.startLifetime = 0.8f;
    particles.startSpeedMin = 2.0f;
    particles.startSpeedMax = 4.5f;
    particles.direction = 90.0f;
    particles.spread = 70.0f;
    particles.gravity = 9.0f;
    particles.startSize = 0.32f;
    particles.endSize = 0.22f;
    particles.endColor = engine::Color::White().WithAlpha(0.0f);

    auto& money = root.AddComponent<MoneyCoin>();
    money.visual = &visual;
    money._value = &value;
    money.moneyCelebration = &particles;
  };
}
