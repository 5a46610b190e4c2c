/*
 * Passes text to and from SDL's clipboard; a failed copy is only logged, so the caller is not
 * told.
 */
#include "platform/render/Clipboard.h"

#include <SDL.h>

#include "platform/core/Log.h"

namespace engine {

void SystemClipboard::SetText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0)
    Log::Warning(std::string("could not copy to the clipboard: ") + SDL_GetError());
}

std::string SystemClipboard::GetText() const {
  char* text = SDL_GetClipboardText();
  // SDL allocates the text, so it is copied before SDL_free; null becomes an empty string.
  std::string out = text ? text : "";
  SDL_free(text);
  return out;
}

}  // namespace engine
