#pragma once
// The seller characters a workshop chooses from by its record's `sellerCharacterIndex`: templates of
// a character with four views (CharacterViews), each with an animator and its poses.

#include <vector>

#include "platform/core/World.h"

std::vector<engine::Prefab> SellerCharacterTemplates();
