// The game's colours, named once: the screens' panels, buttons and captions, the market's
// cells and the painted sprites take their shades from here. A file that paints or lays out
// with them says `using namespace palette;`.
#pragma once

#include "platform/base/Math.h"

namespace rs::palette {

// ---- the screens ---------------------------------------------------------------------
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1};           // cards, icons
inline constexpr Color kInk{0.16f, 0.14f, 0.22f, 1};          // dark captions
inline constexpr Color kGold{1.0f, 0.84f, 0.3f, 1};           // coins; the worn look's card, the open tab
inline constexpr Color kGreen{0.35f, 0.82f, 0.42f, 1};        // go: PLAY, buy
inline constexpr Color kSky{0.45f, 0.7f, 1.0f, 1};            // put on, the way back
inline constexpr Color kCoral{1.0f, 0.45f, 0.4f, 1};
inline constexpr Color kClear{0, 0, 0, 0};
inline constexpr Color kDimmer{0, 0, 0, 0.45f};               // over the game behind a panel
inline constexpr Color kIconBack{0.1f, 0.1f, 0.18f, 0.45f};   // behind the HUD's icons

// ---- the market's cells ----------------------------------------------------------------
inline constexpr Color kPriceOk{0.18f, 0.62f, 0.26f, 1};
inline constexpr Color kPriceShort{0.86f, 0.2f, 0.2f, 1};
inline constexpr Color kOwned{0.3f, 0.45f, 0.75f, 1};
inline constexpr Color kWorn{0.7f, 0.45f, 0.0f, 1};
inline constexpr Color kBuyShort{0.62f, 0.6f, 0.62f, 1};
inline constexpr Color kRefuse{1.0f, 0.25f, 0.2f, 1};
inline constexpr Color kLockedDim{0.2f, 0.2f, 0.28f, 0.55f};

// ---- the painted sprites -----------------------------------------------------------------
inline constexpr Color kOutline{0.12f, 0.12f, 0.18f, 0.85f};  // icon outlines
inline constexpr Color kRed{0.92f, 0.26f, 0.22f, 1};
inline constexpr Color kGoldLight{1.0f, 0.86f, 0.30f, 1};
inline constexpr Color kCoinGold{0.96f, 0.71f, 0.16f, 1};
inline constexpr Color kGoldDark{0.72f, 0.47f, 0.07f, 1};
inline constexpr Color kGoldInk{0.55f, 0.34f, 0.03f, 1};

}  // namespace rs::palette
