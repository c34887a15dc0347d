#pragma once
// The persistent data folder: where preferences and save files live.
#include <string>
#include <string_view>

namespace engine::io {

// Replaces the folder (command line --data-dir, tests). An empty path restores the default.
void SetDataFolder(std::string path);
// The folder, created on demand: the one set, else $XDG_DATA_HOME/redriversky, else
// ~/.local/share/redriversky. A folder that cannot be created is logged and still returned.
std::string DataFolder();
// Removes the temporary files that writes killed half-way left under `folder` (any depth):
// ".<name>.tmp-<pid>-<n>" of a process that no longer runs. Returns how many went; call at start.
int SweepTemporaryFiles(const std::string& folder);
// Joins with exactly one '/' between the parts (slashes at the seam are merged); an empty part
// yields the other unchanged.
std::string PathJoin(std::string_view folder, std::string_view name);

} // namespace engine::io
