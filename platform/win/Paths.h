// Windows paths on Linux, mapped as Wine maps them:
//  - drive c: (either case) is emulated: its folder "kesp" (any case) is the kesp root, which is
//    $KESP_ROOT when set, else $XDG_DATA_HOME/kesp, else ~/.local/share/kesp; "c:\" itself is an
//    emulated folder that holds the root, so walking level by level from "c:\" works; anything
//    else made on c: lives below <root>/.drives/c (see Paths.cpp);
//  - drive z: is the native file system ("z:\home\ann\star.glc" is "/home/ann/star.glc");
//  - every other drive letter maps below <root>/.drives/<letter>, so nothing outside the root is
//    made by accident;
//  - backslashes become "/", doubled separators collapse, names keep their case;
//  - relative paths resolve against the emulated, process-wide current folder (Windows form).
#pragma once

#include "rtl/System.h"

#include <string>

namespace win {

using rtl::UnicodeString;

// The native folder of the kesp root (read from the environment on every call).
std::string KespRoot();
// The native folder that holds what is made on "c:\" beside the kesp folder (<root>/.drives/c).
// "c:\" itself is emulated: it always exists and lists "kesp" together with that folder's entries.
std::string DriveCRoot();

// Absolute Windows form of a path: resolved against the current folder, separators normalised,
// "." and ".." levels applied ("c:\kesp\ini"); a trailing "\" is kept, as the platform keeps it.
UnicodeString FullWindowsPath(const UnicodeString& path);
// The native path of a Windows path. A path on another drive maps below a folder of its own so
// that nothing outside the emulated drives is touched. Existing levels on the emulated drives are
// found without regard to case. A text that begins with "/" is taken as a native path (z:).
std::string ToNativePath(const UnicodeString& path);
// The Windows path of a native path: below the kesp root as "c:\kesp\...", anything else as "z:\...".
UnicodeString ToWindowsPath(const std::string& nativePath);

// Back to the start-up state: the current folder is "c:\" again. For tests.
void ResetProcessState();

} // namespace win
