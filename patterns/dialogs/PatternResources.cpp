#include "patterns/dialogs/PatternResources.h"

#include <QtGlobal>

// Outside any namespace: the macro declares the resource's initialiser where it stands.
static void InitPatternResources()
{
    Q_INIT_RESOURCE(patterns);
}

void EnsurePatternResources()
{
    static const bool registered = [] {
        InitPatternResources();
        return true;
    }();
    (void)registered;
}
