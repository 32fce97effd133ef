#pragma once
// The readers of the script commands' words, one per command, each beside its command in its
// group's file. script_command_table.cpp lists them all by name; a new command is written in its
// group's file and gets a line there.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "main/script_commands.h"

using ScriptArgs = std::vector<std::string>;

struct ScriptCommandEntry {
    const char* name;
    std::unique_ptr<ScriptCommand> (*parse)(const ScriptArgs& args, std::string& error);
};

// Every command a script can name; the registry starts out holding these.
std::span<const ScriptCommandEntry> ScriptCommandTable();

// script_builtins.cpp: waits and the run's own control.
std::unique_ptr<ScriptCommand> ParseWait(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseWaitLog(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseLogText(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParsePause(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseResume(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseQuit(const ScriptArgs& args, std::string& error);

// script_gaze_commands.cpp: the head, the gaze, the accelerometer, the touch pad and the scenes.
std::unique_ptr<ScriptCommand> ParseLook(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseGazeAt(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseShake(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseTap(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseWaitScene(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseExpectScene(const ScriptArgs& args, std::string& error);

// script_scene_commands.cpp
std::unique_ptr<ScriptCommand> ParseOpenScene(const ScriptArgs& args, std::string& error);

// script_button_commands.cpp
std::unique_ptr<ScriptCommand> ParseListButtons(const ScriptArgs& args, std::string& error);

// script_stats_command.cpp
std::unique_ptr<ScriptCommand> ParseStats(const ScriptArgs& args, std::string& error);

// window_commands.cpp: what the window shows and takes (each does its headless best without one).
std::unique_ptr<ScriptCommand> ParseScreenshot(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseFrameCost(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseTouchButton(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParsePresented(const ScriptArgs& args, std::string& error);
std::unique_ptr<ScriptCommand> ParseDropFile(const ScriptArgs& args, std::string& error);
