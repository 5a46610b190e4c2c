#pragma once
// Builds the small notices of the market scene beside the other dialogs: the variant-changed notice
// (with its gift) and sets the root's references to them.

struct UiSceneObjects;
class GlobalState;
class VariantChangedModal;

struct NoticeSceneObjects {
  VariantChangedModal* variantChangedModal = nullptr;
};

class NoticeScene {
 public:
  static NoticeSceneObjects Build(const UiSceneObjects& ui, GlobalState& root);
};
