#include "patterns/dialogs/PatternResources.h"

#include <QString>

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

QIcon PatternIcon(int id)
{
    EnsurePatternResources();
    return QIcon(QStringLiteral(":/patterns/icons/%1.png").arg(id));
}

QPixmap PatternPicture(int id)
{
    EnsurePatternResources();
    return QPixmap(QStringLiteral(":/patterns/pictures/%1.png").arg(id));
}
