#include "RenderLoop.h"

#include <QtGlobal>

void RenderLoop::choose() {
    if (!qEnvironmentVariableIsSet("QSG_RENDER_LOOP")) qputenv("QSG_RENDER_LOOP", program);
}
