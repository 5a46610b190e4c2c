#pragma once
// Simple particle effects (coin sparkles, dust, celebrations): particles emitted at a rate or in
// bursts from the object's position, flying in a cone with gravity, shrinking or growing and fading
// from a start to an end colour over their lifetime. Random draws come from the system's own
// seeded generator, so a run replays identically.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector.h"
#include "platform/render/Drawable.h"
#include "platform/render/Sprite.h"

namespace engine {

class ParticleSystem final : public Drawable {
 public:
  std::shared_ptr<const Sprite> sprite;  // default: a plain square
  float duration = 1.0f;                 // seconds of emission per cycle
  bool looping = false;
  bool playOnAwake = true;
  float emissionRate = 10.0f;  // particles per second while emitting
  int maxParticles = 200;
  float startLifetime = 1.0f;
  float startSpeedMin = 1.0f, startSpeedMax = 2.0f;  // world units per second
  float direction = 90.0f;                           // degrees, 0 = +x, 90 = up
  float spread = 30.0f;                              // cone angle in degrees around `direction`
  float gravity = 0.0f;                              // world units per second squared, downwards
  float startSize = 0.2f, endSize = 0.2f;            // world units
  Color startColor = Color::White();
  Color endColor = Color::White().WithAlpha(0.0f);

  void SetSeed(std::uint32_t seed) { _random.seed(seed); }
  void Play();
  void Stop();  // stops emitting; living particles fade out
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return _playing; }
  bool isAlive() const { return _playing || !_particles.empty(); }
  int particleCount() const { return static_cast<int>(_particles.size()); }

  void Awake() override;
  void Update() override;
  // Moves the system on by `seconds` (Update does this with the frame time).
  void Simulate(float seconds);
  void Draw(Renderer& renderer, const Camera& camera) override;

  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0.0f;
    float lifetime = 1.0f;
  };
  const std::vector<Particle>& particles() const { return _particles; }

 private:
  float Uniform(float lo, float hi);

  std::vector<Particle> _particles;
  std::mt19937 _random{12345};
  float _time = 0.0f;
  float _emitDebt = 0.0f;
  bool _playing = false;
};

}  // namespace engine
