#pragma once
// The idle cash dialog: what the market earned while the player was away, collected once, or twice
// after a rewarded video. A shown amount is paid exactly once: closing the dialog by anything but a
// collection (the close control, Esc) pays the single amount and logs it as the single collection; a
// game quit with the dialog open leaves the amount pending in the game record (saved), and the next
// start shows it again with that absence's earnings added. A second absence while it is open adds to
// the amount shown. The video button reads "Loading…" until an ad is ready.

#include <cstdint>

#include "platform/core/Color.h"
#include "platform/core/Subscription.h"
#include "state/SceneInterfaces.h"
#include "ui/IdleCashPayout.h"
#include "ui/ModalDialog.h"
#include "ui/PanelKit.h"

namespace engine {
class Image;
class ParticleSystem;
class RichText;
}  // namespace engine

class IdleModal final : public ModalDialog, public IdleCashDialogInterface {
 public:
  using ModalDialog::Show;

  // Scene settings.
  engine::RichText* dialogContent = nullptr;
  PanelKit::LabelledButton adButton;  // "Collect 2x"; its label is adText
  engine::RichText* adTextLoading = nullptr;
  engine::Image* videoImage = nullptr;
  PanelKit::LabelledButton collectButton;
  engine::Color activeTextColor = PanelKit::TextLight;
  engine::Color inactiveTextColor = PanelKit::TextMuted;
  engine::ParticleSystem* moneyDollarBillShower = nullptr;

  // Shows the dialog with the time away and the money earned, added to an amount still pending (shown,
  // or left by a game quit with the dialog open).
  void Show(double idleDurationSeconds, const PseudoCash& moneyEarned) override;
  void TriggerAd();
  // Pays once (doubled after a watched video) and hides the dialog; nothing when already paid.
  void Collect(bool doubled);
  void OnAdReady();
  void OnLocaleChanged();

  const IdleCashPayout& payout() const { return _payout; }

  void Awake() override;

 protected:
  void OnShown() override;
  void OnHidden() override;

 private:
  void RefreshAdButton();
  void BuildContent();
  // Pays the offered amount once (doubled by the video) through the market's model; false when nothing
  // was paid.
  bool Pay(bool doubled);

  IdleCashPayout _payout;
  std::uint64_t _showing = 0;  // numbers the showings, so a late video pays no later showing
  engine::Subscription _onAdReady;
  engine::Subscription _onLocale;
};
