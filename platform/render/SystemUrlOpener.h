#pragma once
// The system's opener of addresses through SDL (the desktop's default browser or mail program,
// started by SDL without a shell). Only validated addresses reach it (UrlOpener::Open).

#include "platform/core/UrlOpener.h"

namespace engine {

class SystemUrlOpener final : public UrlOpener {
 protected:
  bool Launch(const std::string& url) override;
};

}  // namespace engine
