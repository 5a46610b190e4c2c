#pragma once
// The paths a workshop gives its visitors: the queue to the counter, the way back onto the street,
// and the three ways towards the market exit. Part of the workshop template; the numbers are in
// VisitorLayout.h.

namespace engine {
class GameObject;
}
class Building;

namespace VisitorPaths {

// Creates the paths under `workshop` and sets them on `building`.
void Build(engine::GameObject& workshop, Building& building);

}  // namespace VisitorPaths
