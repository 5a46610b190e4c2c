#pragma once
// The templates (prefabs) that the market instantiates while it runs, as factory functions. Each
// returns an engine::Prefab that fills a fresh object with the template's children and components;
// the layout numbers they use are in MarketLayout.h.

#include "platform/core/World.h"

class DialogRequests;
class GlobalState;

// A workshop in one slot, with its seller, shelf, queue and paths, in the market that `root` runs; its
// taps open dialogs through `dialogs`.
engine::Prefab WorkshopTemplate(GlobalState& root, DialogRequests& dialogs);
// The construction site in the first free slot, with its build and bridge panels.
engine::Prefab ConstructionSiteTemplate(GlobalState& root, DialogRequests& dialogs);
// A market visitor with its walker and its four views, in the market that `root` runs.
engine::Prefab VisitorTemplate(GlobalState& root);
// The collectable coin of a workshop.
engine::Prefab MoneyCoinTemplate();
// The manager boost button of a workshop or the pier (icon, cooldown ring, seconds).
engine::Prefab ManagerButtonsTemplate();
