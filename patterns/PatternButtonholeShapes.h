#pragma once

#include "patterns/PatternButtonhole.h"

#include <memory>

// The twenty buttonhole shapes: each sets the engine's shape flags (parameter 01: 1
// rectangle, 2 radial, 3 round hole, 0 combined; 20 the front tack: 0 rectangle, 1 radial,
// 2 round, 3 tack, 4 taper; 30 the rear tack: 0 rectangle, 1 radial, 2 round, 3 eye) and
// keeps its record of the parameter file. Names read rear tack, then front tack.
template <int Record, int Type, int Front, int Rear> class CPPatternButtonholeShape : public CPPatternANA
{
public:
    void ApplyShapeFlags() override
    {
        SetParam(20, Front);
        SetParam(1, Type);
        SetParam(30, Rear);
        CPPatternANA::ApplyShapeFlags();
    }
    int RecordIndex() const override { return Record; }
};

// The engine's default record writes parameter 01..69 except the flags, so the flags a
// shape wrote stand.
class CPPattern_EYE_RAD final : public CPPatternButtonholeShape<4, 0, 1, 3>
{};
class CPPattern_EYE_RCT final : public CPPatternButtonholeShape<5, 0, 0, 3>
{};
class CPPattern_EYE_RND final : public CPPatternButtonholeShape<6, 0, 2, 3>
{};
class CPPattern_EYE_TCK final : public CPPatternButtonholeShape<7, 0, 3, 3>
{};
class CPPattern_EYE_TPR final : public CPPatternButtonholeShape<8, 0, 4, 3>
{};
class CPPattern_RAD_RCT final : public CPPatternButtonholeShape<9, 0, 0, 1>
{};
class CPPattern_RAD_RND final : public CPPatternButtonholeShape<10, 0, 2, 1>
{};
class CPPattern_RAD_TCK final : public CPPatternButtonholeShape<11, 0, 3, 1>
{};
class CPPattern_RAD_TPR final : public CPPatternButtonholeShape<12, 0, 4, 1>
{};
class CPPattern_RADIAL final : public CPPatternButtonholeShape<13, 2, 1, 1>
{};
class CPPattern_RCT_RAD final : public CPPatternButtonholeShape<14, 0, 1, 0>
{};
class CPPattern_RCT_RND final : public CPPatternButtonholeShape<15, 0, 2, 0>
{};
class CPPattern_RCT_TCK final : public CPPatternButtonholeShape<16, 0, 3, 0>
{};
class CPPattern_RCT_TPR final : public CPPatternButtonholeShape<17, 0, 4, 0>
{};
class CPPattern_RECTANG final : public CPPatternButtonholeShape<18, 1, 0, 0>
{};
class CPPattern_RND_RAD final : public CPPatternButtonholeShape<19, 0, 1, 2>
{};
class CPPattern_RND_RCT final : public CPPatternButtonholeShape<20, 0, 0, 2>
{};
class CPPattern_RND_TCK final : public CPPatternButtonholeShape<21, 0, 3, 2>
{};
class CPPattern_RND_TPR final : public CPPatternButtonholeShape<22, 0, 4, 2>
{};
class CPPattern_ROUND final : public CPPatternButtonholeShape<23, 3, 2, 2>
{};

// The buttonhole of a pattern kind 4 to 23; null for any other kind.
std::unique_ptr<CPPattern> CreateButtonholePattern(int kind);
