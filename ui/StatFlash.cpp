/*
 * Runs colour flashes on texts from a list of entries. `FlashChanged` compares a snapshot with the
 * current texts slot by slot and hands the differing ones to `Flash`; `Update` then fades each
 * entry and drops it when its time is up. The list holds raw pointers, so a text must outlive its
 * flash or `StopAll` must run first.
 */
#include "ui/StatFlash.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/widgets/Text.h"

const engine::Color StatFlash::Highlight = engine::Color::FromRgb(0x1f9e3a);

StatFlash::Snapshot StatFlash::Before(std::vector<engine::RichText*> texts) {
  Snapshot s;
  s.texts = std::move(texts);
  s.before.reserve(s.texts.size());
  // A null text still takes a slot, as an empty string, so both lists share their indices.
  for (const engine::RichText* t : s.texts)
    s.before.push_back(t ? t->text() : std::string());
  return s;
}

int StatFlash::FlashChanged(const Snapshot& snapshot) {
  int flashed = 0;
  for (std::size_t i = 0; i < snapshot.texts.size(); ++i) {
    engine::RichText* t = snapshot.texts[i];
    if (t && t->text() != snapshot.before[i]) {
      Flash(*t);
      ++flashed;
    }
  }
  return flashed;
}

void StatFlash::Flash(engine::RichText& text) {
  for (Running& r : _running) {
    // A repeated flash only renews the time: the present colour may be partly green and must not
    // be saved as the text's own.
    if (r.text == &text) {
      r.left = Seconds;
      text.color = Highlight;
      return;
    }
  }
  _running.push_back(Running{&text, text.color, Seconds});
  text.color = Highlight;
}

bool StatFlash::flashing(const engine::RichText& text) const {
  return std::any_of(_running.begin(), _running.end(), [&](const Running& r) { return r.text == &text; });
}

void StatFlash::StopAll() {
  for (const Running& r : _running)
    r.text->color = r.own;
  _running.clear();
}

void StatFlash::Update() {
  if (_running.empty()) return;
  const float dt = clock().deltaTime();
  for (Running& r : _running) {
    r.left -= dt;
    // Green for the first half, then back to the text's own colour.
    const float k = std::clamp(r.left / (Seconds * 0.5f), 0.0f, 1.0f);
    // With 0.225 s left `k` is 0.5, halfway between both colours.
    r.text->color =
        engine::Color{r.own.r + (Highlight.r - r.own.r) * k, r.own.g + (Highlight.g - r.own.g) * k,
                      r.own.b + (Highlight.b - r.own.b) * k, r.own.a};
  }
  std::erase_if(_running, [](const Running& r) {
    if (r.left > 0.0f) return false;
    r.text->color = r.own;
    return true;
  });
}
