/*
 * Steps a pool of particles through time and draws them. Simulate ages and moves the living ones,
 * drops the expired, then, while playing, turns elapsed time into a whole number of new particles
 * through Emit. Play restarts the cycle but keeps particles already in flight. Stop ends the timed
 * emission, yet Simulate goes on moving what is left until it expires.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace engine {

namespace {
constexpr float DegToRad = 3.14159265358979f / 180.0f;
}

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

void ParticleSystem::Play() {
  _playing = true;
  _time = 0.0f;
  _emitDebt = 0.0f;
}

void ParticleSystem::Stop() {
  _playing = false;
}

void ParticleSystem::Clear() {
  _particles.clear();
}

float ParticleSystem::Uniform(float lo, float hi) {
  // An empty range gives lo without using up a random number, so a spread of 0 fires exactly along
  // direction.
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(_random);
}

void ParticleSystem::Emit(int count) {
  const Vector3 origin = gameObject().position();
  // At the cap the rest of a burst is dropped, not postponed: Simulate has already taken it off
  // the debt.
  for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
    const float angle = (direction + Uniform(-spread * 0.5f, spread * 0.5f)) * DegToRad;
    const float speed = Uniform(startSpeedMin, startSpeedMax);
    _particles.push_back(
        {origin.xy(), {std::cos(angle) * speed, std::sin(angle) * speed}, 0.0f, startLifetime});
  }
}

void ParticleSystem::Update() {
  Simulate(clock().deltaTime());
}

void ParticleSystem::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  for (auto& p : _particles) {
    p.age += seconds;
    p.velocity.y -= gravity * seconds;
    p.position = p.position + p.velocity * seconds;
  }
  // Removing before emitting frees room under maxParticles for this step's new particles.
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_playing) return;
  _time += seconds;
  // The fraction carries over: at 10 per second, steps of 0.25 s emit 2, then 3.
  _emitDebt += emissionRate * seconds;
  const int count = static_cast<int>(_emitDebt + 1e-4f);  // 10 steps of 0.3 make 3, not 2.9999
  _emitDebt -= static_cast<float>(count);
  Emit(count);
  // Looping keeps the overshoot, so 1.05 s of a 1 s cycle becomes 0.05. The lower bound keeps fmod
  // from dividing by zero.
  if (_time >= duration) {
    if (looping)
      _time = std::fmod(_time, std::max(duration, 1e-3f));
    else
      _playing = false;
  }
}

void ParticleSystem::Draw(Renderer& renderer, const Camera& camera) {
  const Sprite& s = sprite ? *sprite : *Sprite::White();
  for (const Particle& p : _particles) {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const float size = startSize + (endSize - startSize) * t;
    const Color c = Color::Lerp(startColor, endColor, t);
    if (size <= 0.0f || c.a <= 0.0f) continue;
    const PixelRect px =
        WorldToViewportPixels(camera, {p.position.x - size * 0.5f, p.position.y - size * 0.5f, size, size});
    renderer.DrawSprite(s, px, c);
  }
}

}  // namespace engine
