// The scripting file-system object (ProgID "VornFso.FileSystemObject") that
// web pages hand to the components to test for folders and files:
//
//   FileExists(path)    True when the path names an existing file
//   FolderExists(path)  True when it names an existing folder
//   GetFolder(path)     the Folder object (Path, the default member; Name),
//                       or error 76 (path not found) when there is none
//
// Paths are component paths (drive letters map through the drive table,
// both separators count). Every member is reached late-bound.
#pragma once

#include "vorn/automation/dispatch.h"
#include "vorn/export/vornfso.h"

namespace vorn::fso {

inline constexpr std::u16string_view kFileSystemObjectProgId = u"VornFso.FileSystemObject";

VORNFSO_EXPORT Ref<Dispatch> makeFileSystemObject();

}  // namespace vorn::fso
