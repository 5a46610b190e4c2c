/*
 * Keeps the open dialogs in opening order and passes on whether there are any. Push and Remove
 * change the list and Publish reports it; Update drops dialogs that vanished unannounced before it
 * handles the back key. Entries are handles, so a destroyed dialog is recognised as dead and not
 * dereferenced.
 */
#include "ui/ModalStack.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "state/DialogRequests.h"
#include "ui/ModalDialog.h"

void ModalStack::Awake() {
  if (!dialogs) throw std::logic_error("ModalStack: no dialog router");
  // The first stack takes the slot. A second one leaves _installed false, so its OnDestroy does
  // not clear the first one's entry.
  if (!engine::InstanceSlot<ModalStack>::Get()) {
    engine::InstanceSlot<ModalStack>::Install(this);
    _installed = true;
  }
}

void ModalStack::OnDestroy() {
  if (_installed && engine::InstanceSlot<ModalStack>::Get() == this)
    engine::InstanceSlot<ModalStack>::Reset();
  _installed = false;
}

void ModalStack::Prune() {
  std::erase_if(_open, [](const engine::Handle<ModalDialog>& h) { return !h.alive() || !h->isShown(); });
}

std::vector<ModalDialog*> ModalStack::openDialogs() const {
  std::vector<ModalDialog*> out;
  for (const auto& h : _open)
    if (ModalDialog* d = h.Get(); d && d->isShown()) out.push_back(d);
  return out;
}

ModalDialog* ModalStack::Top() const {
  const auto open = openDialogs();
  return open.empty() ? nullptr : open.back();
}

bool ModalStack::IsOpen(const ModalDialog& dialog) const {
  const auto open = openDialogs();
  return std::find(open.begin(), open.end(), &dialog) != open.end();
}

bool ModalStack::CloseTop() {
  const auto open = openDialogs();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    // True means that the back action was used up, not that a dialog closed; only the top dialog
    // is looked at.
    if (!(*it)->closableByBack) return true;  // the top dialog keeps the back action to itself
    (*it)->Close();
    return true;
  }
  return false;
}

void ModalStack::Push(ModalDialog& dialog) {
  Prune();
  // A dialog already listed is taken out first, so it moves to the top and is never listed twice.
  std::erase_if(_open, [&](const engine::Handle<ModalDialog>& h) { return h.Get() == &dialog; });
  _open.emplace_back(dialog);
  Publish();
}

void ModalStack::Remove(ModalDialog& dialog) {
  std::erase_if(_open, [&](const engine::Handle<ModalDialog>& h) { return h.Get() == &dialog; });
  Prune();
  Publish();
}

void ModalStack::Publish() {
  dialogs->isModalOpen = !_open.empty();
  // The callback hears only of switches between empty and not empty: a second dialog over the
  // first is not reported. _published is set before the call, so a change made inside the callback
  // is compared with the new value.
  if (_published != !_open.empty()) {
    _published = !_open.empty();
    if (onOpenChanged) onOpenChanged(_published);
  }
}

void ModalStack::Update() {
  // A dialog destroyed without being hidden drops out here.
  const std::size_t before = _open.size();
  Prune();
  if (_open.size() != before) Publish();
  const engine::Input* input = engine::Input::Instance();
  if (!input) return;
  for (engine::Input::NavigationKey key : input->keys())
    if (key == engine::Input::KeyBack) CloseTop();
}
