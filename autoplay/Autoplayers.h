#pragma once
// The scripted players by the name `bazaar --autoplay NAME` takes.

#include <memory>
#include <string>

#include "autoplay/Autoplayer.h"

namespace autoplay {

// "tutorial, ..." for help texts and errors.
std::string AutoplayerNames();
bool IsAutoplayerName(const std::string& name);
// nullptr for an unknown name.
std::unique_ptr<Autoplayer> MakeAutoplayer(const std::string& name, const AutoplayOptions& options);

}  // namespace autoplay
