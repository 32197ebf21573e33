// Commands whose subsystems (scene playback, music, the loading screen) the engine does not have
// yet. They are recognised so that a script using them still runs to its end; each does nothing
// and succeeds.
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
bool commandLoadMusic(ScriptContext&, std::string_view) {
    return true;
}
bool commandKillMusic(ScriptContext&, std::string_view) {
    return true;
}
bool commandPlayMusic(ScriptContext&, std::string_view) {
    return true;
}
bool commandStopMusic(ScriptContext&, std::string_view) {
    return true;
}
bool commandLoadingStart(ScriptContext&, std::string_view) {
    return true;
}
bool commandLoadingEnd(ScriptContext&, std::string_view) {
    return true;
}

} // namespace ostrel
