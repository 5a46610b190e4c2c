#pragma once
// The mega boost dialog: after a watched rewarded video every item price doubles for five minutes,
// followed by an hour's cooldown. The video button reads "Loading…" until an ad is ready; a video
// that ends while the dialog is no longer shown, or while a boost already runs, starts nothing.

#include <cstdint>

#include "platform/core/Subscription.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class Animator;
class Image;
class RichText;
}  // namespace engine

class MegaBoostModal final : public ModalDialog {
 public:
  // Scene settings.
  PanelKit::LabelledButton adButton;  // its label is adText
  engine::RichText* adTextLoading = nullptr;
  engine::Image* videoImage = nullptr;
  engine::Animator* megaBoostActivationPanelAnimator = nullptr;  // trigger "flash" on a started boost

  void TriggerAd();
  void OnAdReady();

  void Awake() override;

 protected:
  void OnShown() override;

 private:
  void RefreshAdButton();
  void OnBoostAdFinished(bool watched, std::uint64_t showing);

  std::uint64_t _showing = 0;
  engine::Subscription _onAdReady;
};
