#pragma once
// What the project fuzz targets share: a project's file bytes.

#include "core/base/binary_io.h"
#include "core/model/rebound_file.h"

#include <string>

namespace rebound::fuzz {

inline std::string SaveOf(const ReboundFile &project)
{
    BinaryWriter out;
    project.WriteTo(out);
    return out.data();
}

} // namespace rebound::fuzz
