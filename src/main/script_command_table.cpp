/*
 * Ties the word that opens a script line to the function that reads the words after it, in one
 * constant list from which the command registry is filled on first use.
 */
#include "main/script_command_table.h"

namespace {

constexpr ScriptCommandEntry kCommands[] = {
    {"wait", &ParseWait},
    {"wait-log", &ParseWaitLog},
    {"log-text", &ParseLogText},
    {"pause", &ParsePause},
    {"resume", &ParseResume},
    {"quit", &ParseQuit},
    {"look", &ParseLook},
    {"gaze-at", &ParseGazeAt},
    {"shake", &ParseShake},
    {"tap", &ParseTap},
    {"wait-scene", &ParseWaitScene},
    {"expect-scene", &ParseExpectScene},
    {"open-scene", &ParseOpenScene},
    {"list-buttons", &ParseListButtons},
    {"stats", &ParseStats},
    {"screenshot", &ParseScreenshot},
    {"frame-cost", &ParseFrameCost},
    {"touch-button", &ParseTouchButton},
    {"presented", &ParsePresented},
    {"drop-file", &ParseDropFile},
};

}  // namespace

// The span points at static data, so it stays valid for the whole run.
std::span<const ScriptCommandEntry> ScriptCommandTable() {
    return kCommands;
}
