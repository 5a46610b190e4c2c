#include "platform/render/Clipboard.h"

#include <SDL.h>

namespace engine {

void SystemClipboard::SetText(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

std::string SystemClipboard::GetText() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

}  // namespace engine
