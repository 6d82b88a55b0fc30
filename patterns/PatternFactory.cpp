/*
 * Builds a stitch pattern from its kind number and owns the one current pattern. Kinds 0 to 3 are
 * constructed here, and other numbers go to the buttonhole creator.
 */
#include "patterns/PatternFactory.h"

#include "patterns/PatternBartack.h"
#include "patterns/PatternButtonholeShapes.h"
#include "patterns/PatternEyelet.h"
#include "patterns/PatternHalfMoon.h"
#include "patterns/PatternSeriesBartack.h"

CPPatternFactory::CPPatternFactory() = default;

// Out of line, where the pattern's class is complete.
CPPatternFactory::~CPPatternFactory() = default;

void CPPatternFactory::Delete()
{
    m_Pattern.reset();
}

CPPattern* CPPatternFactory::Create(int kind)
{
    // The old pattern is destroyed before its successor is built, so a pointer from an earlier
    // Create must not be used afterwards.
    m_Pattern.reset();
    switch (kind) {
    case 0:
        m_Pattern = std::make_unique<CPPatternBARTACK>();
        break;
    case 1:
        m_Pattern = std::make_unique<CPPatternEYELET>();
        break;
    case 2:
        m_Pattern = std::make_unique<CPPatternHALFMOON>();
        break;
    case 3:
        m_Pattern = std::make_unique<CPPattern_BARTACK>();
        break;
    default:
        m_Pattern = CreateButtonholePattern(kind);
        break;
    }
    return m_Pattern.get();
}

bool CPPatternFactory::IsPatternKindAvailable(int kind)
{
    return kind >= 0 && kind <= 23;
}
