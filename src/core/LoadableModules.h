#pragma once

#include <QString>

// Where the program's QML modules that are loaded when first imported, not linked in, are found (the 3-D
// scene's): the build's own folder for a program or test run from the build, and the folder installed beside
// the program otherwise, so that an installed program never reaches into a build.
namespace LoadableModules {
QString folder();
}
