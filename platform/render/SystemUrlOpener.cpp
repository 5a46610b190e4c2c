/*
 * Hands an address to SDL to open, logs the outcome and returns whether SDL reported success.
 */
#include "platform/render/SystemUrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine {

bool SystemUrlOpener::Launch(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("could not open address " + url + ": " + SDL_GetError());
    return false;
  }
  Log::Info("opened address " + url);
  return true;
}

}  // namespace engine
