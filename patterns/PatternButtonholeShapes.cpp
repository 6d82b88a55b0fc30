/*
 * Turns a pattern kind number into a new buttonhole object that the caller owns. The classes
 * differ in their template numbers alone, which hold the parameter record and the shape flags.
 */
#include "patterns/PatternButtonholeShapes.h"

std::unique_ptr<CPPattern> CreateButtonholePattern(int kind)
{
    // The kind is not the record number: kind 4 makes CPPattern_RECTANG, which keeps record 18,
    // and kind 18 makes CPPattern_EYE_RAD, which keeps record 4. Renumbering a case changes which
    // shape a kind opens, not where that shape stores its parameters.
    switch (kind) {
    case 4:
        return std::make_unique<CPPattern_RECTANG>();
    case 5:
        return std::make_unique<CPPattern_ROUND>();
    case 6:
        return std::make_unique<CPPattern_EYE_RCT>();
    case 7:
        return std::make_unique<CPPattern_RADIAL>();
    case 8:
        return std::make_unique<CPPattern_RCT_RND>();
    case 9:
        return std::make_unique<CPPattern_RND_RCT>();
    case 10:
        return std::make_unique<CPPattern_EYE_RND>();
    case 11:
        return std::make_unique<CPPattern_RAD_RND>();
    case 12:
        return std::make_unique<CPPattern_RCT_TCK>();
    case 13:
        return std::make_unique<CPPattern_RND_TCK>();
    case 14:
        return std::make_unique<CPPattern_EYE_TCK>();
    case 15:
        return std::make_unique<CPPattern_RAD_TCK>();
    case 16:
        return std::make_unique<CPPattern_RCT_RAD>();
    case 17:
        return std::make_unique<CPPattern_RND_RAD>();
    case 18:
        return std::make_unique<CPPattern_EYE_RAD>();
    case 19:
        return std::make_unique<CPPattern_RAD_RCT>();
    case 20:
        return std::make_unique<CPPattern_RCT_TPR>();
    case 21:
        return std::make_unique<CPPattern_RND_TPR>();
    case 22:
        return std::make_unique<CPPattern_EYE_TPR>();
    case 23:
        return std::make_unique<CPPattern_RAD_TPR>();
    default:
        return nullptr;
    }
}
