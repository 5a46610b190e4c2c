#include "platform/render/FrameCapture.h"

#include "platform/core/Instance.h"
#include "platform/render/Renderer.h"

namespace engine {

FrameCapture* FrameCapture::Instance() {
  return InstanceSlot<FrameCapture>::Get();
}

bool FrameCapture::Request(int width, int height, Callback callback) {
  if (width <= 0 || height <= 0 || !callback) return false;
  _requests.push_back({width, height, std::move(callback)});
  return true;
}

void FrameCapture::OnFrameDrawn(Renderer& renderer) {
  // Callbacks may ask for the next frame again: they go to the next round.
  std::vector<Pending> now;
  now.swap(_requests);
  for (Pending& p : now)
    p.callback(renderer.ReadFrameScaled(p.width, p.height));
}

}  // namespace engine
