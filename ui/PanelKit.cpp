/*
 * Creates the parts that dialogs share, so that they look and close alike. A dialog starts with
 * DialogObject, passes the result to BuildFrame, and hangs its own labels and buttons on the
 * returned board. Labels and images are made through engine::Ui and owned by the scene; Frame and
 * LabelledButton only carry plain pointers to them and can be copied freely. ApplyButtonColours is
 * called later, whenever a button's action becomes possible or impossible.
 */
#include "ui/PanelKit.h"

#include "economy/GlobalConstants.h"
#include "platform/core/GameObject.h"
#include "platform/render/Assets.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/RectTransform.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UiBuilder.h"
#include "ui/ModalDialog.h"
#include "ui/TrackedButton.h"

namespace PanelKit {

namespace {
constexpr float RibbonWidth = 760.0f;
constexpr float RibbonHeight = 130.0f;
constexpr float TitleFontSize = 56.0f;
constexpr float CloseSize = 120.0f;
}  // namespace

// The folder is added here, so callers pass the bare file name. Sprites from other folders, such
// as the notices' icons, are loaded through Assets directly.
SpritePtr Sprite(const std::string& file) {
  return engine::Assets::LoadSprite("ui/" + file);
}

engine::GameObject& DialogObject(engine::GameObject& modals, const std::string& name) {
  engine::GameObject& object = modals.CreateChild(name);
  object.AddComponent<engine::RectTransform>().Stretch();
  return object;
}

engine::RichText& Label(engine::GameObject& parent, const std::string& name, float fontSize,
                        engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                        engine::Color color, int alignment, bool bold) {
  // The text starts empty; the caller sets it or enters the label in a dialog's staticLabels.
  engine::RichText& text =
      engine::Ui::CreateRichText(parent, name, "", fontSize, anchor, position, size, color);
  // The alignment arrives as a plain int, so that the header can do with a forward declaration of
  // RichText. It must be a value of engine::TextAlignment, as the cast checks nothing.
  text.alignment = static_cast<engine::TextAlignment>(alignment);
  text.bold = bold;
  return text;
}

Frame BuildFrame(engine::GameObject& dialogObject, ModalDialog& dialog, engine::Vector2 size,
                 const std::string& boardSprite) {
  Frame frame;
  // An object from DialogObject already has its RectTransform; only one made in another way gets
  // it here, so there is never a second.
  if (!dialogObject.GetComponent<engine::RectTransform>())
    dialogObject.AddComponent<engine::RectTransform>().Stretch();
  // The backdrop covers the whole screen (beyond the safe area too) and takes every tap.
  engine::Image& backdrop =
      engine::Ui::CreateImage(dialogObject, "Backdrop", nullptr, {0.5f, 0.5f}, {0, 0}, {0, 0}, BackdropColor);
  // Negative insets push each edge 400 units beyond the dialog's object. They also replace the
  // zero size the image was created with.
  backdrop.rectTransform()->Stretch(-400, -400, -400, -400);
  backdrop.raycastTarget = true;
  engine::Image& board =
      engine::Ui::CreateImage(dialogObject, "Board", Sprite(boardSprite), {0.5f, 0.5f}, {0, -20}, size);
  frame.board = &board.gameObject();
  engine::Image& ribbon = engine::Ui::CreateImage(*frame.board, "TitleRibbon", Sprite("title_ribbon.svg"),
                                                  {0.5f, 1.0f}, {0, 20}, {RibbonWidth, RibbonHeight});
  // The title is narrower than the ribbon to keep off its ends: 760 - 140 = 620 units wide and 130
  // - 20 = 110 high.
  frame.title = &Label(ribbon.gameObject(), "Title", TitleFontSize, {0.5f, 0.5f}, {0, 8},
                       {RibbonWidth - 140, RibbonHeight - 20}, TextLight, engine::AlignCenter, true);
  frame.title->wordWrap = false;
  frame.title->face = engine::FaceGame;
  engine::Image& close = engine::Ui::CreateImage(*frame.board, "CloseButton", Sprite("close_button.svg"),
                                                 {1.0f, 1.0f}, {-20, -10}, {CloseSize, CloseSize});
  frame.closeButton = &close.gameObject().AddComponent<TrackedButton>();
  frame.closeButton->targetGraphic = &close;
  // The handler holds the dialog by reference, so the dialog must outlive this button.
  frame.closeButton->onClick.AddListener([&dialog] { dialog.Close(); });
  return frame;
}

LabelledButton CreateButton(engine::GameObject& parent, const std::string& name, const std::string& sprite,
                            engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            float fontSize) {
  LabelledButton b;
  b.image = &engine::Ui::CreateImage(parent, name, Sprite(sprite), anchor, position, size);
  b.button = &b.image->gameObject().AddComponent<TrackedButton>();
  b.button->targetGraphic = b.image;
  // The label is a child of the image and moves with it. Its margins come off the button's size:
  // 360 x 120 leaves 336 x 108 for the text, on one line.
  b.label = &Label(b.image->gameObject(), "Text", fontSize, {0.5f, 0.5f}, {0, 4}, {size.x - 24, size.y - 12},
                   GlobalConstants::TextColorButtonEnabled, engine::AlignCenter, true);
  b.label->wordWrap = false;
  b.label->face = engine::FaceGame;
  return b;
}

void ApplyButtonColours(const LabelledButton& b, bool possible) {
  // A LabelledButton that was never filled is accepted and left alone, so callers need not check
  // whether the button was built.
  if (!b.button) return;
  b.button->colors = possible ? GlobalConstants::BackgroundColorButtonEnabled
                              : GlobalConstants::BackgroundColorButtonDisabled;
  b.button->actionInteractable = possible;
  // Must follow the assignment of colors, since it reads the new normalColor. The duration of 0
  // makes the change show at once instead of fading.
  if (b.image) b.image->CrossFadeColor(b.button->colors.normalColor, 0.0f);
  if (b.label)
    b.label->color =
        possible ? GlobalConstants::TextColorButtonEnabled : GlobalConstants::TextColorGreenButtonDisabled;
}

}  // namespace PanelKit
