#include "platform/ResourceArchive.h"

#include <QtGlobal>

// The archive's registration object lives in this library; naming it here keeps the
// archive linked in whatever the linker would otherwise drop.
void qvInitResources()
{
    Q_INIT_RESOURCE(qv_resources);
}
