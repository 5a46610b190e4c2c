#pragma once
// The interface's layout numbers, in canvas units of the 1080 x 1920 reference (origin bottom left;
// positions of corner-anchored elements are their corner's offset from the parent's corner).

namespace UiLayout {

inline constexpr float ReferenceWidth = 1080.0f;
inline constexpr float ReferenceHeight = 1920.0f;

// HUD
inline constexpr float TopBarHeight = 170.0f;
inline constexpr float TopBarMargin = 24.0f;
inline constexpr float CashPanelWidth = 520.0f;
inline constexpr float CashPanelHeight = 120.0f;
inline constexpr float CashIconSize = 96.0f;
inline constexpr float CashFontSize = 64.0f;
inline constexpr float IdlePanelWidth = 420.0f;
inline constexpr float IdlePanelLeft = 340.0f;  // right of the boost bar (24 + 300) with a gap
inline constexpr float IdlePanelHeight = 70.0f;
inline constexpr float IdleFontSize = 34.0f;
inline constexpr float TooltipWidth = 760.0f;
inline constexpr float TooltipHeight = 100.0f;

// Upgrade panels (workshop and supplier)
inline constexpr float PanelWidth = 960.0f;
inline constexpr float PanelHeight = 1640.0f;
inline constexpr float Inset = 70.0f;                        // left/right margin inside the board
inline constexpr float InnerWidth = PanelWidth - 2 * Inset;  // 820
inline constexpr float HeaderTop = -110.0f;
inline constexpr float IconSize = 190.0f;
inline constexpr float HeaderTextX = Inset + IconSize + 30.0f;  // 290
inline constexpr float HeaderTextWidth = PanelWidth - HeaderTextX - Inset;
inline constexpr float ProgressHeight = 36.0f;
inline constexpr float DescriptionTop = -320.0f;
inline constexpr float DescriptionHeight = 130.0f;
inline constexpr float PerformanceTop = -455.0f;
inline constexpr float PerformanceHeight = 64.0f;
inline constexpr float RowsTop = -530.0f;
inline constexpr float RowStep = 176.0f;
inline constexpr float RowHeight = 166.0f;
inline constexpr float RowButtonWidth = 260.0f;
inline constexpr float RowButtonHeight = 100.0f;
inline constexpr float RowValueWidth = 190.0f;                              // "3.12m/s" at FontValue
inline constexpr float RowTextWidth = InnerWidth - RowButtonWidth - 50.0f;  // 510
inline constexpr float BottomTop = -1430.0f;                                // bulk switch and combined button
inline constexpr float SwitchWidth = 400.0f;
inline constexpr float SwitchHeight = 96.0f;
inline constexpr float WideButtonWidth = 400.0f;
inline constexpr float WideButtonHeight = 110.0f;

// Inventory
inline constexpr float InventoryWidth = 960.0f;
inline constexpr float InventoryHeight = 1040.0f;
inline constexpr float InventoryIconSize = 240.0f;

// Fonts (canvas units; at 540 x 960 one unit is half a pixel)
inline constexpr float FontHeading = 42.0f;
inline constexpr float FontBody = 34.0f;
inline constexpr float FontSmall = 28.0f;
inline constexpr float FontDelta = 26.0f;  // next-level texts: up to three lines in German
inline constexpr float FontValue = 40.0f;
inline constexpr float FontButton = 36.0f;

}  // namespace UiLayout
