/*
 * Turns the touches of an Input into pointer calls on interface handlers. When a finger goes down,
 * the handlers for press and drag are chosen and stored under its id; later phases work from that
 * record until the finger lifts. Handlers are kept as handles because a call may remove one. The
 * same raycast also tells the Input whether a point lies on the interface.
 */
#include "platform/widgets/UiEventSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/core/WorldRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Drawable.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/CanvasGroup.h"
#include "platform/widgets/Graphic.h"

namespace engine {

Input* UiEventSystem::TheInput() const {
  return input ? input : Input::Instance();
}

void UiEventSystem::OnEnable() {
  InstallHitTest();
}

// Runs on each Update too, since the Input may appear or be exchanged after enabling. The former
// Input loses its callback first, so at most one holds it.
void UiEventSystem::InstallHitTest() {
  Input* in = TheInput();
  if (!in || in == _hitTestOn) return;
  if (_hitTestOn) _hitTestOn->SetInterfaceHitTest(nullptr);
  const World* w = &world();
  // The callback keeps a bare pointer to the world and must not outlive it; OnDisable takes it
  // off.
  in->SetInterfaceHitTest([w](Vector2 p) { return RaycastAll(*w, p) != nullptr; });
  _hitTestOn = in;
}

void UiEventSystem::OnDisable() {
  if (_hitTestOn) _hitTestOn->SetInterfaceHitTest(nullptr);
  _hitTestOn = nullptr;
  // Fingers still down are forgotten, and their later phases are ignored until they touch anew.
  _pointers.clear();
  _selected.Reset();
}

Graphic* UiEventSystem::RaycastAll(const World& world, Vector2 screen) {
  std::vector<Canvas*> canvases;
  for (ScreenLayer* l : WorldRegistry<ScreenLayer>::Of(world))
    if (auto* c = dynamic_cast<Canvas*>(l)) canvases.push_back(c);
  // Drawing order (as the scene renderer sorts), then tested front to back.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  // Walking the stable order backwards lets the later of two canvases with equal order win, as it
  // is drawn on top. Orders 0, 5, 5 are tested as second 5, first 5, 0.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (Graphic* g = (*it)->Raycast(screen)) return g;
  return nullptr;
}

// Looks at the topmost graphic alone, then climbs its parents to the nearest active handler that
// wants this kind of input. A touch on a button inside a scroll view can thus find the button for
// the press and the scroll view for the drag.
Handle<PointerHandler> UiEventSystem::HandlerAt(Vector2 screen, bool press) const {
  Graphic* g = RaycastAll(world(), screen);
  if (!g) return {};
  for (const GameObject* o = &g->gameObject(); o; o = o->parent())
    for (const auto& c : o->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->isActiveAndEnabled() && (press ? h->WantsPress() : h->WantsDrag()))
        return Handle<PointerHandler>::From(h);
    }
  return {};
}

void UiEventSystem::Update() {
  InstallHitTest();
  Input* in = TheInput();
  if (!in) return;
  for (const Touch& t : in->touches()) {
    PointerEvent e{t.fingerId, t.position, t.deltaPosition, t.position};
    if (t.phase == TouchBegan) {
      Pointer p;
      p.press = HandlerAt(t.position, true);
      p.drag = HandlerAt(t.position, false);
      p.pressPosition = t.position;
      p.inside = static_cast<bool>(p.press);
      // Pressing the selected button again spares it the Deselect call.
      if (_selected && !(_selected == p.press))
        if (auto* b = dynamic_cast<Button*>(_selected.Get())) b->Deselect();
      _selected.Reset();
      if (p.press) p.press->OnPointerDown(e);
      _pointers[t.fingerId] = p;
      continue;
    }
    auto it = _pointers.find(t.fingerId);
    // This finger went down before its touches were being followed.
    if (it == _pointers.end()) continue;
    Pointer& p = it->second;
    e.pressPosition = p.pressPosition;
    if (!p.press) p.press.Reset();
    if (!p.drag) p.drag.Reset(), p.dragging = false;
    if (t.phase == TouchMoved || t.phase == TouchStationary) {
      const Vector2 moved = t.position - p.pressPosition;
      // Distance is measured from the press point, so a slow drag also counts. Once it starts, the
      // press is released and its handle emptied, so no click follows.
      if (!p.dragging && p.drag && moved.Length() >= dragThreshold) {
        p.dragging = true;
        if (PointerHandler* press = p.press.Get()) press->OnPointerUp(e);
        p.press.Reset();
        // Each call below may remove a handler (a button closing its panel): each reads its handle anew.
        if (PointerHandler* drag = p.drag.Get()) drag->OnBeginDrag(e);
      }
      if (PointerHandler* drag = p.drag.Get(); drag && p.dragging && t.phase == TouchMoved) drag->OnDrag(e);
      if (p.press) {
        // Enter and exit are sent just when the finger crosses the handler's border, not on every
        // move.
        const bool inside = HandlerAt(t.position, true) == p.press;
        if (PointerHandler* press = p.press.Get(); press && inside != p.inside) {
          p.inside = inside;
          if (inside)
            press->OnPointerEnter(e);
          else
            press->OnPointerExit(e);
        }
      }
      continue;
    }
    // Ended or canceled.
    if (PointerHandler* press = p.press.Get()) {
      press->OnPointerUp(e);
      // A click needs the finger to lift over the handler it pressed; a cancelled touch gets the
      // release alone. The handle is read again because the release may have removed the handler.
      if (t.phase == TouchEnded && HandlerAt(t.position, true) == p.press) {
        _selected = p.press;
        if (PointerHandler* clicked = p.press.Get()) clicked->OnPointerClick(e);
      }
    }
    if (PointerHandler* drag = p.drag.Get(); drag && p.dragging) drag->OnEndDrag(e);
    _pointers.erase(it);
  }
}

}  // namespace engine
