#pragma once
// Base of every dialog and panel. Showing its object (SetActive(true), as the root does) marks a
// dialog open: it joins the ModalStack, comes in front of its siblings, plays the dialog-open sound
// and logs the dialog opened with its id and slot; hiding reverses this. Subclasses redraw in
// OnShown and tidy up in OnHidden. The frame built by ModalFrame (a full-screen backdrop that takes
// every tap, and a close control) calls Close().

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/Tracking.h"

namespace engine {
class RichText;
}

class GlobalState;

class ModalDialog : public engine::Component {
 public:
  // A fixed caption: redrawn from its key whenever the dialog is shown (the locale may have changed).
  struct StaticLabel {
    engine::RichText* text = nullptr;
    std::string key;  // full key ("building.dialogServiceTime")
  };
  std::vector<StaticLabel> staticLabels;
  void RedrawStaticLabels();

  Tracking::DialogID dialogID = Tracking::DialogID::settings;
  bool closableByBack = true;  // Esc / system back closes it when it is on top
  bool playSounds = true;      // the idle dialog plays its own closing sound
  bool logDialog = true;
  // The market's root, set by the interface's builders (none: a dialog shown without a market, whose
  // payments then wait in the record).
  GlobalState* root = nullptr;

  bool isShown() const;
  // Shows the dialog directly (nested dialogs; the root's rules apply only to its own requests).
  void Show();
  // Hides the dialog (the close control, the back action, the dialog's own buttons).
  void Close();
  // The slot logged with the dialog's open and close events, -1 for none.
  virtual int trackingSlot() const { return -1; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  virtual void OnShown() {}
  virtual void OnHidden() {}

 private:
  bool _open = false;
  int _loggedSlot = -1;
};
