/*
 * A music generator that writes nothing and always returns true.
 */
#include "tools/gen/generators.h"
namespace ostrel::gen {
bool writeMusic(const std::filesystem::path&) { return true; }
}
