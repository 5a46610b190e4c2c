#pragma once
// Read-back of drawn frames for whoever photographs the game's own screen: a request asks for a
// downscaled copy of the next frame once it is completely drawn, and gets it as RGBA pixels
// (rows from the top; FrameImage::RowsFromBottom cuts bands counted from the bottom edge).
// The composition root installs one and connects it to the scene renderer.

#include <functional>
#include <vector>

#include "platform/render/FrameImage.h"

namespace engine {

class Renderer;

class FrameCapture {
 public:
  using Callback = std::function<void(const FrameImage&)>;

  static FrameCapture* Instance();

  // Asks for the next drawn frame scaled to `width` x `height` (bilinear). Requests with a
  // non-positive size are refused (returns false).
  bool Request(int width, int height, Callback callback);
  std::size_t pendingRequests() const { return _requests.size(); }

  // Called after each frame is drawn (SceneRenderer's frame-drawn listener).
  void OnFrameDrawn(Renderer& renderer);

 private:
  struct Pending {
    int width;
    int height;
    Callback callback;
  };
  std::vector<Pending> _requests;
};

}  // namespace engine
