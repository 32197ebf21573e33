// Commands whose subsystem (scene playback) the engine does not have yet. They are recognised so
// that a script using them still runs to its end; each does nothing and succeeds.
#include "script/script_command.h"

namespace ostrel {

bool commandPlay(ScriptContext&, std::string_view) {
    return true;
}
bool commandLoad(ScriptContext&, std::string_view) {
    return true;
}
bool commandKill(ScriptContext&, std::string_view) {
    return true;
}

} // namespace ostrel
