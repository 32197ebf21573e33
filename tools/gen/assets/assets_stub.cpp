/*
 * Generators for objects, point caches, images and samples that write nothing and report success.
 */
#include "tools/gen/generators.h"
namespace ostrel::gen {
bool writeObjects(const std::filesystem::path&) { return true; }
bool writePointCaches(const std::filesystem::path&) { return true; }
bool writeImages(const std::filesystem::path&) { return true; }
bool writeSamples(const std::filesystem::path&) { return true; }
}
