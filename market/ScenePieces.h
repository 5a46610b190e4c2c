#pragma once
// Small builders the market's scene and templates share: a positioned child, a sprite of the market's
// art, a world text, a path of nodes and a progress bar.

#include <initializer_list>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Vector.h"
#include "platform/render/SpriteRenderer.h"

class ProgressBar;
class WorldText;

namespace ScenePieces {

// A child of parent at a local position.
engine::GameObject& Node(engine::GameObject& parent, const std::string& name, engine::Vector3 at);
// A child showing the market art `art` (a name under assets/market/) with its pivot.
engine::SpriteRenderer& Sprite(engine::GameObject& parent, const std::string& name, const std::string& art,
                               engine::Vector2 pivot, engine::Vector3 at);
// A child with a world text of the given letter height (world units).
WorldText& Text(engine::GameObject& parent, const std::string& name, engine::Vector3 at, float height);
// A child holding one node per position, named Node0, Node1, … (the path followers read them in order).
engine::GameObject& PathOf(engine::GameObject& parent, const std::string& name,
                           std::initializer_list<engine::Vector3> nodes);
// A progress bar 1.2 units wide with its back and fill sprites.
ProgressBar& Bar(engine::GameObject& parent, const std::string& name, engine::Vector3 at);

}  // namespace ScenePieces
