#pragma once
// Layout numbers of the market scene, in one place: world units (y grows upwards) unless stated.
// Distances that the economy and the scene root share (slot spacing, bridge gap, the boat's base
// path length, the camera's bottom offset) are GlobalConstants; everything here is the scene's own.

namespace MarketLayout {

// The layer of the walkers that look ahead (GlobalConstants::VisitorLayerName, "Visitor").
inline constexpr int VisitorLayer = 8;

// Camera: half the visible height; the reference resolution the art is drawn for.
inline constexpr float CameraOrthographicSize = 8.0f;
inline constexpr int ReferenceWidth = 1080;
inline constexpr int ReferenceHeight = 1920;
inline constexpr float CameraZ = -10.0f;

// The market column: its top edge, its width, and the pieces of background from the top down.
inline constexpr float TopY = 27.0f;
inline constexpr float ColumnWidth = 9.0f;
inline constexpr float ColumnCenterX = 0.0f;
inline constexpr float GateHeight = 4.0f;          // the market gate at the head of the column
inline constexpr float SlotHeight = 5.0f;          // one market slot: river, bank, street and plot
inline constexpr int SlotCount = 18;               // slots drawn below the gate
inline constexpr float EndHeight = 6.0f;           // the meadow at the foot of the column
inline constexpr float ArtPixelsPerUnit = 100.0f;  // the background SVGs are 900 px wide
inline constexpr float BackgroundZ = 10.0f;        // behind everything else in the scene
// Centre x of a slot's plot on the street (the plot spans 470..870 of the 900 px wide art).
inline constexpr float SlotPlotCenterX = ColumnCenterX - ColumnWidth / 2 + 6.7f;

// World y of the centre of slot `i`'s background segment (slot 0 right below the gate).
constexpr float SlotCenterY(int i) {
  return TopY - GateHeight - SlotHeight * (static_cast<float>(i) + 0.5f);
}
inline constexpr float BottomY = TopY - GateHeight - SlotHeight * SlotCount - EndHeight;

}  // namespace MarketLayout

namespace MarketLayout {

// ---- The workshop template, in units from the workshop's pivot (its look's bottom centre) ----
// The look covers the plot: 4.4 x 4 units, its pivot 0.55 units above its slot piece's bottom edge.
inline constexpr float WorkshopAboveSlotBottom = 0.55f;
// The seller walks 3.2 units between the counter (node 0) and the shelf (node 1).
inline constexpr float SellerCounterX = -1.2f;
inline constexpr float SellerShelfX = 2.0f;
inline constexpr float SellerFloorY = 0.45f;
inline constexpr float ShelfX = 1.52f;
inline constexpr float ShelfY = 0.4f;
inline constexpr float ShelfItemSize = 0.3f;
// The boat's landing in the river beside the workshop.
inline constexpr float SupplierStopX = -5.2f;
inline constexpr float SupplierStopY = -1.0f;
// Visitors: their queue and exit paths at a workshop are in VisitorLayout.h.
// The seller's progress bar, from the seller's feet.
inline constexpr float SellerBarX = 1.2f;
inline constexpr float SellerBarY = 1.95f;
inline constexpr float LevelButtonX = 1.55f;
inline constexpr float LevelButtonY = 3.05f;
inline constexpr float SupplyTagY = 2.35f;
inline constexpr float StarsY = 3.85f;
inline constexpr float StarSpacing = 0.32f;
// The money coin hanging over the right of the workshop's roof (centre) and its drawn size; it stays
// below the top of the look (4 units), clear of the slot above.
inline constexpr float CoinX = 1.45f;
inline constexpr float CoinY = 3.55f;
inline constexpr float CoinSize = 0.8f;
// The manager boost button on the left of the roof, beside the stars, clear of the item sign on the
// awning (a circle of radius 0.5 at (0, 3)) and of the item icon at its left.
inline constexpr float ManagerButtonX = -0.89f;
inline constexpr float ManagerButtonY = 3.45f;
inline constexpr float ManagerButtonSize = 0.76f;
// The coin's amount: centred a little left of the coin and never wider than this, so a long amount
// ("340.60K") keeps clear of the screen's right edge.
inline constexpr float CoinValueX = -0.2f;
inline constexpr float CoinValueMaxWidth = 1.5f;

}  // namespace MarketLayout

namespace MarketLayout {

// ---- The column around the slots ----
inline constexpr int BackgroundSortingOrder = -100000;  // behind every object sorted by height
inline constexpr float CrossingHeight = 3.0f;           // the stream before a slot behind a bridge
inline constexpr float RiverX = -3.0f;                  // the middle of the river (the boat's lane)
// The pier, its warehouse and the boat's berth, in the gate piece's river.
inline constexpr float WarehouseX = 0.6f;
inline constexpr float WarehouseYBelowTop = 3.6f;
inline constexpr float PierYBelowTop = 1.7f;
// Where visitors come in and leave: VisitorLayout.h.

}  // namespace MarketLayout
