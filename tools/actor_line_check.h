// What an actor null's scene line must hold for its actor to read it, for check's scene pass: the
// keyword exactly, the parameters where the actor looks for them, of the kinds and ranges it takes,
// and the files it loads present.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {
class VFS;
}

namespace ostrel::tool {

struct ActorLineNote {
    std::string message;
    // The actor cannot reach a file it needs: every check says so, not only a strict one.
    bool missingFile = false;
};

struct ActorLineCheck {
    std::vector<ActorLineNote> notes;
    // The sub-scene an ACTSPS null loads, when it names one.
    std::string subScene;
};

// line: an AddNullObject line as the reader sees it.
ActorLineCheck checkActorLine(std::string_view line, const VFS& vfs);

} // namespace ostrel::tool
