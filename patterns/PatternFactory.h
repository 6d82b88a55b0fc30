#pragma once

#include <memory>

class CPPattern;

// Makes the pattern object of a kind 0 to 23 and holds it until the next Create or Delete.
class CPPatternFactory
{
public:
    CPPatternFactory();
    virtual ~CPPatternFactory();

    // Deletes the pattern held, then creates and holds the pattern of that kind. Null, and
    // none held, for a kind outside 0 to 23 and for a kind whose generator is not
    // available (IsPatternKindAvailable).
    CPPattern* Create(int kind);
    void Delete();
    CPPattern* Pattern() const { return m_Pattern.get(); }

    // True for the kinds this library can generate: 0 bartack, 1 eyelet, 2 half-moon, 3 the
    // series bartack and the twenty buttonholes 4 to 23.
    static bool IsPatternKindAvailable(int kind);

private:
    std::unique_ptr<CPPattern> m_Pattern;
};
