#pragma once
// The animation engine's fixed choice tables as the match data starts them:
// gait types by speed band, and the locomotion, turn and skill-move sequence
// ids by row and gait column. The loader resolves them against the sequence
// table of the data tree; the synthetic tree writes a record for every id
// they name.
#include <array>
#include <cstdint>

namespace vd26::sim {

inline constexpr int kGaitRows = 14;
inline constexpr int kGaitBands = 18;
inline constexpr int kAnimRows = 6;
inline constexpr int kAnimColumns = 11;
// A sequence id: an index into AnimData::sequences.
using AnimSeqId = uint16_t;
// A skill-move table entry that names no sequence.
inline constexpr AnimSeqId kNoSkillMove = 452;

using GaitTable = std::array<std::array<uint8_t, kGaitBands>, kGaitRows>;
using SeqTable = std::array<std::array<AnimSeqId, kAnimColumns>, kAnimRows>;

inline constexpr GaitTable kInitialGaitTypes = {{
    {0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 1, 1, 2, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 1, 2, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
    {0, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
    {0, 9, 9, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {0, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
}};

inline constexpr SeqTable kInitialLocomotion = {{
    {358, 442, 235, 324, 357, 67, 236, 365, 329, 366, 330},
    {358, 442, 237, 237, 237, 67, 67, 365, 329, 366, 330},
    {215, 442, 235, 324, 357, 67, 236, 365, 329, 366, 330},
    {215, 206, 200, 201, 357, 199, 199, 217, 217, 218, 218},
    {224, 233, 233, 233, 233, 317, 317, 233, 233, 233, 233},
    {362, 443, 309, 324, 357, 300, 308, 301, 310, 302, 311},
}};

inline constexpr SeqTable kInitialLocomotionTurnNeg = {{
    {358, 414, 400, 406, 406, 67, 236, 365, 329, 366, 330},
    {358, 414, 237, 237, 237, 67, 67, 365, 329, 366, 330},
    {215, 414, 400, 406, 406, 67, 236, 365, 329, 366, 330},
    {215, 206, 200, 201, 406, 67, 236, 217, 217, 218, 218},
    {224, 233, 233, 233, 233, 317, 317, 233, 233, 233, 233},
    {362, 443, 309, 406, 406, 300, 308, 301, 301, 302, 302},
}};

inline constexpr SeqTable kInitialLocomotionTurnPos = {{
    {358, 415, 401, 407, 407, 67, 236, 365, 329, 366, 330},
    {358, 415, 237, 237, 237, 67, 67, 365, 329, 366, 330},
    {215, 414, 400, 406, 406, 67, 236, 365, 329, 366, 330},
    {215, 206, 200, 201, 407, 67, 236, 217, 217, 218, 218},
    {224, 233, 233, 233, 233, 317, 317, 233, 233, 233, 233},
    {362, 443, 309, 407, 407, 300, 308, 301, 301, 302, 302},
}};

inline constexpr SeqTable kInitialSkillMoves = {{
    {29, 29, 29, 29, 29, 29, 452, 29, 452, 29, 452},
    {452, 452, 386, 390, 390, 452, 452, 452, 452, 452, 452},
    {452, 452, 387, 391, 391, 452, 452, 452, 452, 452, 452},
    {394, 394, 384, 388, 392, 452, 452, 452, 452, 452, 452},
    {395, 395, 385, 389, 393, 452, 452, 452, 452, 452, 452},
    {452, 452, 452, 452, 452, 452, 452, 452, 452, 452, 452},
}};

inline constexpr SeqTable kInitialSkillMovesAlt = {{
    {29, 29, 29, 29, 29, 29, 452, 29, 452, 29, 452},
    {452, 452, 124, 111, 118, 452, 452, 452, 452, 452, 452},
    {452, 452, 125, 112, 119, 452, 452, 452, 452, 452, 452},
    {452, 394, 384, 388, 392, 452, 452, 452, 452, 452, 452},
    {452, 395, 385, 389, 393, 452, 452, 452, 452, 452, 452},
    {452, 452, 452, 452, 452, 452, 452, 452, 452, 452, 452},
}};

} // namespace vd26::sim
