/*
 * Builds a throwaway object with one particle child per layer, each emitting once for a fraction
 * of a second. The layers differ in sprite, colours, size, speed and count; the other particle
 * settings are shared. A DestroyAfter on the parent object ends the effect, so callers need not
 * keep the returned reference.
 */
#include "market/Celebration.h"

#include "market/DestroyAfter.h"
#include "market/MarketArt.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Assets.h"

namespace Celebration {

engine::GameObject& Burst(engine::World& world, engine::GameObject* parent, engine::Vector3 worldPosition,
                          int sortingOrder) {
  engine::GameObject& burst = world.CreateObject("Celebration", parent);
  burst.SetPosition(worldPosition);
  burst.sortingOrder = sortingOrder;
  struct Layer {
    const char* name;
    MarketArt::SpritePtr sprite;
    engine::Color start, end;
    float size, speedMin, speedMax;
    int count;
  };
  const Layer layers[] = {
      {"Confetti", engine::Assets::LoadSprite("visitors/confetti.svg"), engine::Color::FromRgb(0xF2C14E),
       engine::Color::FromRgb(0xC8463D).WithAlpha(0.0f), 0.28f, 3.0f, 6.0f, 36},
      {"Sparks", MarketArt::Load("coin_particle"), engine::Color::White(),
       engine::Color::White().WithAlpha(0.0f), 0.3f, 2.0f, 4.5f, 18},
  };
  for (const Layer& layer : layers) {
    auto& particles = burst.CreateChild(layer.name).AddComponent<engine::ParticleSystem>();
    particles.sprite = layer.sprite;
    particles.looping = false;
    particles.duration = 0.2f;
    particles.maxParticles = layer.count;
    // The whole count is emitted within the duration: 36 pieces of confetti in 0.2 s make a rate
    // of 180 per second, 18 sparks make 90.
    particles.emissionRate = static_cast<float>(layer.count) / particles.duration;
    particles.startLifetime = 1.1f;
    particles.startSpeedMin = layer.speedMin;
    particles.startSpeedMax = layer.speedMax;
    particles.direction = 90.0f;
    particles.spread = 75.0f;
    particles.gravity = 6.0f;
    particles.startSize = layer.size;
    particles.endSize = layer.size * 0.6f;
    particles.startColor = layer.start;
    particles.endColor = layer.end;
    particles.gameObject().sortingOrder = sortingOrder;
  }
  // The last particle appears at about 0.2 s and lives 1.1 s, so the burst has faded by about 1.3
  // s, well before the object is removed.
  burst.AddComponent<DestroyAfter>().seconds = Lifetime;
  return burst;
}

}  // namespace Celebration
