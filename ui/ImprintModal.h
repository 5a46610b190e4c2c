#pragma once
// The imprint: who makes the game, its version and where the credits of the art material are.

#include "ui/ModalDialog.h"

namespace engine {
class RichText;
}

class ImprintModal final : public ModalDialog {
 public:
  ImprintModal() { dialogID = Tracking::DialogID::imprint; }

  engine::RichText* versionText = nullptr;  // "Version 1.8.9, build 108"

  // The version line in the current locale.
  static std::string VersionLine();

 protected:
  void OnShown() override;
};
