#pragma once

#include <string>

namespace quorvik {

// Snapshot names become file names in a cloud folder, local or WebDAV: letters, digits, '-' and
// '_', and single dots inside the name (the restore keeps damaged contents in
// "epipedaNXe.damaged"); never a hidden or a dot-only name, nothing that could reach elsewhere.
bool isSnapshotName(const std::string& name);

}  // namespace quorvik
