/*
 * Each builder creates one named child under the given parent and returns a reference to it or to
 * its new component, so the caller can go on setting it up. Sprites, texts, path nodes and bars
 * are all placed through Node.
 */
#include "market/ScenePieces.h"

#include "market/MarketArt.h"
#include "market/ProgressBar.h"
#include "market/WorldText.h"

namespace ScenePieces {

engine::GameObject& Node(engine::GameObject& parent, const std::string& name, engine::Vector3 at) {
  engine::GameObject& o = parent.CreateChild(name);
  o.SetLocalPosition(at);
  return o;
}

engine::SpriteRenderer& Sprite(engine::GameObject& parent, const std::string& name, const std::string& art,
                               engine::Vector2 pivot, engine::Vector3 at) {
  auto& sr = Node(parent, name, at).AddComponent<engine::SpriteRenderer>();
  sr.sprite = MarketArt::Load(art, pivot);
  return sr;
}

WorldText& Text(engine::GameObject& parent, const std::string& name, engine::Vector3 at, float height) {
  auto& t = Node(parent, name, at).AddComponent<WorldText>();
  t.height = height;
  return t;
}

engine::GameObject& PathOf(engine::GameObject& parent, const std::string& name,
                           std::initializer_list<engine::Vector3> nodes) {
  // The path object gets no position of its own; the offsets go on its nodes.
  engine::GameObject& path = parent.CreateChild(name);
  int i = 0;
  for (const engine::Vector3& p : nodes)
    Node(path, "Node" + std::to_string(i++), p);
  return path;
}

ProgressBar& Bar(engine::GameObject& parent, const std::string& name, engine::Vector3 at) {
  engine::GameObject& o = Node(parent, name, at);
  auto& bar = o.AddComponent<ProgressBar>();
  Sprite(o, "Back", "progress_back", {0.5f, 0.5f}, {0, 0, 0});
  // The small z step keeps the fill from sharing a depth with the back. The centred pivot is what
  // ProgressBar's shift relies on.
  bar.fill = &Sprite(o, "Fill", "progress_fill", {0.5f, 0.5f}, {0, 0, -0.01f}).gameObject();
  // Has to match the world width of the fill art, or the left edge drifts as the bar grows.
  bar.width = 1.2f;
  return bar;
}

}  // namespace ScenePieces
