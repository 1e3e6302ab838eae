// Application info: version, identifier, platform, persistent data folder, frame rate, quitting.
#pragma once

#include "engine/core/event.h"

#include <string>

namespace eng {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, LinuxEditor };

namespace Application {
const std::string& version();
const std::string& identifier();
const std::string& productName();
RuntimePlatform platform();
/// True on phones.
bool isMobilePlatform();
bool isEditor();
bool isPlaying();
/// Per-user data folder: $RACE_DATA_DIR, else $XDG_DATA_HOME/<identifier>, else
/// ~/.local/share/<identifier>. Created on first use.
const std::string& persistentDataPath();
int targetFrameRate();
void SetTargetFrameRate(int fps);
bool isFocused();
/// Stops the executable's game loop after the current frame.
void Quit();

/// Raised with true when the window gains focus and false when it loses it.
Event<bool>& focusChanged();
/// Raised with true when the app goes to the background and false when it comes back.
Event<bool>& pauseChanged();
/// Raised once before the engine shuts down.
Event<>& quitting();

// Set-up (engine and backends).
void Configure(const std::string& persistentDataPathOverride);
void SetInfo(std::string productName, std::string identifier, std::string version);
void SetFocus(bool focused);
void SetPaused(bool paused);
void NotifyQuitting();
}  // namespace Application

}  // namespace eng
