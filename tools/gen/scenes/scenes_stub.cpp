/*
 * A scene generator that writes nothing into the folder and always returns true.
 */
#include "tools/gen/generators.h"
namespace ostrel::gen {
bool writeScenes(const std::filesystem::path&) { return true; }
}
