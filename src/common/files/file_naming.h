// Names of the files of a data set: one directory and base name, several
// extensions. Files of older systems may carry upper-case names (PLANT.ZO2),
// so the files of a set are found without regard to letter case.
#pragma once

#include <string>
#include <string_view>

#include "common/files/files.h"  // FileExists, asked of the names found here

namespace zore {

// The path of the file with `path`'s directory and base name and the
// extension `ext` (".zo2"). An existing file whose name differs only in
// letter case is preferred to a new lower-case name; an exact match wins.
std::string SiblingPath(const std::string& path, std::string_view ext);

// `path`, or where no file has that name the file whose name differs from it
// only in letter case (NEW.ZO1 for new.zo1).
std::string FoundUnderAnyCase(const std::string& path);

// The directory and base name of `path`, without its extension.
std::string StripExtension(const std::string& path);

}  // namespace zore
