/*
 * Converts between world units and screen pixels using the object's position, orthographicSize and
 * the world's Screen. These are read anew on each call, so a changed screen size takes effect at
 * once. Both conversions use pixelsPerUnit for x and y alike, and Main picks from the registry
 * that OnEnable and OnDisable maintain.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/core/WorldRegistry.h"

namespace engine {

namespace {
// The screen of the world a component lives in.
const Screen& ScreenOf(const Component& c) {
  return c.gameObject().world().screen();
}
}  // namespace

void Camera::OnEnable() {
  WorldRegistry<Camera>::Add(world(), this);
}
void Camera::OnDisable() {
  WorldRegistry<Camera>::Remove(world(), this);
}

Rect Camera::pixelRect() const {
  return {0.0f, 0.0f, static_cast<float>(ScreenOf(*this).width()),
          static_cast<float>(ScreenOf(*this).height())};
}
int Camera::pixelWidth() const {
  return ScreenOf(*this).width();
}
int Camera::pixelHeight() const {
  return ScreenOf(*this).height();
}
float Camera::aspect() const {
  return ScreenOf(*this).height() > 0
             ? static_cast<float>(ScreenOf(*this).width()) / static_cast<float>(ScreenOf(*this).height())
             : 1.0f;
}
float Camera::pixelsPerUnit() const {
  // The visible height is twice orthographicSize: 1920 pixels at size 5 give 192. A size of zero
  // or less yields 1 instead of dividing by zero.
  return orthographicSize > 0.0f ? static_cast<float>(ScreenOf(*this).height()) / (2.0f * orthographicSize)
                                 : 1.0f;
}

Rect Camera::visibleWorldRect() const {
  const Vector3 c = gameObject().position();
  const float h = 2.0f * orthographicSize;
  const float w = h * aspect();
  return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

// The camera's position lands at the screen's centre. On 1080 x 1920 at size 5 with the camera at
// the origin, (1, 2) becomes (732, 1344).
Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 c = gameObject().position();
  const float ppu = pixelsPerUnit();
  return {(world.x - c.x) * ppu + static_cast<float>(ScreenOf(*this).width()) * 0.5f,
          (world.y - c.y) * ppu + static_cast<float>(ScreenOf(*this).height()) * 0.5f, world.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 c = gameObject().position();
  const float ppu = pixelsPerUnit();
  return {(screen.x - static_cast<float>(ScreenOf(*this).width()) * 0.5f) / ppu + c.x,
          (screen.y - static_cast<float>(ScreenOf(*this).height()) * 0.5f) / ppu + c.y, screen.z};
}

Camera* Camera::Main(const World& world) {
  const auto& cameras = WorldRegistry<Camera>::Of(world);
  // The whole list is searched before the fallback, so an untagged camera enabled earlier does not
  // beat a tagged one.
  for (Camera* c : cameras)
    if (c->gameObject().tag == "MainCamera") return c;
  return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace engine
