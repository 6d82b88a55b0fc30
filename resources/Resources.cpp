#include <QtGlobal>

// Brings the compiled resource archive of this static library into every binary
// that links it; Qt drops unreferenced resource objects otherwise.
void qvInitResources()
{
    Q_INIT_RESOURCE(qv_resources);
}
