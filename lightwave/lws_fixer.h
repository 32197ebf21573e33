// Rewrites a LightWave scene file as later versions and other tools write it into the form the
// engine's reader takes: every line ends in CR LF (the reader ends lines there only), and the item
// lines that carry an item identifier (AddNullObject ID NAME, LoadObjectLayer LAYER ID PATH,
// AddCamera ID, AddLight ID) lose it, with ParentItem and TargetItem renumbered to the items' order
// in the file, which is how the reader numbers them. Every other line stays as it is, also lines the
// engine ignores. Also lists what the engine will not use. The same input always gives the same text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::lws {

struct FixReport {
    bool isScene = false;         // false: the text does not begin with "LWSC"; nothing was written
    bool lineEnds = false;        // some line did not end in CR LF
    std::size_t itemIds = 0;      // item lines that lost their identifier
    std::size_t relinked = 0;     // ParentItem, TargetItem and MorphTarget lines renumbered
    std::size_t droppedLinks = 0; // of those, lines naming an item the file does not have (removed)
    std::string version;          // the version line as the file gave it
    std::size_t bones = 0;
    std::vector<std::string> plugins;     // servers of plug-in lines the engine does not run, each once
    std::vector<std::string> objectFiles; // file names the LoadObjectLayer lines load, each once
    bool changed = false;

    // "line ends to CR LF, item identifiers removed from 5 lines (version 5 to 3), ..." or
    // "unchanged"; what the engine will not use follows either.
    std::string describe() const;
    // Whether the engine's reader misreads the original.
    bool needsFix() const { return lineEnds || itemIds > 0; }
};

FixReport fixScene(std::string_view in, std::string& out);

} // namespace ostrel::lws
